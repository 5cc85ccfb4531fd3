#include "editor/ShowImg.h"

#include "platform/CodePage.h"
#include "platform/FileContents.h"
#include "platform/FileQueries.h"
#include "platform/TextPieces.h"
#include "toolkit/ImageCodecs.h"
#include "toolkit/Placement.h"
#include "toolkit/TextCase.h"

#include <algorithm>

TShowImgForm* ShowImgForm = nullptr;

TShowImgForm::TShowImgForm(TComponent* owner) : TForm(owner) {
    SetName("ShowImgForm");
    SetBounds(229, 143, 123, 139);
    SetCaption("View image");
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetPosition(poOwnerFormCenter);
    OnHide = toolkit::Handler(this, &TShowImgForm::FormHide);
    OnKeyPress = toolkit::Handler(this, &TShowImgForm::FormKeyPress);

    PopupMenu1 = toolkit::Make<TPopupMenu>(this, "PopupMenu1");
    N1 = toolkit::AddMenuItem(this, PopupMenu1->Items(), "N1", platform::ProgramText("另存为..."));
    N1->OnClick = toolkit::Handler(this, &TShowImgForm::N1Click);

    Image1 = toolkit::Place<TImage>(this, this, "Image1", 0, 0, 105, 105);
    Image1->SetAutoSize(true);
    Image1->SetPopupMenu(PopupMenu1);
    Image1->OnClick = toolkit::Handler(this, &TShowImgForm::Image1DblClick);
    Image1->OnDblClick = toolkit::Handler(this, &TShowImgForm::Image1DblClick);

    SaveDialog1 = toolkit::Make<TSaveDialog>(this, "SaveDialog1");
    DoCreate();
}

void TShowImgForm::ShowPicture(const TBitmap& picture) {
    Image1->Picture()->Assign(picture);
    const int w = picture.Width();
    const int h = picture.Height();
    // The client area of a window that fills the work area, so that the window, frame and
    // caption included, stays on the work area.
    const TRect work = Application->Screen()->WorkAreaRect();
    const int areaWidth = work.Width() - (Width() - ClientWidth());
    const int areaHeight = work.Height() - (Height() - ClientHeight());
    if (w > areaWidth || h > areaHeight) {
        const TSize size = FitIntoArea(w, h, areaWidth, areaHeight);
        Image1->SetStretch(true);
        Image1->SetAutoSize(false);
        Image1->SetBounds(0, 0, size.cx, size.cy);
    }
    SetClientWidth(Image1->Width());
    SetClientHeight(Image1->Height());
}

void TShowImgForm::Image1DblClick(TObject* /*Sender*/) {
    Close();
}

// The viewer has no cancel button: Escape closes it as a click on the picture does.
void TShowImgForm::FormKeyPress(TObject* /*Sender*/, char& Key) {
    if (Key == 27) {
        Key = 0;
        Close();
    }
}

void TShowImgForm::FormHide(TObject* /*Sender*/) {
    Image1->Picture()->Clear();
}

void TShowImgForm::N1Click(TObject* /*Sender*/) {
    try {
        SaveDialog1->SetFilter("*.jpg|*.jpg");
        if (!SaveDialog1->Execute() || SaveDialog1->FileName().empty()) {
            return;
        }
        std::string name = SaveDialog1->FileName();
        if (!toolkit::SameText(platform::FileExtension(name), ".jpg")) {
            name += ".jpg";
        }
        if (platform::FileExists(name) &&
            MessageBox(this, "The file already exists, do you want to overwrite the old file?",
                       "Confirm owerwrite", MB_YESNO | MB_ICONEXCLAMATION) == IDNO) {
            return;
        }
        platform::WriteWholeFile(
            name, toolkit::EncodeJpeg(*Image1->Picture()->Bitmap(), kViewerJpegQuality));
        ShowMessage("Saved successfully!");
    } catch (const std::exception&) {
        ShowMessage("Save failed!");
    }
}

TSize FitIntoArea(int width, int height, int areaWidth, int areaHeight) {
    const double w = width;
    const double h = height;
    const double areaW = areaWidth;
    const double areaH = areaHeight;
    const auto byWidth = [&] { return TSize{areaWidth, static_cast<int>(areaW / w * h)}; };
    const auto byHeight = [&] { return TSize{static_cast<int>(areaH / h * w), areaHeight}; };
    if (areaWidth < areaHeight) {
        return w / h >= areaW / areaH ? byWidth() : byHeight();
    }
    return h / w >= areaH / areaW ? byHeight() : byWidth();
}

void OpenImageViewer(TForm& recordWindow, const TImage& preview) {
    const TBitmap& picture = *preview.Picture()->Bitmap();
    if (picture.Empty()) {
        return;
    }
    TShowImgForm* viewer = nullptr;
    try {
        viewer = Application->NewForm<ShowImgForm>(&recordWindow);
        viewer->ShowPicture(picture);
    } catch (const std::exception&) {
        return;
    }
    // Centred on the record window as it stands now, and kept on the work area.
    const TRect work = Application->Screen()->WorkAreaRect();
    const auto place = [](int ownerStart, int ownerSize, int size, int areaStart, int areaEnd) {
        const int start = ownerStart + (ownerSize - size) / 2;
        return std::max(areaStart, std::min(start, areaEnd - size));
    };
    viewer->SetPosition(poDesigned);
    viewer->SetBounds(
        place(recordWindow.Left(), recordWindow.Width(), viewer->Width(), work.Left, work.Right),
        place(recordWindow.Top(), recordWindow.Height(), viewer->Height(), work.Top, work.Bottom),
        viewer->Width(), viewer->Height());
    viewer->ShowModal();
}
