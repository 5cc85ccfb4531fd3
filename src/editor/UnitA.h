#pragma once

// The record window: where a record of the open register is entered field by field, modified,
// or searched for. It is created first of all windows (so it is the application's main window),
// fully transparent until the main window first opens it, and it never closes: closing hides
// it. While it is shown for a record the main window takes no input.
//
// The window's code is split by feature: UnitA.cpp (the window's own components, start, hiding,
// closing), FormBuilding.cpp (the showing in each mode), RegisterSubmenu.cpp (the registers a
// record can be copied into), EntryWizard.cpp (the field-by-field entry), RecordSave.cpp and
// AttachmentSave.cpp (Save), UniqueFieldCheck.cpp (the numbering fields of the document
// registers), AttachmentPreview.cpp (the previews of attachment fields), TextDrop.cpp (text
// dropped on the bottom panel), RecordCopy.cpp (the copy of the shown record into another
// register), TemplateOutput.cpp (Output into the register's office template), ProofSheet.cpp
// (the output menu and the proofreading sheet).

#include "components/MOleDragDrop.h"
#include "components/ZXingQRCode.h"
#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editor {
class AttachmentDownloads;
}

class TFormA : public TForm {
public:
    explicit TFormA(TComponent* owner);

    // The bottom panel: the entry wizard's inputs and the command buttons.
    TPanel* Panel3 = nullptr;
    TLabel* Label1 = nullptr; // the wizard's prompt
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr; // the attachment path
    TButton* btnLoadfile = nullptr;
    TEdit* Edit1 = nullptr;
    TMemo* Memo1 = nullptr;
    TDateTimePicker* DateTimePicker1 = nullptr;
    TButton* Button1 = nullptr; // Add
    TBitBtn* Button2 = nullptr; // Save
    TBitBtn* Button3 = nullptr; // Output
    TBitBtn* sysbtn = nullptr;  // the output menu
    TBitBtn* Button4 = nullptr; // Search
    TBitBtn* BitBtn2 = nullptr; // OK of copying into another register
    TBitBtn* Button6 = nullptr; // Return
    // The QR symbol of document output.
    TZXingQRCodeLi* myQRCode = nullptr;
    TImage* PDF417BarcodeVCL1 = nullptr;
    TMemo* nouse = nullptr;

    TTimer* Timer2 = nullptr; // the one-shot start tick
    TTimer* Timer1 = nullptr; // the output tick
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N5 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* N4 = nullptr;
    TMenuItem* N6 = nullptr; // the registers a record can be copied into
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    // Takes text dropped from other programs on Panel3.
    TMOleDragDrop* MOleDragDrop1 = nullptr;
    // Where this window parses the replies of its bridge queries.
    BridgeQueryReply XMLDocument1;
    // The replies of copying into another register.
    BridgeQueryReply XMLDocument2;

    // The field being built or held by the entry wizard.
    std::string CurFieldName;
    std::string CurFieldTip;
    std::string CurFieldDefault;
    std::string CurFieldFormat;
    int CurFieldModel = 0;
    // In emInsert the field held by the wizard (1-based); otherwise FieldCount, which is also
    // the index of the record ID among the selected row's sub-items.
    int FieldPos = 0;

    // The received-documents register's presets for its well-known fields, one per group of
    // field names; emptied at every showing. A preset applies only when it is not empty.
    static constexpr int kRegisterPresetCount = 13;
    std::array<std::string, kRegisterPresetCount> RegisterPresets;

