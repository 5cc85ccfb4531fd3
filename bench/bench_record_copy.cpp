// Copying a record into another register through the bridge of the test services, against the
// same requests sent bare through the HTTP client, measured in the same run:
//  - two attachments of 8 MB chosen in the copy form: OK (the INSERT, two uploads, then the
//    reload of the shown register) against the INSERT and the two uploads alone (target:
//    within 1.3x); with the peak resident memory the copy adds, against the file's size;
//  - the two stored 8 MB files taken over: OK (the INSERT, two copies on the server, the
//    reload) against the INSERT and the two copy requests alone.
// Each ratio is also given without the reload, which the yardstick does not do.
//
//   scripts/services-start.sh /tmp/svc && source /tmp/svc/env && bench_record_copy

#include "BenchKit.h"
#include "platform/FileContents.h"
#include "platform/HttpClient.h"
#include "platform/HttpForm.h"
#include "store/Bridge.h"
#include "store/BridgeQueryReply.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordInsertSql.h"
#include "store/Schema.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 8 * 1024 * 1024;

// One bridge request sent with the HTTP client alone, with the bridge client's header lines.
std::string BarePost(const std::string& url, std::vector<platform::HttpHeader> headers,
                     std::string contentType, std::string body) {
    const platform::HttpAddress address = platform::ParseHttpAddress(url);
    platform::HttpRequest request;
    request.method = "POST";
    request.headers = {{"Connection", "keep-alive"},
                       {"Content-Type", std::move(contentType)},
                       {"Content-Length", std::to_string(body.size())}};
    request.headers.insert(request.headers.end(), headers.begin(), headers.end());
    request.headers.push_back({"Host", address.HostHeader()});
    request.body = std::move(body);
    platform::HttpReply reply = platform::HttpSend(address, request);
    return reply.ReadAll();
}

std::string BareForm(const std::string& url, const std::string& dbtable, std::string_view action,
                     const std::vector<std::string>& lines) {
    return BarePost(url, {{"dbtable", dbtable}, {"action", std::string(action)}},
                    "application/x-www-form-urlencoded", platform::EncodeFormBody(lines));
}

std::string BareUpload(const std::string& url, const std::string& dbtable,
                       const std::string& remoteName, const std::string& localPath) {
    return BarePost(
        url, {{"Filename", remoteName}, {"dbtable", dbtable}, {"action", std::string(actUpload)}},
        "", platform::ReadWholeFile(localPath));
}

void WriteFile(const std::filesystem::path& path, char fill) {
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 20, fill);
    for (std::size_t written = 0; written < kFileSize; written += block.size()) {
        out << block;
    }
}

// The copy form of the shown record for `target`, as choosing it in the output menu builds it;
// with `chosen` files in its two attachment fields, else with the stored files taken over.
void BuildCopyForm(const std::string& target, const std::vector<std::string>& chosen) {
    mainForm->ListView1->Items()->Item(0)->SetSelected(true);
    TMenuItem item(nullptr);
    item.SetName(target);
    FormA->SubmitItemClick(&item);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        auto* edit =
            dynamic_cast<TEdit*>(dy96Form->FindComponent("zdedit" + std::to_string(i + 2)));
        edit->SetText(chosen[i]);
    }
}

std::size_t RecordCount(const std::string& url, const std::string& table) {
    BridgeQueryReply reply;
    reply.Load(BridgeExecSql(url, actQuery, store::RecordsTableName(table),
                             "SELECT `ID` FROM " + store::RecordsTableName(table)));
    return reply.RowCount();
}

} // namespace

