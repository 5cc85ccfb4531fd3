// Filling a document template through the document server the way the template output does:
// 50 fields (49 texts and one QR field) over about 100 KB of document XML, placeholders split
// over several runs, a table and ten text boxes kept in both copies. Each field runs the
// thirteen-call find setup and the find loop on the main text, then on every shape; the QR
// field pastes the QR control's 120 x 120 picture from the clipboard. The document is written
// out when the server is released. The yardstick, measured in the same run, is a bare libzip +
// libxml2 pass over the same template (BareOfficeFill.h).
//
//   bench_document_fill

#include "BareOfficeFill.h"
#include "BenchKit.h"
#include "components/ZXingQRCode.h"
#include "kit/OfficeFiles.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"
#include "platform/office/PngEncoding.h"
#include "toolkit/Application.h"
#include "toolkit/Clipboard.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::Variant;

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

// The thirteen calls that set up a search for `placeholder`, each through the server object.
void FindSetup(const Variant& word, const std::string& placeholder) {
    const auto find = [&] { return word.Get("Selection").Get("Find"); };
    word.Get("Options").Set("ReplaceSelection", true);
    find().Call("ClearFormatting");
    find().Set("Text", placeholder);
    find().Get("Replacement").Set("Text", "");
    find().Set("Forward", true);
    find().Set("Wrap", 1);
    find().Set("Format", false);
    find().Set("MatchCase", false);
    find().Set("MatchWholeWord", false);
    find().Set("MatchByte", true);
    find().Set("MatchWildcards", false);
    find().Set("MatchSoundsLike", false);
    find().Set("MatchAllWordForms", false);
}

void ReplaceLoop(const Variant& word, const std::string& value, bool pastePicture) {
    while (word.Get("Selection").Get("Find").Call("Execute").AsBool()) {
        word.Get("Selection").Call("TypeText", {value});
        if (pastePicture) {
            word.Get("Selection").Call("Paste");
        }
    }
}

// One output of the record into the template, as the output tick makes it.
void FillThroughServer(const std::filesystem::path& templateFile) {
    const Variant word =
        platform::ConnectOfficeServer("word.Application", "kwps.Application").server;
    word.Get("Application").Set("Visible", true);
    const Variant doc = word.Get("Documents").Call("Add", {templateFile.string()});
    const std::int64_t shapes = doc.Get("Shapes").Get("Count").AsInteger();
    for (int field = 1; field <= kFields; ++field) {
        const bool qr = field == kQrField;
        const std::string value = qr ? std::string() : ProgramValue(field);
        FindSetup(word, Placeholder(field));
        ReplaceLoop(word, value, qr);
        for (std::int64_t j = 1; j <= shapes; ++j) {
            doc.Get("Shapes").Call("Item", {j}).Call("Select");
            FindSetup(word, Placeholder(field));
            ReplaceLoop(word, value, qr);
            word.Get("Selection").Call("homekey", {}, {{"unit", 6}});
        }
    }
    word.Get("Selection").Call("homekey", {}, {{"unit", 6}});
}

} // namespace

int main() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("qv-bench-document-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::filesystem::path templateFile = kit::WriteDocx(root / "Letter.docx", TemplateBody());

    // The QR control puts its picture on the clipboard; a paste takes it as a PNG, as in the
    // program.
    toolkit::ApplicationScope application;
    TZXingQRCodeLi qrCode(nullptr);
    qrCode.SetCode(platform::ProgramToUtf16(platform::ProgramText("收字〔2016〕12号 1")));
    qrCode.Repaint();
    office::OfficeEnvironment environment;
    environment.outputFolder = [&] { return (root / "Output").string(); };
    environment.clipboardPicture = []() -> std::optional<office::ClipboardPicture> {
        const TBitmap bitmap = Clipboard()->GetBitmap();
        return office::ClipboardPicture{
            office::EncodePng(bitmap.Width(), bitmap.Height(), bitmap.Pixels()), bitmap.Width(),
            bitmap.Height()};
    };
    office::RegisterOfficeServers(platform::OfficeRegistry(), environment);
    platform::SetProgramStarter(
        [](const std::string&, const std::vector<std::string>&) { return true; });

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
    const double fill = bench::BestSeconds(kRunsTimed, [&] { FillThroughServer(templateFile); });

    // Every output: no placeholder left, one picture where the QR field was.
    int bad = 0;
    const auto outputs = kit::FilesIn(root / "Output");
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
    std::printf("fill through the server      %8.4f s  ratio %.2f (target 3)\n", fill, fill / bare);
    std::printf("outputs checked              %zu, with a placeholder left or no QR picture: %d\n",
                outputs.size(), bad);
    std::filesystem::remove_all(root);
    return bad == 0 && outputs.size() == kRunsTimed ? 0 : 1;
}
