// The image viewer on the offscreen screen: the picture is painted at its size or scaled into
// the work area, and a click on it or Escape closes the viewer. A shot of it is kept as a test
// artifact.

#include "GuiFixture.h"
#include "editor/ShowImg.h"

#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

constexpr std::uint32_t kRed = 0xFFE01010;
constexpr std::uint32_t kBlue = 0xFF1020E0;

// Left half red, right half blue.
TBitmap TwoHalves(int width, int height) {
    TBitmap bitmap(width, height, kRed);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            bitmap.SetPixel(x, y, kBlue);
        }
    }
    return bitmap;
}

class ImageViewerGuiTest : public guitest::GuiTest {
protected:
    ImageViewerGuiTest() {
        m_recordWindow = new TForm(nullptr);
        m_recordWindow->SetName("FormA");
        m_recordWindow->SetBounds(20, 20, 400, 300);
        m_preview = new TImage(m_recordWindow);
        m_preview->SetParent(m_recordWindow);
        m_recordWindow->Show();
        Pump();
    }
    ~ImageViewerGuiTest() override { delete m_recordWindow; }

    // Opens the viewer on `picture`, runs `inside` on the viewer's picture widget, then closes
    // the viewer as the user does: by default a click on the picture.
    using Closing = std::function<void(QWidget& image)>;
    static void ClickPicture(QWidget& image) {
        QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(2, 2));
    }
    void Open(const TBitmap& picture, const std::function<void(TShowImgForm&, QWidget&)>& inside,
              const Closing& close = ClickPicture) {
        m_preview->Picture()->Assign(picture);
        bool shown = false;
        env.prompter.ExpectModal("ShowImgForm", [&](TForm& form) {
            auto& viewer = dynamic_cast<TShowImgForm&>(form);
            Pump();
            QWidget* image = WidgetOf(*viewer.Image1);
            ASSERT_NE(nullptr, image);
            ASSERT_TRUE(image->isVisible());
            shown = true;
            inside(viewer, *image);
            close(*image);
            Pump();
            // Closing ends the modal showing, which then hides the viewer.
            const bool closed = viewer.ModalResult() != mrNone || !viewer.Visible();
            EXPECT_TRUE(closed) << "the viewer did not close";
            if (!closed) {
                viewer.SetModalResult(mrCancel);
            }
        });
        OpenImageViewer(*m_recordWindow, *m_preview);
        EXPECT_TRUE(shown);
        ASSERT_NE(nullptr, ShowImgForm);
        EXPECT_FALSE(ShowImgForm->Visible());
    }

    static void ExpectHalves(const QImage& shot) {
        ASSERT_FALSE(shot.isNull());
        const int y = shot.height() / 2;
        EXPECT_EQ(QColor::fromRgba(kRed), shot.pixelColor(2, y));
        EXPECT_EQ(QColor::fromRgba(kRed), shot.pixelColor(shot.width() / 2 - 3, y));
        EXPECT_EQ(QColor::fromRgba(kBlue), shot.pixelColor(shot.width() / 2 + 3, y));
        EXPECT_EQ(QColor::fromRgba(kBlue), shot.pixelColor(shot.width() - 3, y));
    }

private:
    TForm* m_recordWindow = nullptr;
    TImage* m_preview = nullptr;
};

TEST_F(ImageViewerGuiTest, PaintsThePictureAtItsOwnSize) {
    Open(TwoHalves(160, 90), [&](TShowImgForm& viewer, QWidget& image) {
        EXPECT_EQ(QSize(160, 90), image.size());
        QWidget* window = image.window();
        EXPECT_EQ(QSize(viewer.ClientWidth(), viewer.ClientHeight()), window->size());
        const QImage shot = image.grab().toImage();
        ExpectHalves(shot);
        SaveArtifact(window->grab().toImage(), QStringLiteral("image-viewer.png"));
    });
}

TEST_F(ImageViewerGuiTest, ScalesALargePictureIntoTheWorkArea) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    Open(TwoHalves(work.width() * 3, work.height()), [&](TShowImgForm& viewer, QWidget& image) {
        EXPECT_EQ(QSize(viewer.Image1->Width(), viewer.Image1->Height()), image.size());
        EXPECT_LT(image.width(), work.width());
        EXPECT_EQ(viewer.Image1->Width() / 3, viewer.Image1->Height());
        ExpectHalves(image.grab().toImage());
        // The whole window, frame included, lies on the work area.
        EXPECT_TRUE(
            work.contains(QRect(viewer.Left(), viewer.Top(), viewer.Width(), viewer.Height())));
    });
}

TEST_F(ImageViewerGuiTest, EscapeClosesTheViewer) {
    Open(
        TwoHalves(160, 90), [](TShowImgForm&, QWidget&) {},
        [](QWidget& image) { QTest::keyClick(image.window()->windowHandle(), Qt::Key_Escape); });
}

} // namespace
