// The QR control on the screen: painted by Qt, it shows its symbol and puts the picture on the
// desktop's clipboard, and a new text paints again.

#include "GuiFixture.h"
#include "components/ZXingQRCode.h"
#include "kit/QrReader.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"

namespace {

class QrCodeGuiTest : public guitest::GuiTest {};

TEST_F(QrCodeGuiTest, APaintOnTheScreenShowsTheSymbolAndFillsTheClipboard) {
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 160);
    auto* qr = toolkit::Place<TZXingQRCodeLi>(form, form, "myQRCode", 20, 20, 50, 50);
    form->DoCreate();
    form->Show();
    Pump();
    EXPECT_EQ("123456", kit::ReadQrCode(Clipboard()->GetBitmap()));

    Clipboard()->SetAsText("copied by the user");
    qr->SetCode(u"GUI-2");
    Pump();
    ASSERT_TRUE(Clipboard()->HasBitmap());
    EXPECT_EQ(TZXingQRCodeLi::kClipboardSide, Clipboard()->GetBitmap().Width());
    EXPECT_EQ("GUI-2", kit::ReadQrCode(Clipboard()->GetBitmap()));

    const QImage shot = Shot(WidgetOf(*qr));
    EXPECT_LT(guitest::DarkestLightness(shot), 40) << "the symbol shows on the screen";
    SaveArtifact(shot, "qr-control.png");
}

} // namespace
