// The copy form on the offscreen screen: the shown record's stored picture appears as a preview
// fitted into 180 x 180 beside the attachment field it fills, at that field's row.

#include "GuiFixture.h"
#include "kit/ImageFiles.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QTest>

namespace {

using windowstest::FieldOf;

constexpr std::uint32_t kRed = 0xFFE01010;
constexpr std::uint32_t kBlue = 0xFF1020E0;

class RecordCopyGuiTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {};

TEST_F(RecordCopyGuiTest, TheStoredPictureShowsFittedBesideTheFieldItFills) {
    const fixtures::Register source{
        kit::UniqueTable("CopySrc"), "Source", "", {FieldOf("p", fmAttachment)}};
    const fixtures::Register target{kit::UniqueTable("CopyDst"),
                                    "Target",
                                    "",
                                    {FieldOf("x", fmText), FieldOf("p", fmAttachment)}};
    fixtures::CreateRegister(Sink(), source);
    fixtures::CreateRegister(Sink(), target);
    fixtures::InsertRecords(Sink(), source, {{StrToHexStr("Scan.png")}});
    FormA->Timer2->SetEnabled(false);
    Open(source.table);
    const std::string id(main->ListView1->Items()->Item(0)->SubItems()->Strings(1));
    // 400 x 300, left half red and right half blue: the preview is 180 x 135.
    TBitmap picture(400, 300, kRed);
    for (int y = 0; y < 300; ++y) {
        for (int x = 200; x < 400; ++x) {
            picture.SetPixel(x, y, kBlue);
        }
    }
    const std::filesystem::path folder = std::filesystem::path(main->DbPath).parent_path() /
                                         "FileStorage" / store::RecordsTableName(source.table);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (id + "_x_" + StrToHexStr("p") + ".png"), std::ios::binary)
        << kit::MakePng(picture, kit::PngKind::Rgb);

    kit::SelectRow(*main->ListView1, 0);
    Pump();
    QTest::mouseClick(WidgetOf(*main->edtbtn), Qt::LeftButton);
    Pump();
    ASSERT_TRUE(FormA->Visible());
    FormA->SetAlphaBlend(false);
    TMenuItem* item = nullptr;
    for (int i = 0; i < FormA->N6->Count(); ++i) {
        if (FormA->N6->Items(i)->Name() == target.table) {
            item = FormA->N6->Items(i);
        }
    }
    ASSERT_NE(nullptr, item);
    kit::Choose(*item);
    Pump();

    QWidget* preview = WidgetOf(kit::Find<TImage>(*dy96Form, "myImage2"));
    QWidget* field = WidgetOf(kit::Find<TEdit>(*dy96Form, "zdedit2"));
    ASSERT_NE(nullptr, preview);
    ASSERT_NE(nullptr, field);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(QSize(180, 135), preview->size());
    EXPECT_EQ(425, preview->x());
    EXPECT_EQ(field->y() + 21, preview->y()) << "below the buttons of its own row";
    const QImage shot = Shot(preview);
    ASSERT_EQ(QSize(180, 135), shot.size());
    EXPECT_EQ(QColor::fromRgba(kRed), shot.pixelColor(3, 67));
    EXPECT_EQ(QColor::fromRgba(kRed), shot.pixelColor(85, 67));
    EXPECT_EQ(QColor::fromRgba(kBlue), shot.pixelColor(95, 67));
    EXPECT_EQ(QColor::fromRgba(kBlue), shot.pixelColor(176, 67));
    SaveArtifact(WidgetOf(*FormA)->grab().toImage(), QStringLiteral("record-copy.png"));
}

} // namespace
