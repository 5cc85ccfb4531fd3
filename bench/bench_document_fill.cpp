// Filling a document template the way the record window's Output does, through the window's
// own handlers and the document server: 50 fields (49 texts and one QR field) over about 100 KB
// of document XML, placeholders split over several runs, a table and ten text boxes kept in both
// copies. Each field runs the thirteen-call find setup and the find loop on the main text, then
// on every shape; the QR field pastes its 120 x 120 symbol from the clipboard. The document is
// written out when the server is released. The yardstick, measured in the same run, is a bare
// libzip + libxml2 pass over the same template (BareOfficeFill.h). The output tick's wait for
// the QR control's paint runs on a simulated clock, so only the filling is timed.
//
//   bench_document_fill

#include "BareOfficeFill.h"
#include "BenchKit.h"
#include "kit/OfficeFiles.h"
#include "kit/SimClock.h"
#include "login/OfficeEnvironment.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/DataFolder.h"
#include "platform/Shell.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"
#include "store/FieldModel.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFields = 50;
constexpr int kQrField = kFields; // the last field is the QR field
constexpr int kTextBoxes = 10;
constexpr int kFillerParagraphs = 150;
constexpr int kRuns = 3;

std::string Placeholder(int field) {
    return "{<Field" + std::to_string(field) + ">}";
}

// The placeholder as the document's XML holds it, in `pieces` runs (the first one bold).
std::string SplitPlaceholderRuns(int field, int pieces) {
    const std::string name = "Field" + std::to_string(field);
    std::vector<std::string> parts = {"{&lt;" + name.substr(0, 3), name.substr(3), "&gt;}"};
    if (pieces < 3) {
        parts = {"{&lt;" + name, "&gt;}"};
    }
    std::string runs;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        runs += i == 0 ? "<w:r><w:rPr><w:b/></w:rPr><w:t>" : "<w:r><w:t>";
        runs += parts[i] + "</w:t></w:r>";
    }
    return runs;
}

std::string TextRun(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string Paragraph(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}

// The body: each text field twice in the text (once split over runs, once whole inside a run),
// once in the table; five fields in each text box; the QR field once; filler paragraphs
// between them, as a letter has.
std::string TemplateBody() {
    const std::string filler =
        "The office keeps its received and issued documents in this register; each record "
        "carries its number, the sender, the date and the subject of the document. ";
    std::string body;
    int fillerLeft = kFillerParagraphs;
    const auto addFiller = [&](int count) {
        for (int i = 0; i < count && fillerLeft > 0; ++i, --fillerLeft) {
            body += Paragraph(TextRun(filler + filler));
        }
    };
    for (int field = 1; field < kQrField; ++field) {
        body += Paragraph(TextRun("Item " + std::to_string(field) + ": ") +
                          SplitPlaceholderRuns(field, field % 2 == 0 ? kRuns : 2) +
                          TextRun(" as entered."));
        addFiller(2);
        body += Paragraph(
            TextRun("See also {&lt;Field" + std::to_string(field) + "&gt;} in the attached list."));
        addFiller(2);
    }
    body += "<w:tbl>";
    for (int field = 1; field < kQrField; ++field) {
        body += "<w:tr><w:tc>" + Paragraph(TextRun("Field " + std::to_string(field))) +
                "</w:tc><w:tc>" + Paragraph(SplitPlaceholderRuns(field, kRuns)) + "</w:tc></w:tr>";
    }
    body += "</w:tbl>";
    for (int box = 0; box < kTextBoxes; ++box) {
        std::string paragraphs;
        for (int i = 1; i <= 5; ++i) {
            const int field = (box * 5 + i - 1) % (kQrField - 1) + 1;
            paragraphs += Paragraph(TextRun("Box: ") + SplitPlaceholderRuns(field, kRuns));
        }
        body += Paragraph(TextRun("Text box " + std::to_string(box + 1)) +
                          kit::DocxTextBox(paragraphs));
        addFiller(1);
    }
    body += Paragraph(TextRun("QR: ") + SplitPlaceholderRuns(kQrField, kRuns));
    addFiller(fillerLeft);
    return body;
}

// The value of a text field, as program text; no value holds a placeholder (the find loop of
// the output would not end on one).
std::string ProgramValue(int field) {
    return platform::ProgramText("收字〔2016〕") + std::to_string(field) + " value " +
           std::to_string(field * 7);
}

// A register of the template's fields holding one record, shown for modifying.
void ShowRecord(const std::filesystem::path& templateFile) {
    fixtures::Register reg{"Letters", "Letters", templateFile.string(), {}};
    std::vector<std::string> record;
    for (int field = 1; field <= kFields; ++field) {
        fixtures::Field definition;
        definition.name = "Field" + std::to_string(field);
        definition.model = field == kQrField ? fmQrText : fmText;
        reg.fields.push_back(definition);
        record.push_back(StrToHexStr(field == kQrField ? platform::ProgramText("收字〔2016〕12号 1")
                                                       : ProgramValue(field)));
    }
    TmainForm& main = *mainForm;
    std::filesystem::create_directories(std::filesystem::path(main.DbPath).parent_path());
    {
        fixtures::LocalSink sink(main.DbPath);
        fixtures::CreateRegister(sink, reg);
        fixtures::InsertRecords(sink, reg, {record});
    }
    main.CurTable = reg.table;
    main.OpenTROV(main.CurTable);
    main.ListView1->Items()->Item(0)->SetSelected(true);
    main.EditorMode = emModify;
    FormA->Show();
}

// One output of the shown record into the template: Output pressed, then its tick.
void Output() {
    FormA->Button3Click(nullptr);
    FormA->Timer1Timer(nullptr);
}

} // namespace

