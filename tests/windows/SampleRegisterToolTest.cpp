// The sample register tool as a new user runs it: a register with an attachment field, which the
// record window shows with its Load, Out and Clear buttons.

#include "editor/CanvasFields.h"
#include "windows/RecordWindowFixture.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace windowstest {
namespace {

using editor::kClearButtonPrefix;
using editor::kLoadButtonPrefix;
using editor::kOutButtonPrefix;
using editor::kValuePrefix;

class SampleRegisterToolTest : public RecordWindowFixture {
protected:
    // The tool's exit status for these arguments, written into the window's own database.
    int RunTool(const std::string& arguments) const {
        const std::string target =
            Bridge()
                ? "--bridge '" + BridgeUrl() + "'"
                : "--data '" + std::filesystem::path(main->DbPath).parent_path().string() + "'";
        const int status = std::system(
            (std::string(QV_SAMPLE_REGISTER_TOOL) + " " + target + " " + arguments).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_P(SampleRegisterToolTest, AddsAnEmptyAttachmentFieldTheRecordWindowOffersFilesFor) {
    const std::string table = kit::UniqueTable("Sample");
    // It records the register as the Administrator's last one: the fixture holds the shared
    // database for the test.
    ASSERT_EQ(0, RunTool("--table " + table + " --records 2 --fields 3 --attachment"));
    Open(table);
    ASSERT_EQ(4, main->FieldCount);
    EXPECT_EQ(fmAttachment, main->FieldModels[3]);
    const auto records = StoredRecords(fixtures::SampleRegister(table, "", 3, true));
    ASSERT_EQ(2u, records.size());
    for (const auto& record : records) {
        EXPECT_EQ("", record.back()) << "no record holds a file yet";
    }

    OpenModify(0);
    EXPECT_EQ("", On<TEdit>(kValuePrefix, 4).Text());
    EXPECT_TRUE(On<TEdit>(kValuePrefix, 4).ReadOnly());
    for (std::string_view button : {kLoadButtonPrefix, kOutButtonPrefix, kClearButtonPrefix}) {
        EXPECT_TRUE(Has(button, 4)) << button;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SampleRegisterToolTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

} // namespace
} // namespace windowstest
