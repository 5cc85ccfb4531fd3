// Barcode intake: a scan from the scanner service or the serial port, in one of the four
// document registers, lists the records whose barcode field holds the scanned code.

#include "browser/mainUnit.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/TextPieces.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"
#include "store/SearchSql.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// Serial data beyond this many bytes of one event is ignored.
constexpr std::size_t kSerialBytesLimit = 256;

// The text of the scan data's datalabel: its hexadecimal digits in pairs, each a byte (at most
// kHexBytesLimit of them), read as program text.
std::string DecodeDatalabel(const std::string& scanData) {
    std::string label = GetDelimitedField(GetDelimitedField(scanData, 2, "<datalabel>"), 1, "<");
    label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
    std::string digits;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '0' && i + 1 < label.size() && (label[i + 1] == 'x' || label[i + 1] == 'X')) {
            ++i; // "0x" is a number's prefix, not a digit
            continue;
        }
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        }
    }
    std::string text;
    BytesToDbcsString(HexTextToBytes(digits), text);
    return text;
}

} // namespace

void TmainForm::CCoreScanner1BarcodeEvent(TObject* /*Sender*/, short /*eventType*/,
                                          std::string& scanData) {
    if (!store::IsDocumentRegister(CurTable)) {
        return;
    }
    DispatchScan(DecodeDatalabel(scanData));
}

void TmainForm::Comm1ReceiveData(TObject* /*Sender*/, const char* Buffer,
                                 std::uint16_t BufferLength) {
    if (!store::IsDocumentRegister(CurTable)) {
        return;
    }
    DispatchScan(std::string(Buffer, std::min<std::size_t>(BufferLength, kSerialBytesLimit)));
}

void TmainForm::DispatchScan(const std::string& text) {
    // A standard document code is set aside: nothing is done with it.
    if (GetDelimitedField(text, 1, "^") == "GB0626-2005") {
        return;
    }
    FindRecordsByBarcode(text);
}

void TmainForm::FindRecordsByBarcode(const std::string& code) {
    if (CurTable.empty() || (FormA != nullptr && FormA->Visible())) {
        return;
    }
    const std::string barcodeName = StrToHexStr(platform::ProgramText("条码标识"));
    if (std::find(FieldNames.begin(), FieldNames.end(), barcodeName) == FieldNames.end()) {
        return;
    }
    TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
    const store::Backend backend = LoginForm->BackendFor(this, db);
    if (backend.LocalFileLacks(store::RecordsTableName(CurTable))) {
        return;
    }
    std::optional<std::string> limit;
    if (CheckBox4->Checked()) {
        limit = Edit1->Text();
    }
    const store::SearchPlan plan = store::PlanBarcodeLookup(backend.Dialect(), CurTable, FieldNames,
                                                            barcodeName, StrToHexStr(code), limit);
    if (!ShowFoundRecords(plan, backend, XMLDocument1, this, false,
                          platform::ProgramText("出现未知错误！(错误代码:0404)"))) {
        return;
    }
    MessageBox(this, platform::ProgramText("已找到相应条码标识的记录!"),
               platform::ProgramText("系统提示"), MB_OK | MB_ICONEXCLAMATION);
    // Any caption but "Search" is the search state: the next press reloads the register.
    seabtn->SetCaption(platform::ProgramText("结束查询"));
    seabtn->Font()->SetColor(clRed);
}

void TmainForm::N17Click(TObject* /*Sender*/) {
    // The tool's start is not looked at: the program goes on either way.
    platform::StartProgram(platform::SiblingProgram("Oskaro.exe"),
                           {LoginForm->CurUser, LoginForm->CurPswMd5, "A"});
}