int main() {
    const char* bridgeUrl = std::getenv("QV_BRIDGE_URL");
    const char* bridgeFiles = std::getenv("QV_BRIDGE_FILES");
    const char* bridgeDatabase = std::getenv("QV_BRIDGE_DATABASE");
    if (bridgeUrl == nullptr || bridgeFiles == nullptr || bridgeDatabase == nullptr) {
        std::fprintf(stderr, "Start the test services (scripts/services-start.sh <dir>) and "
                             "source <dir>/env first.\n");
        return 2;
    }
    const std::string url = bridgeUrl;
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("qv-bench-copy-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    int status = 0;
    {
        bench::MainWindowBench window("record-copy");
        FormA->Timer2->SetEnabled(false);
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = url;
        fixtures::BridgeSink sink(url);
        sink.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));

        const std::string suffix = std::to_string(::getpid());
        const std::vector<fixtures::Field> fields{
            {"T", fmText}, {"A", fmAttachment}, {"B", fmAttachment}};
        const fixtures::Register source{"CopySrc" + suffix, "Copy source", "", fields};
        const fixtures::Register target{"CopyDst" + suffix, "Copy target", "", fields};
        fixtures::CreateRegister(sink, source);
        fixtures::CreateRegister(sink, target);
        fixtures::InsertRecords(sink, source,
                                {{StrToHexStr("x"), StrToHexStr("a.bin"), StrToHexStr("b.bin")}});
        TmainForm& main = window.Main();
        main.CurTable = source.table;
        main.OpenTROV(main.CurTable);
        main.ListView1->Items()->Item(0)->SetSelected(true);
        const std::string sourceId(main.ListView1->Items()->Item(0)->SubItems()->Strings(3));

        const std::vector<std::string> files{(root / "a.bin").string(), (root / "b.bin").string()};
        WriteFile(files[0], 'a');
        WriteFile(files[1], 'b');
        const std::string sourceRecords = store::RecordsTableName(source.table);
        const std::string targetRecords = store::RecordsTableName(target.table);
        // The shown record's stored files, for the copy that takes them over.
        BridgeUploadFile(url, sourceId + "_x_" + StrToHexStr("A") + ".bin", sourceRecords,
                         files[0]);
        BridgeUploadFile(url, sourceId + "_x_" + StrToHexStr("B") + ".bin", sourceRecords,
                         files[1]);

        const std::vector<std::string> names{StrToHexStr("T"), StrToHexStr("A"), StrToHexStr("B")};
        const std::vector<std::string> values{StrToHexStr("x"), StrToHexStr("a.bin"),
                                              StrToHexStr("b.bin")};
        const std::string insert = store::InsertCopiedRecordSql(target.table, names, values);
        constexpr int kRuns = 7;

        // Chosen files: uploads. The peak memory of each side is measured from a trimmed heap,
        // so a buffer freed earlier but kept by the allocator does not hide the new one.
        const auto peakOf = [](const std::function<void()>& runs) {
            malloc_trim(0);
            const std::size_t resident = bench::ResidentBytes();
            bench::ResetPeakResident();
            runs();
            return bench::PeakResidentBytes() - resident;
        };
        double copyUploads = 0;
        const std::size_t copyPeak = peakOf([&] {
            copyUploads = bench::BestSeconds(
                kRuns, [] { FormA->BitBtn2->Click(); },
                [&] { BuildCopyForm(target.table, files); });
        });
        double bareUploads = 0;
        const std::size_t barePeak = peakOf([&] {
            bareUploads = bench::BestSeconds(kRuns, [&] {
                BareForm(url, targetRecords, actExec, {"sql=" + insert});
                BareUpload(url, targetRecords, "bare_x_41.bin", files[0]);
                BareUpload(url, targetRecords, "bare_x_42.bin", files[1]);
            });
        });
        const double reload = bench::BestSeconds(kRuns, [&] { main.OpenTROV(main.CurTable); });

        // Stored files taken over: copies on the server.
        const double copyStored = bench::BestSeconds(
            kRuns, [] { FormA->BitBtn2->Click(); }, [&] { BuildCopyForm(target.table, {}); });
        const double bareStored = bench::BestSeconds(kRuns, [&] {
            BareForm(url, targetRecords, actExec, {"sql=" + insert});
            for (const char* field : {"A", "B"}) {
                const std::string name = "_x_" + StrToHexStr(field) + ".bin";
                BareForm(url, targetRecords, actCopyFile,
                         {"Fromfile=" + sourceRecords + "/" + sourceId + name,
                          "Tofile=" + targetRecords + "/copied" + name});
            }
        });

        std::printf("two 8 MB files chosen: INSERT + 2 uploads bare %8.2f ms, copy %8.2f ms  "
                    "ratio %.2f (target 1.3); without the reload %.2f\n",
                    bareUploads * 1e3, copyUploads * 1e3, copyUploads / bareUploads,
                    (copyUploads - reload) / bareUploads);
        const auto megabytes = [](std::size_t bytes) {
            return static_cast<double>(bytes) / (1 << 20);
        };
        std::printf("two 8 MB files chosen: peak extra resident memory bare %.1f MB, copy %.1f MB "
                    "= %.2f x one file\n",
                    megabytes(barePeak), megabytes(copyPeak), megabytes(copyPeak) / 8.0);
        std::printf("two stored files: INSERT + 2 server copies bare %8.2f ms, copy %8.2f ms  "
                    "ratio %.2f; without the reload %.2f (reload %.2f ms)\n",
                    bareStored * 1e3, copyStored * 1e3, copyStored / bareStored,
                    (copyStored - reload) / bareStored, reload * 1e3);

        // Every OK inserted its record and stored both files, without a box.
        const std::size_t records = RecordCount(url, target.table);
        std::size_t stored = 0;
        const std::filesystem::path folder =
            std::filesystem::path(bridgeFiles) / bridgeDatabase / targetRecords;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            stored += entry.file_size() == kFileSize ? 1u : 0u;
        }
        // Each bare run adds a record; its files are overwritten under fixed names.
        const std::size_t copies = 2 * kRuns;
        if (window.prompter.boxes != 0 || records != 2 * copies || stored != 2 * copies + 4) {
            std::fprintf(stderr, "the copies ended wrong: %d boxes, %zu records, %zu files\n",
                         window.prompter.boxes, records, stored);
            status = 1;
        }
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(std::filesystem::path(bridgeFiles) / bridgeDatabase /
                                    sourceRecords);
    }
    std::filesystem::remove_all(root);
    return status;
}