    void Timer2Timer(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // Keeps Return and the QR symbol at the right-hand edge of the bottom panel.
    void FormResize(TObject* Sender);
    void Button6Click(TObject* Sender);
    // Condition combos take no typing: a condition is picked from the list.
    void myKeyPress(TObject* Sender, char& Key);

    // The entry wizard.
    void Button1Click(TObject* Sender);
    void Memo1KeyPress(TObject* Sender, char& Key);
    void ComboBox2KeyPress(TObject* Sender, char& Key);

    // Save.
    void Button2Click(TObject* Sender);
    // The multi-condition search.
    void Button4Click(TObject* Sender);
    // Text dropped on Panel3 goes into the edit or combo box under the mouse pointer.
    void MOleDragDrop1TextDrop(TObject* Sender, const std::string& aText);

    // Output (TemplateOutput.cpp): the button prepares the QR symbol and starts the output
    // tick, which fills a new document or workbook based on the register's template.
    void Button3Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    // The output menu and its proofreading sheet (ProofSheet.cpp).
    void sysbtnClick(TObject* Sender);
    void N1Click(TObject* Sender);

    // Copying the shown record into another register: an item of N6 builds the copy form of
    // that register, OK (BitBtn2) inserts it.
    void SubmitItemClick(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

    // The register the copy form was built for, and its field definitions (stored names,
    // kinds, decoded Formats), emptied at the start of each building.
    std::string TargetTable;
    int TargetFieldCount = 0;
    std::vector<int> TargetModels;
    std::vector<std::string> TargetNames;
    std::vector<std::string> TargetFormats;

    // Whether the canvas holds the value control of every field of the open register: a showing
    // that stopped part-way leaves it incomplete, and Save and Search then refuse to run.
    bool HasEveryFieldControl() const;

    // Shows the preview of attachment field `field` on its image myImage<field>: from the chosen
    // file itself (`fileName` a path) or from the record's stored attachment (`fileName` the
    // stored name, recordId the record). A preview that cannot be loaded is ignored.
    void ShowAttachmentPreview(int field, const std::string& fileName,
                               const std::optional<std::string>& recordId);
    // The same from the stored file of the shown register's field `itemName` (a stored name):
    // the copy form shows it on the image of the target field it fills.
    void ShowStoredPreview(int field, const std::string& itemName, const std::string& fileName,
                           const std::string& recordId);

    // The attachment buttons of field `Sender->Tag()` (AttachmentCommands.cpp): Load, Out,
    // Clear; the wizard's browse button; a click on a preview opens the image viewer.
    void btnLoadfileClick(TObject* Sender);
    void myBt1Click(TObject* Sender);
    void myBt2Click(TObject* Sender);
    void myBt3Click(TObject* Sender);
    void myImg1Click(TObject* Sender);

    // Downloads of stored attachments from the bridge: a preview into the cache (its end
    // ImageDownloadDone, only while the window still shows the record that asked for it), and
    // a write-out into a file the user chose (its end FileDownloadDone, with that file's name
    // once the fetched file has taken its place).
    void StartImageDownload(const std::string& url, const std::string& fileName, int tag);
    void StartFileDownload(const std::string& url, const std::string& fileName, int tag);
    void ImageDownloadDone(TObject* Sender, const std::string& FileName, std::int64_t FileSize,
                           int mtag);
    void FileDownloadDone(TObject* Sender, const std::string& FileName, std::int64_t FileSize,
                          int mtag);
    void FileDownloadError(TObject* Sender);

private:
    friend class FormBuilder;
    friend class RecordSaver;
    friend class CopyFormBuilder;
    friend class RecordCopier;

    void BuildBottomPanel();
    void BuildMenus();
    TBitBtn* GlyphButton(const char* name, TRect bounds, const std::string& caption,
                         const TBitmap& glyph, bool isDefault);
    // A start-up whose main window failed to build has none to enable.
    void EnableMainWindow();
    // Puts the main window's Search button back to "Search" after a multi-condition search.
    void ResetSearchButton();
    void HideWizardInputs();
    // Frees every control built on the canvas, last first.
    void FreeCanvasControls();

    // A showing stopped part-way: nothing half-built stays, and only Return is offered.
    void StopShowing();

    // The entry wizard (EntryWizard.cpp).
    void LoadWizardField();
    void ApplyRegisterPreset();
    std::string WizardValue() const;
    // The bottom panel's input of the field's text kind; null for the date and time picker.
    const TControl* WizardTextInput() const;
    bool AdvanceSerialDefault(const std::string& value);
    void PlaceWizardField(const std::string& value);
    void FocusWizardInput();

    // Set while Save runs: a second Save queued meanwhile is ignored.
    bool m_saving = false;
    // The ID of the record an insert of this showing has written, so that saving again after a
    // later failure updates that record instead of inserting it twice.
    std::optional<std::string> m_insertedId;

    editor::AttachmentDownloads& Downloads();
    // Shared only so that the set's type need not be complete here.
    std::shared_ptr<editor::AttachmentDownloads> m_downloads;
    // Counts the canvas's buildings and clearings: a preview download belongs to the one that
    // started it.
    int m_canvasGeneration = 0;

    // The copy form: whether its building finished, whether its OK runs, and how far an OK
    // that failed part-way got: the record it inserted and the attachment fields (target
    // positions) already stored under it, so that OK again redoes only the rest.
    bool m_copyFormBuilt = false;
    bool m_copying = false;
    std::optional<std::string> m_copiedId;
    std::vector<int> m_copiedAttachments;
    // Per target field, the stored name of the field of the shown record it was filled from
    // (empty when none matched): the stored file a copied attachment comes from.
    std::vector<std::string> m_copySourceNames;
};

extern TFormA* FormA;