int main() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("qv-bench-document-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::filesystem::path templateFile = kit::WriteDocx(root / "Letter.docx", TemplateBody());

    const bench::MainWindowBench windows("document");
    kit::SimClock clock;
    Application->SetClock(&clock);
    FormA->Timer2->SetEnabled(false);
    office::RegisterOfficeServers(platform::OfficeRegistry(), login::ProgramOfficeEnvironment());
    platform::SetProgramStarter(
        [](const std::string&, const std::vector<std::string>&) { return true; });
    ShowRecord(templateFile);
    const std::filesystem::path outputFolder = platform::OutputFolder(LoginForm->DataDir);

    std::vector<std::string> from;
    std::vector<std::string> to;
    for (int field = 1; field <= kFields; ++field) {
        from.push_back(Placeholder(field));
        to.push_back(field == kQrField ? std::string()
                                       : platform::ProgramToUtf8(ProgramValue(field)));
    }
    constexpr int kRunsTimed = 5;
    const double bare = bench::BestSeconds(
        kRunsTimed, [&] { bench::BareFill(templateFile, root / "bare.docx", from, to); });
    const double fill = bench::BestSeconds(kRunsTimed, Output);

    // Every output: no placeholder left, one picture where the QR field was.
    int bad = 0;
    const auto outputs = kit::FilesIn(outputFolder);
    for (const auto& output : outputs) {
        const kit::OfficePart part(output, "word/document.xml");
        const std::string text = part.Text("/*");
        if (text.find("{<") != std::string::npos || text.find(">}") != std::string::npos ||
            part.Count("//*[local-name()='blip']") != 1) {
            ++bad;
        }
    }
    const auto xmlBytes = kit::OfficePart(templateFile, "word/document.xml").Text("/*").size();
    std::printf("template                     %d fields (one QR), %d text boxes, document text "
                "%zu bytes, XML %ju bytes\n",
                kFields, kTextBoxes, xmlBytes,
                static_cast<std::uintmax_t>(
                    office::Package::Load(templateFile).Find("word/document.xml")->bytes.size()));
    std::printf("bare libzip + libxml2 pass   %8.4f s\n", bare);
    std::printf("Output of the record window  %8.4f s  ratio %.2f (target 3)\n", fill, fill / bare);
    std::printf("outputs checked              %zu, with a placeholder left or no QR picture: %d\n",
                outputs.size(), bad);
    std::filesystem::remove_all(root);
    return bad == 0 && windows.prompter.boxes == 0 && outputs.size() == kRunsTimed ? 0 : 1;
}
