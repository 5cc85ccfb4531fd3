// Output of the record window: the shown record poured into its register's document or workbook
// template through the office servers, the template chosen when the register has none, the
// server each kind of template asks for, and the proofreading sheet of the output menu.

#include "editor/TemplateOutput.h"

#include "kit/Files.h"
#include "kit/OfficeFiles.h"
#include "kit/QrReader.h"
#include "kit/RecordingServer.h"
#include "login/OfficeEnvironment.h"
#include "platform/DataFolder.h"
#include "platform/FileContents.h"
#include "platform/office/Package.h"
#include "store/FieldModel.h"
#include "toolkit/ImageCodecs.h"
#include "windows/RecordWindowFixture.h"

#include <gmock/gmock.h>

namespace windowstest {
namespace {

using editor::kValuePrefix;
using platform::ProgramText;
using platform::Variant;
using ::testing::ElementsAre;

constexpr const char* kNoTemplateQuestion =
    "No template path was found. Do you want to select a template now?";
constexpr const char* kNotInstalled = "Word/Excel are not installed.";

std::string Hex(const char* utf8) {
    return StrToHexStr(ProgramText(utf8));
}

// A template's text as XML: the placeholder of a field, its braces escaped.
std::string Mark(const std::string& name) {
    return "{&lt;" + name + "&gt;}";
}

std::string Paragraph(const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

std::string InlineCell(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

class TemplateOutputTest : public RecordWindowFixture {
protected:
    std::filesystem::path OutputFolder() const { return platform::OutputFolder(DataDir()); }
    std::filesystem::path TemplateFile(const std::string& name) const {
        std::filesystem::create_directories(Root() / "templates");
        return Root() / "templates" / name;
    }

    // Output pressed, then its tick.
    void Output() {
        kit::Click(*FormA->Button3);
        DelayMs(5);
        EXPECT_FALSE(FormA->Timer1->Enabled());
        EXPECT_FALSE(FormA->myQRCode->Visible());
    }

    // The one document the output left open.
    std::filesystem::path OnlyOutput() const {
        const auto files = kit::FilesIn(OutputFolder());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    kit::OfficeServersScope servers{OutputFolder()};
};

class TemplateOutputLocalTest : public TemplateOutputTest {};

TEST_P(TemplateOutputTest, ADocumentGetsTheRecordAsTheWindowShowsIt) {
    const auto templateFile = kit::WriteDocx(
        TemplateFile("Letter.docx"),
        "<w:p><w:r><w:t xml:space=\"preserve\">No. </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t>{&lt;文</w:t></w:r><w:r><w:t>号&gt;}</w:t></w:r><w:r><w:t xml:space=\"preserve\">"
        " and " +
            Mark("文号") +
            " end</w:t></w:r></w:p>"
            "<w:tbl><w:tr><w:tc>" +
            Paragraph(Mark("文号")) + "</w:tc><w:tc><w:p><w:r><w:t>" + Mark("日期") +
            "</w:t></w:r><w:r><w:tab/><w:t>" + Mark("Unknown") +
            "</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p>" +
            kit::DocxTextBox(Paragraph(Mark("文号"))) + "</w:p>" +
            Paragraph("[" + Mark("EMPTY") + "]"));
    const std::string templateBytes = kit::ReadFileBytes(templateFile);
    const fixtures::Register reg = OpenRegister(
        fixtures::Register{"",
                           "Register",
                           templateFile.string(),
                           {FieldOf("文号", fmText), FieldOf("日期", fmDate, "yyyy年MM月dd日"),
                            FieldOf("Empty", fmText)}},
        {{Hex("收字12号"), "20161209", ""}});
    OpenModify(0);
    // Edited and not saved: the output takes what the window shows.
    kit::Edit(On<TEdit>(kValuePrefix, 1), ProgramText("收字〔2016〕12号"));

    Output();

    EXPECT_TRUE(env.prompter.Boxes().empty());
    const auto output = OnlyOutput();
    EXPECT_EQ(servers.Started(), std::vector<std::string>{"xdg-open " + output.string()});
    const kit::OfficePart part(output, "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "No. 收字〔2016〕12号 and 收字〔2016〕12号 end");
    EXPECT_EQ(part.Text("//w:tc[1]"), "收字〔2016〕12号");
    EXPECT_EQ(part.Text("//w:tc[2]"), "2016年12月09日{<Unknown>}");
    EXPECT_EQ(part.Count("//w:txbxContent[.='收字〔2016〕12号']"), 2) << "both copies of the box";
    EXPECT_EQ(part.Text("//w:body/w:p[last()]"), "[    ]");
    EXPECT_EQ(kit::ReadFileBytes(templateFile), templateBytes) << "the template never changes";
    EXPECT_EQ(StoredRecords(reg)[0][1], Hex("收字12号")) << "nothing is saved";
    EXPECT_TRUE(FormA->Visible());
}

TEST_P(TemplateOutputTest, AWorkbookGetsTheRecordOnEverySheet) {
    const std::string longValue = std::string(199, 'a') + ProgramText("中") + std::string(199, 'b');
    const auto templateFile = kit::WriteXlsx(
        TemplateFile("Book.xlsx"),
        {"<row r=\"1\">" + InlineCell("A1", Mark("No")) + InlineCell("B1", Mark("memo")) +
             InlineCell("C1", "[" + Mark("EMPTY") + "]") + InlineCell("D1", Mark("Long")) +
             "</row>",
         "<row r=\"1\">" + InlineCell("A1", "none") + "</row>",
         "<row r=\"2\">" + InlineCell("B2", Mark("NO") + " again") +
             InlineCell("C2", Mark("long")) + "</row>"});
    OpenRegister(fixtures::Register{"",
                                    "Register",
                                    templateFile.string(),
                                    {FieldOf("No", fmText), FieldOf("Memo", fmMemo),
                                     FieldOf("Empty", fmText), FieldOf("Long", fmText)}},
                 {{Hex("2016-12"), Hex("line 1\r\nline 2"), "", StrToHexStr(longValue)}});
    OpenModify(0);

    Output();

    EXPECT_TRUE(env.prompter.Boxes().empty());
    const auto output = OnlyOutput();
    const kit::OfficePart first(output, "xl/worksheets/sheet1.xml");
    const kit::OfficePart third(output, "xl/worksheets/sheet3.xml");
    auto text = [](const kit::OfficePart& sheet, int row, int column) {
        return platform::Utf8ToProgram(sheet.Text(kit::CellPath(row, column) + "//s:t"));
    };
    EXPECT_EQ(text(first, 1, 1), "2016-12");
    EXPECT_EQ(text(first, 1, 2), "line 1\nline 2") << "two lines in one cell";
    EXPECT_EQ(text(first, 1, 3), "[    ]");
    EXPECT_EQ(text(first, 1, 4), longValue);
    EXPECT_EQ(text(third, 2, 2), "2016-12 again");
    EXPECT_EQ(text(third, 2, 3), longValue);
    const kit::OfficePart book(output, "xl/workbook.xml");
    EXPECT_EQ(book.Text("//s:workbookView/@activeTab"), "0") << "the first sheet is selected";
}

// The Part's loop finds a typed value's own placeholder again forever; each placeholder the
// template had is replaced once.
TEST_P(TemplateOutputLocalTest, AValueHoldingItsOwnPlaceholderGoesInOncePerOccurrence) {
    const auto templateFile = kit::WriteDocx(
        TemplateFile("Own.docx"), Paragraph("A " + Mark("No") + " B " + Mark("nO")) + "<w:p>" +
                                      kit::DocxTextBox(Paragraph(Mark("NO"))) + "</w:p>");
    OpenRegister(fixtures::Register{"", "Register", templateFile.string(), {FieldOf("No", fmText)}},
                 {{Hex("see {<no>} and {<No>}")}});
    OpenModify(0);
    const auto log = std::make_shared<kit::CallLog>();
    log->limit = 20000;
    {
        const kit::RecordingServersScope recording(log);
        Output();
    }

    ASSERT_LT(log->lines.size(), log->limit);
    const kit::OfficePart part(OnlyOutput(), "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "A see {<no>} and {<No>} B see {<no>} and {<No>}");
    EXPECT_EQ(part.Count("//w:txbxContent[.='see {<no>} and {<No>}']"), 2);
    // Each search for the placeholder is set up with the same thirteen calls.
    const auto calls = log->Calls();
    const auto text = std::find(calls.begin(), calls.end(), "Selection.Find.Text := {<No>}");
    ASSERT_GE(std::distance(calls.begin(), text), 2);
    ASSERT_GE(std::distance(text, calls.end()), 12) << "no search for the placeholder";
    const auto setup = text - 2;
    EXPECT_THAT(
        std::vector<std::string>(setup, setup + 14),
        ElementsAre("Options.ReplaceSelection := True", "Selection.Find.ClearFormatting",
                    "Selection.Find.Text := {<No>}",
                    "Selection.Find.Replacement.Text := ", "Selection.Find.Forward := True",
                    "Selection.Find.Wrap := 1", "Selection.Find.Format := False",
                    "Selection.Find.MatchCase := False", "Selection.Find.MatchWholeWord := False",
                    "Selection.Find.MatchByte := True", "Selection.Find.MatchWildcards := False",
                    "Selection.Find.MatchSoundsLike := False",
                    "Selection.Find.MatchAllWordForms := False", "Selection.Find.Execute"));
    EXPECT_EQ(calls.back(), "Selection.homekey(unit:=6)");
}

TEST_P(TemplateOutputLocalTest, WithoutATemplateTheUserMayChooseOne) {
    const auto chosen = kit::WriteDocx(TemplateFile("Chosen.docx"), Paragraph("No. " + Mark("No")));
    const fixtures::Register reg = OpenRegister({FieldOf("No", fmText)}, {{Hex("2016-12")}});
    OpenModify(0);

    env.prompter.ExpectBox(kNoTemplateQuestion, IDNO);
    Output();
    const kit::ShownBox question = env.prompter.LastBox();
    EXPECT_EQ(question.caption, "No template");
    EXPECT_EQ(question.icon, toolkit::BoxIcon::Exclamation);
    EXPECT_EQ(question.buttons, toolkit::BoxButtons::YesNo);
    EXPECT_EQ(question.ownerName, "FormA");
    env.prompter.ExpectBox(kNoTemplateQuestion, IDYES);
    env.prompter.ExpectFileDialogCancelled();
    Output();
    EXPECT_TRUE(kit::FilesIn(OutputFolder()).empty());

    env.prompter.ExpectBox(kNoTemplateQuestion, IDYES);
    env.prompter.ExpectOpenFile(chosen.string());
    Output();

    const kit::OfficePart part(OnlyOutput(), "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "No. 2016-12");
    ASSERT_EQ(env.prompter.FileDialogs().size(), 2u);
    const toolkit::FileDialogRequest& dialog = env.prompter.FileDialogs()[1].request;
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.fileName, "");
    EXPECT_EQ(dialog.filter, "Word/Excel|*.doc;*.docx;*.xls;*.xlsx");
    EXPECT_EQ(dialog.options, ofHideReadOnly | ofNoChangeDir | ofFileMustExist);
    // The chosen file served this output only.
    EXPECT_EQ(main->TemplatePath, "");
    const auto stored = Query(std::string(store::kIndexTable),
                              "SELECT MB FROM ZDatabase_index where TN=\"" + reg.table + "\"");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0], "");
}

TEST_P(TemplateOutputLocalTest, AfterTheWizardsLastFieldOutputTakesTheEnteredRecord) {
    const auto templateFile = kit::WriteDocx(
        TemplateFile("Entry.docx"), Paragraph("[" + Mark("No") + "] [" + Mark("日期") + "]"));
    const fixtures::Register reg = OpenRegister(
        fixtures::Register{"",
                           "Register",
                           templateFile.string(),
                           {FieldOf("No", fmText), FieldOf("日期", fmDate, "yyyy-MM-dd")}},
        {});
    OpenInsert();
    kit::Edit(*FormA->ComboBox1, "2016-12");
    kit::PressKey(*FormA->ComboBox1, '\r');
    kit::SetDateTime(*FormA->DateTimePicker1, EncodeDate(2016, 12, 9));
    kit::PressKey(*FormA->DateTimePicker1, '\r');
    ASSERT_TRUE(FormA->Button3->Visible());

    Output();

    const kit::OfficePart part(OnlyOutput(), "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "[2016-12] [2016-12-09]");
    EXPECT_TRUE(StoredRecords(reg).empty()) << "nothing is saved";
}

// Each kind of template asks its own program first, the extension compared in upper case; the
// proofreading sheet asks the word processors, WPS first for a .wps template.
TEST_P(TemplateOutputLocalTest, EachTemplateAsksItsOwnProgramFirst) {
    OpenRegister({FieldOf("No", fmText), FieldOf("Code", fmQrText)}, {{Hex("1"), Hex("qr")}});
    OpenModify(0);
    struct Case {
        const char* name;
        const char* templateName; // empty: no template
        bool proofSheet;
        std::vector<std::string> attempts;
    };
    const Case cases[] = {
        {"docx in capitals", "Letter.DOCX", false, {"word.Application", "kwps.Application"}},
        {"docx mixed", "Letter.dOcX", false, {"word.Application", "kwps.Application"}},
        {"doc", "Letter.doc", false, {"word.Application", "kwps.Application"}},
        {"wps", "Letter.wps", false, {"kwps.Application", "word.Application"}},
        {"xlsx", "Book.xlsx", false, {"Excel.Application", "Ket.Application"}},
        {"xls", "Book.XLS", false, {"Excel.Application", "Ket.Application"}},
        {"et", "Book.et", false, {"Ket.Application", "Excel.Application"}},
        {"ett", "Book.Ett", false, {"Ket.Application", "Excel.Application"}},
        {"sheet of a wps register", "Letter.WPS", true, {"kwps.Application", "word.Application"}},
        {"sheet of a workbook register",
         "Book.xlsx",
         true,
         {"word.Application", "kwps.Application"}},
        {"sheet without template", "", true, {"word.Application", "kwps.Application"}},
    };
    const kit::OfficeServersScope none(OutputFolder(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->TemplatePath = "";
        if (*c.templateName != '\0') {
            main->TemplatePath = TemplateFile(c.templateName).string();
            kit::WriteFileBytes(main->TemplatePath, "");
        }
        const auto log = std::make_shared<kit::CallLog>();
        {
            const kit::RecordingServersScope recording(log);
            env.prompter.ExpectBox(kNotInstalled);
            if (c.proofSheet) {
                kit::Choose(*FormA->N1);
            } else {
                Output();
            }
        }
        std::vector<std::string> expected;
        for (const std::string& progId : c.attempts) {
            expected.push_back("create " + progId);
        }
        EXPECT_EQ(log->lines, expected);
        const kit::ShownBox& box = env.prompter.LastBox();
        EXPECT_EQ(box.kind, toolkit::BoxKind::PlainMessage);
        EXPECT_EQ(box.caption, Application->Title());
        EXPECT_EQ(box.icon, toolkit::BoxIcon::None);
    }
    EXPECT_TRUE(kit::FilesIn(OutputFolder()).empty());
}

// A template of another extension reaches no program: the first call fails in the default
// error box and nothing is filled.
TEST_P(TemplateOutputLocalTest, AnUnknownKindOfTemplateFillsNothing) {
    OpenRegister({FieldOf("No", fmText)}, {{Hex("1")}});
    OpenModify(0);
    main->TemplatePath = TemplateFile("Letter.txt").string();
    kit::WriteFileBytes(main->TemplatePath, "{<No>}");
    const auto log = std::make_shared<kit::CallLog>();
    const kit::RecordingServersScope recording(log);
    env.prompter.ExpectAnyBox();
    Output();
    EXPECT_EQ(env.prompter.LastBox().kind, toolkit::BoxKind::ErrorBox);
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(kit::FilesIn(OutputFolder()).empty());
}

TEST_P(TemplateOutputLocalTest, TheProofreadingSheetListsTheFieldsUnderTheRegistersName) {
    OpenRegister(fixtures::Register{"",
                                    ProgramText("收文登记"),
                                    "",
                                    {FieldOf("文号", fmText), FieldOf("备注", fmText),
                                     FieldOf("内容", fmMemo), FieldOf("码", fmQrText)}},
                 {{Hex("2016-12"), "", Hex("a\r\nb"), Hex("QR-123")}});
    OpenModify(0);
    const auto log = std::make_shared<kit::CallLog>();
    {
        const kit::RecordingServersScope recording(log);
        kit::Choose(*FormA->N1);
    }

    EXPECT_TRUE(env.prompter.Boxes().empty());
    const std::string range = "Documents.Add.Paragraphs.Item(1).Range.";
    EXPECT_THAT(log->Calls(),
                ElementsAre("create word.Application", "Application.Visible := True",
                            range + "Font.size := 16",
                            range + "InsertBefore(" +
                                ProgramText("收文登记Proofreading\n\r文号：2016-12\r备注：\r内容："
                                            "a\r\nb\r码：QR-123\r") +
                                ")",
                            range + "Font.bold := True"));
    const kit::OfficePart part(OnlyOutput(), "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "收文登记Proofreading");
    EXPECT_EQ(part.Count("//w:body/w:p[1]/w:r/w:rPr[w:b][w:sz/@w:val='32']"), 1);
    EXPECT_EQ(part.Text("//w:body/w:p[2]"), "文号：2016-12");
    EXPECT_EQ(part.Text("//w:body/w:p[3]"), "备注：");
    EXPECT_EQ(part.Text("//w:body/w:p[4]"), "内容：a");
    EXPECT_EQ(part.Text("//w:body/w:p[5]"), "b");
    EXPECT_EQ(part.Text("//w:body/w:p[6]"), "码：QR-123");
    EXPECT_EQ(part.Count("//w:body/w:p[position()>1]/w:r/w:rPr[not(w:sz/@w:val='32')]"), 0)
        << "every line in size 16";
    EXPECT_EQ(part.Count("//w:drawing"), 0) << "a QR field as its text";
}

TEST_P(TemplateOutputLocalTest, TheOutputMenuOpensAtTheArrowButtonsLowerLeft) {
    OpenRegister({FieldOf("No", fmText)}, {{Hex("1")}});
    OpenModify(0);
    ASSERT_TRUE(FormA->sysbtn->Visible());
    kit::Click(*FormA->sysbtn);
    ASSERT_TRUE(FormA->PopupMenu1->PoppedUp());
    const TPoint expected = FormA->sysbtn->ClientToScreen({0, FormA->sysbtn->Height() - 20});
    EXPECT_EQ(FormA->PopupMenu1->PopupPoint().X, expected.X);
    EXPECT_EQ(FormA->PopupMenu1->PopupPoint().Y, expected.Y);
}

TEST_P(TemplateOutputLocalTest, WithoutAnOfficeProgramBothOutputsSaySo) {
    const auto templateFile = kit::WriteDocx(TemplateFile("Letter.docx"), Paragraph(Mark("No")));
    OpenRegister(fixtures::Register{"",
                                    "Register",
                                    templateFile.string(),
                                    {FieldOf("No", fmText), FieldOf("Code", fmQrText)}},
                 {{Hex("1"), Hex("qr")}});
    OpenModify(0);
    const kit::OfficeServersScope none(OutputFolder(), false);
    env.prompter.ExpectBox(kNotInstalled);
    Output();
    env.prompter.ExpectBox(kNotInstalled);
    kit::Choose(*FormA->N1);
    EXPECT_TRUE(kit::FilesIn(OutputFolder()).empty());
}

// Each QR field's own symbol in place of its placeholders, read back with a QR reader; a QR
// field without text leaves no picture.
TEST_P(TemplateOutputLocalTest, EachQrFieldGetsAPictureOfItsOwnSymbol) {
    const auto documentTemplate =
        kit::WriteDocx(TemplateFile("Qr.docx"),
                       Paragraph("[" + Mark("Code1") + "]") + Paragraph("[" + Mark("code2") + "]") +
                           Paragraph("[" + Mark("Code3") + "]") + "<w:p>" +
                           kit::DocxTextBox(Paragraph(Mark("CODE2"))) + "</w:p>");
    const auto workbookTemplate = kit::WriteXlsx(
        TemplateFile("Qr.xlsx"), {"<row r=\"1\">" + InlineCell("A1", Mark("Code1")) + "</row>"});
    OpenRegister(fixtures::Register{"",
                                    "Register",
                                    documentTemplate.string(),
                                    {FieldOf("Code1", fmQrText), FieldOf("Code2", fmQrText),
                                     FieldOf("Code3", fmQrText)}},
                 {{Hex("QR-1 收文"), Hex("QR-2"), ""}});
    OpenModify(0);
    servers.clipboardSource = login::ProgramOfficeEnvironment().clipboardPicture;

    Output();

    const auto document = OnlyOutput();
    const office::Package package = office::Package::Load(document);
    const kit::OfficePart part(document, "word/document.xml");
    const kit::OfficePart rels(document, "word/_rels/document.xml.rels");
    // The symbol of the picture in the n-th place of the main text.
    const auto symbolAt = [&](const std::string& place) -> std::optional<std::string> {
        const std::string id =
            part.Text(place + "//*[local-name()='blip']/@*[local-name()='embed']");
        const std::string target =
            rels.Text("//*[local-name()='Relationship'][@Id='" + id + "']/@Target");
        const office::Part* picture = package.Find("word/" + target);
        if (id.empty() || picture == nullptr) {
            return std::nullopt;
        }
        const TBitmap bitmap = toolkit::DecodePng(picture->bytes);
        EXPECT_EQ(bitmap.Width(), 120);
        EXPECT_EQ(bitmap.Height(), 120);
        return kit::ReadQrCode(bitmap);
    };
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(part.Text("//w:body/w:p[" + std::to_string(p) + "]"), "[]") << p;
    }
    EXPECT_EQ(symbolAt("//w:body/w:p[1]"), "QR-1 收文");
    EXPECT_EQ(symbolAt("//w:body/w:p[2]"), "QR-2");
    EXPECT_EQ(part.Count("//w:body/w:p[3]//w:drawing"), 0);
    EXPECT_EQ(symbolAt("(//w:txbxContent)[1]"), "QR-2");
    EXPECT_EQ(part.Count("//w:t[contains(., '{<')]"), 0);
    EXPECT_FALSE(Clipboard()->HasBitmap()) << "emptied after each QR field";

    // On a workbook each symbol lands at the first sheet's active cell; the placeholder stays.
    main->TemplatePath = workbookTemplate.string();
    Output();
    const auto files = kit::FilesIn(OutputFolder());
    ASSERT_EQ(files.size(), 2u);
    const auto workbook = files[0] == document ? files[1] : files[0];
    const kit::OfficePart sheet(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.Text(kit::CellPath(1, 1) + "//s:t"), "{<Code1>}");
    std::vector<std::string> symbols;
    const office::Package book = office::Package::Load(workbook);
    for (const office::Part& picture : book.Parts()) {
        if (picture.name.starts_with("xl/media/")) {
            symbols.push_back(kit::ReadQrCode(toolkit::DecodePng(picture.bytes)).value_or("?"));
        }
    }
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"QR-1 收文", "QR-2"}));
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

// Where no program opens the written file, the output and the proofreading sheet name it.
TEST_P(TemplateOutputLocalTest, AFileNoProgramOpensIsNamedInAMessage) {
    const auto templateFile = kit::WriteDocx(TemplateFile("Note.docx"), Paragraph(Mark("a")));
    OpenRegister(fixtures::Register{"", "Register", templateFile.string(), {FieldOf("a", fmText)}},
                 {{StrToHexStr("x")}});
    OpenModify(0);
    servers.SetOpenerWorks(false);
    servers.notShownNotice = login::ProgramOfficeEnvironment().outputNotShown;

    const std::vector<std::pair<const char*, std::function<void()>>> outputs = {
        {"document output", [this] { Output(); }},
        {"proofreading sheet", [] { kit::Choose(*FormA->N1); }}};
    for (const auto& [name, output] : outputs) {
        SCOPED_TRACE(name);
        const auto before = kit::FilesIn(OutputFolder());
        env.prompter.ExpectAnyBox();
        output();
        Application->ProcessMessages();
        std::vector<std::filesystem::path> written;
        for (const auto& file : kit::FilesIn(OutputFolder())) {
            if (std::find(before.begin(), before.end(), file) == before.end()) {
                written.push_back(file);
            }
        }
        ASSERT_EQ(written.size(), 1u);
        const kit::ShownBox& box = env.prompter.LastBox();
        EXPECT_EQ(box.kind, toolkit::BoxKind::PlainMessage);
        EXPECT_EQ(box.caption, Application->Title());
        EXPECT_EQ(box.text, "The document was saved, but no program could open it:\r\n" +
                                written[0].string());
    }
}

// Return clicked while the output waits for the QR symbol to paint is dropped: the document
// gets the record the window showed.
TEST_P(TemplateOutputLocalTest, AReturnQueuedDuringTheOutputsWaitIsDropped) {
    const auto templateFile =
        kit::WriteDocx(TemplateFile("Short.docx"), Paragraph("[" + Mark("a") + "]"));
    OpenRegister(fixtures::Register{"", "Register", templateFile.string(), {FieldOf("a", fmText)}},
                 {{StrToHexStr("kept")}});
    OpenModify(0);
    bool returnTaken = true;
    const TNotifyEvent tick = FormA->Timer1->OnTimer;
    FormA->Timer1->OnTimer = [&](TObject* sender) {
        Application->Post([&] { returnTaken = FormA->Button6->UserClick(); });
        tick(sender);
    };

    Output();

    EXPECT_FALSE(returnTaken);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(kit::OfficePart(OnlyOutput(), "word/document.xml").Text("//w:body/w:p[1]"), "[kept]");
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateOutputTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);
INSTANTIATE_TEST_SUITE_P(Local, TemplateOutputLocalTest, ::testing::Values(Backend::Local),
                         BackendName);

// The workbook side's replacement: a value of 250 bytes or more goes in pieces of 200 bytes,
// each followed by the text the next piece replaces, and every cell ends with the whole value.
class ExcelReplaceAllTest : public kit::ToolkitTest {
protected:
    kit::TempFolder temp;
    kit::OfficeServersScope servers{temp.Path() / "Output"};
};

TEST_F(ExcelReplaceAllTest, LongValuesGoInPiecesThatKeepCharactersWhole) {
    const auto templateFile =
        kit::WriteXlsx(temp.Path() / "Book.xlsx",
                       {"<row r=\"1\">" + InlineCell("A1", "[" + Mark("No") + "]") + "</row>",
                        "<row r=\"3\">" + InlineCell("C3", Mark("NO")) + "</row>"});
    const std::string p = "{<No>}";
    const std::string wide = ProgramText("中");
    struct Case {
        const char* name;
        std::string value;
        std::vector<std::size_t> pieceSizes; // without the text after each piece
    };
    const Case cases[] = {
        {"249 bytes in one", std::string(249, 'a'), {249}},
        {"250 bytes in two", std::string(250, 'a'), {200, 50}},
        {"400 bytes in two", std::string(400, 'a'), {200, 200}},
        {"a character across byte 200",
         std::string(199, 'a') + wide + std::string(99, 'b'),
         {199, 101}},
        {"holding its own placeholder",
         std::string(10, 'x') + "{<no>}" + std::string(284, 'y'),
         {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto log = std::make_shared<kit::CallLog>();
        const kit::RecordingServersScope recording(log);
        const Variant excel =
            platform::ConnectOfficeServer("Excel.Application", "Ket.Application").server;
        excel.Get("Workbooks").Call("Add", {templateFile.string()});

        ExcelReplaceAll(excel, p, c.value);

        EXPECT_EQ(log->Calls().back(), "WorkSheets(1).Select");
        const auto replaces = log->Starting("Cells.Replace(");
        ASSERT_EQ(replaces.size(), 2 * c.pieceSizes.size()) << "on both sheets";
        std::size_t start = 0;
        for (std::size_t i = 0; i < c.pieceSizes.size(); ++i) {
            const bool last = i + 1 == c.pieceSizes.size();
            const std::string piece = c.value.substr(start, c.pieceSizes[i]);
            start += c.pieceSizes[i];
            const std::string& call = replaces[i];
            EXPECT_TRUE(call.find("Replacement:=" + piece + (last ? ", " : "")) !=
                        std::string::npos)
                << call;
            EXPECT_TRUE(call.ends_with(", LookAt:=2, SearchOrder:=1, MatchCase:=False)")) << call;
            if (i == 0) {
                EXPECT_TRUE(call.starts_with("Cells.Replace(What:=" + p + ",")) << call;
            }
        }
        EXPECT_EQ(excel.Get("WorkSheets", {1}).Get("Cells", {1, 1}).Get("Value").AsString(),
                  "[" + c.value + "]");
        EXPECT_EQ(excel.Get("WorkSheets", {2}).Get("Cells", {3, 3}).Get("Value").AsString(),
                  c.value);
        EXPECT_EQ(excel.Get("ActiveSheet").Get("Name").AsString(), "Sheet1");
        excel.Get("ActiveWorkbook").Call("Close", {false});
    }
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_F(ExcelReplaceAllTest, AFailureIsReportedWithThePlaceholderAndTheOutputGoesOn) {
    // No workbook open: the server refuses the sheets.
    const Variant excel =
        platform::ConnectOfficeServer("Excel.Application", "Ket.Application").server;
    env.prompter.ExpectAnyBox();
    ExcelReplaceAll(excel, "{<No>}", "x");
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_TRUE(box.text.starts_with("Error: Lablel [{<No>}] ")) << box.text;
    EXPECT_GT(box.text.size(), std::string("Error: Lablel [{<No>}] ").size());
    EXPECT_EQ(box.kind, toolkit::BoxKind::PlainMessage);
}

} // namespace
} // namespace windowstest
