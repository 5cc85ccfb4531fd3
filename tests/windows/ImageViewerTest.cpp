#include "editor/ShowImg.h"
#include "kit/Environment.h"
#include "kit/Files.h"
#include "kit/ImageFiles.h"
#include "kit/Input.h"
#include "toolkit/ImageCodecs.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(FitIntoAreaTest, ScalesToTheAreaKeepingTheRatio) {
    struct Case {
        int width;
        int height;
        int areaWidth;
        int areaHeight;
        TSize fitted;
    };
    const Case cases[] = {
        {3000, 1000, 1920, 1040, {1920, 640}},
        {1000, 3000, 1920, 1040, {346, 1040}},
        {2000, 1040, 1920, 1040, {1920, 998}},
        {1921, 100, 1920, 1040, {1920, 99}},
        // An area taller than wide.
        {3000, 1000, 1040, 1920, {1040, 346}},
        {1000, 3000, 1040, 1920, {640, 1920}},
        {1000, 2000, 800, 1200, {600, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     std::to_string(c.areaWidth) + " x " + std::to_string(c.areaHeight));
        EXPECT_EQ(c.fitted, FitIntoArea(c.width, c.height, c.areaWidth, c.areaHeight));
    }
}

class ImageViewerTest : public kit::ToolkitTest {
protected:
    ImageViewerTest() {
        Application->Screen()->SetDesktop(1920, 1080, {0, 0, 1920, 1040});
        m_recordWindow = new TForm(nullptr);
        m_recordWindow->SetName("FormA");
        m_recordWindow->SetBounds(100, 50, 800, 600);
        m_preview = new TImage(m_recordWindow);
        m_preview->SetParent(m_recordWindow);
    }
    ~ImageViewerTest() override { delete m_recordWindow; }

    TForm& RecordWindow() { return *m_recordWindow; }
    TImage& Preview() { return *m_preview; }

    // Opens the viewer on `picture`; `inside` runs while it is shown, then a click closes it.
    // A viewer made while another exists beside it takes a numbered name.
    TShowImgForm* Open(const TBitmap& picture, const std::function<void(TShowImgForm&)>& inside,
                       const std::string& name = "ShowImgForm") {
        Preview().Picture()->Assign(picture);
        TShowImgForm* shown = nullptr;
        env.prompter.ExpectModal(name, [&](TForm& form) {
            shown = dynamic_cast<TShowImgForm*>(&form);
            ASSERT_NE(nullptr, shown);
            inside(*shown);
            kit::Click(*shown->Image1);
        });
        OpenImageViewer(RecordWindow(), Preview());
        return shown;
    }

private:
    TForm* m_recordWindow = nullptr;
    TImage* m_preview = nullptr;
};

TEST_F(ImageViewerTest, PictureThatFitsIsShownAtItsSizeCentredOnTheRecordWindow) {
    const TBitmap picture = kit::PatternBitmap(640, 480, 50);
    TShowImgForm* viewer = Open(picture, [&](TShowImgForm& form) {
        EXPECT_TRUE(form.Modal());
        EXPECT_EQ(picture, *form.Image1->Picture()->Bitmap());
        EXPECT_FALSE(form.Image1->Stretch());
        EXPECT_EQ((TRect{0, 0, 640, 480}), form.Image1->BoundsRect());
        EXPECT_EQ(640, form.ClientWidth());
        EXPECT_EQ(480, form.ClientHeight());
        EXPECT_EQ(100 + (800 - form.Width()) / 2, form.Left());
        EXPECT_EQ(50 + (600 - form.Height()) / 2, form.Top());
    });
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(ShowImgForm, viewer);
    EXPECT_EQ(&RecordWindow(), viewer->Owner());
    EXPECT_FALSE(viewer->Visible()) << "the click closed it";
    EXPECT_TRUE(viewer->Image1->Picture()->Bitmap()->Empty()) << "closed viewers free the bitmap";
    EXPECT_EQ(640, Preview().Picture()->Width()) << "the preview keeps its picture";
}

TEST_F(ImageViewerTest, LargePictureIsScaledSoTheWindowStaysOnTheWorkArea) {
    Open(kit::PatternBitmap(3000, 1000, 7), [&](TShowImgForm& form) {
        EXPECT_TRUE(form.Image1->Stretch());
        EXPECT_FALSE(form.Image1->AutoSize());
        const int frameWidth = form.Width() - form.ClientWidth();
        const int frameHeight = form.Height() - form.ClientHeight();
        // The work area less the frame and caption is the room for the picture.
        EXPECT_EQ(FitIntoArea(3000, 1000, 1920 - frameWidth, 1040 - frameHeight),
                  (TSize{form.Image1->Width(), form.Image1->Height()}));
        EXPECT_EQ(1920, form.Width());
        EXPECT_EQ(form.Image1->Width(), form.ClientWidth());
        EXPECT_EQ(form.Image1->Height(), form.ClientHeight());
        EXPECT_EQ(0, form.Left());
        EXPECT_GE(form.Top(), 0);
        EXPECT_LE(form.Top() + form.Height(), 1040);
    });
}

TEST_F(ImageViewerTest, TallPictureFillsTheWorkAreaHeight) {
    Open(kit::PatternBitmap(1000, 3000, 7), [&](TShowImgForm& form) {
        EXPECT_EQ(0, form.Top());
        EXPECT_EQ(1040, form.Height());
        EXPECT_EQ(form.Image1->Height() * 1000 / 3000, form.Image1->Width());
    });
}

TEST_F(ImageViewerTest, ViewerLargerThanTheRecordWindowStartsAtTheScreenEdge) {
    RecordWindow().SetBounds(10, 10, 200, 150);
    Open(kit::PatternBitmap(640, 480, 7), [&](TShowImgForm& form) {
        EXPECT_EQ(0, form.Left());
        EXPECT_EQ(0, form.Top());
    });
}

TEST_F(ImageViewerTest, WorkAreaWithAnOffsetKeepsTheViewerOnIt) {
    Application->Screen()->SetDesktop(1920, 1080, {0, 40, 1920, 1080});
    RecordWindow().SetBounds(1700, 0, 300, 200);
    Open(kit::PatternBitmap(640, 480, 7), [&](TShowImgForm& form) {
        EXPECT_EQ(1920 - form.Width(), form.Left());
        EXPECT_EQ(40, form.Top());
    });
}

TEST_F(ImageViewerTest, DoubleClickClosesToo) {
    Preview().Picture()->Assign(kit::PatternBitmap(20, 10, 3));
    env.prompter.ExpectModal("ShowImgForm", [](TForm& form) {
        kit::DblClick(kit::Find<TImage>(form, "Image1"));
        EXPECT_EQ(mrCancel, form.ModalResult());
    });
    OpenImageViewer(RecordWindow(), Preview());
    ASSERT_NE(nullptr, ShowImgForm);
    EXPECT_FALSE(ShowImgForm->Visible());
}

TEST_F(ImageViewerTest, PreviewWithoutPictureOpensNothing) {
    OpenImageViewer(RecordWindow(), Preview());
    EXPECT_TRUE(env.prompter.ModalForms().empty());
    EXPECT_EQ(nullptr, ShowImgForm);
}

TEST_F(ImageViewerTest, EachOpeningMakesANewViewer) {
    const TBitmap picture = kit::PatternBitmap(20, 10, 3);
    TShowImgForm* first = Open(picture, [](TShowImgForm&) {});
    TShowImgForm* second = Open(
        picture, [](TShowImgForm&) {}, "ShowImgForm_1");
    EXPECT_NE(first, second);
    EXPECT_EQ(second, ShowImgForm);
}

// "Save as" on a viewer showing a picture.
class ViewerSaveTest : public ImageViewerTest {
protected:
    ViewerSaveTest() {
        m_viewer = new TShowImgForm(&RecordWindow());
        m_viewer->ShowPicture(m_picture);
    }

    void Save() { kit::Choose(*m_viewer->N1); }
    TShowImgForm& Viewer() { return *m_viewer; }
    // The size of the picture a JPEG file holds.
    static TSize JpegSize(const std::string& file) {
        const TBitmap bitmap = toolkit::DecodeJpeg(kit::ReadFileBytes(file));
        return {bitmap.Width(), bitmap.Height()};
    }

    const TBitmap m_picture = kit::GradientBitmap(64, 48);
    kit::TempFolder m_folder;

private:
    TShowImgForm* m_viewer = nullptr;
};

TEST_F(ViewerSaveTest, NameGetsTheJpegExtensionUnlessItHasIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo", "photo.jpg"},
        {"photo.JPG", "photo.JPG"},
        {"photo.jpeg", "photo.jpeg.jpg"},
        {"a.b", "a.b.jpg"},
    };
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed);
        env.prompter.ExpectSaveFile(m_folder / typed);
        env.prompter.ExpectBox("Saved successfully!");
        Save();
        EXPECT_EQ((TSize{64, 48}), JpegSize(m_folder / written));
    }
    EXPECT_EQ("*.jpg|*.jpg", env.prompter.FileDialogs().back().request.filter);
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "photo"));
}

TEST_F(ViewerSaveTest, ExistingFileIsReplacedOnlyAfterYes) {
    const std::string target = m_folder.Write("old.jpg", "old bytes");
    env.prompter.ExpectSaveFile(target);
    env.prompter.ExpectBox("The file already exists, do you want to overwrite the old file?", IDNO);
    Save();
    EXPECT_EQ("old bytes", kit::ReadFileBytes(target));
    const kit::ShownBox& question = env.prompter.LastBox();
    EXPECT_EQ("Confirm owerwrite", question.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, question.icon);
    EXPECT_EQ(toolkit::BoxButtons::YesNo, question.buttons);
    EXPECT_EQ(&Viewer(), question.owner);

    env.prompter.ExpectSaveFile(target);
    env.prompter.ExpectBox("The file already exists, do you want to overwrite the old file?",
                           IDYES);
    env.prompter.ExpectBox("Saved successfully!");
    Save();
    EXPECT_EQ((TSize{64, 48}), JpegSize(target));
}

TEST_F(ViewerSaveTest, CancelledDialogWritesNothing) {
    env.prompter.ExpectFileDialogCancelled();
    Save();
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(ViewerSaveTest, UnwritableTargetSaysSaveFailedAndLeavesNoFile) {
    env.prompter.ExpectSaveFile(m_folder / "no-such-folder/photo.jpg");
    env.prompter.ExpectBox("Save failed!");
    Save();
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

} // namespace
