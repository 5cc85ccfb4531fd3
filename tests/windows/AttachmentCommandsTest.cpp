// The attachment buttons of the record window on both backends: Load with the bridge's size
// limit, Clear, Out (a copy of the stored file, or a download from the bridge that keeps the
// user's old file when it fails and never touches the user's other files), the previews of
// stored pictures (the bridge's through the cache: an incomplete cache file fetched again, a
// late download ignored, Save dropping the cached preview of a replaced or deleted file, a
// cached file checked against the server within a deadline, a size limit), and the wizard's
// browse button.

#include "components/HttpGetThread.h"
#include "editor/AttachmentDownloads.h"
#include "kit/CaptureServer.h"
#include "kit/ImageFiles.h"
#include "kit/OfficeFiles.h"
#include "platform/DataFolder.h"
#include "store/AttachmentNames.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

namespace windowstest {
namespace {

using editor::kClearButtonPrefix;
using editor::kImagePrefix;
using editor::kLoadButtonPrefix;
using editor::kOutButtonPrefix;
using editor::kValuePrefix;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A 400 x 300 picture: its preview is 180 x 135.
std::string LandscapePng() {
    return kit::MakePng(kit::PatternBitmap(400, 300, 4), kit::PngKind::Rgb);
}

class AttachmentCommandsTest : public RecordWindowFixture {
protected:
    void SetUp() override {
        RecordWindowFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (Bridge()) {
            const bridgetest::BridgeServices services =
                bridgetest::BridgeServices::FromEnvironment();
            m_bridgeFolder = services.files;
            LoginForm->ServerDatabase = services.database;
        }
        LoginForm->DataDir = DataDir();
    }
    void TearDown() override {
        // Downloads still running finish before their folders go.
        EXPECT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(10)));
        Application->ProcessMessages();
    }

    // A register of one attachment field whose records hold these stored file names.
    fixtures::Register OneAttachmentRegister(const std::vector<std::string>& names) {
        std::vector<std::vector<std::string>> records;
        for (const std::string& name : names) {
            records.push_back({name.empty() ? "" : StrToHexStr(name)});
        }
        m_reg = OpenRegister({FieldOf("A", fmAttachment)}, records);
        return m_reg;
    }

    // Where the stored file of record `row` (in ID order) lies, for the stored name `name`:
    // the bridge's web server serves it from beside the script.
    std::filesystem::path StoredPath(std::size_t row, const std::string& name) {
        const std::string id = StoredRecords(m_reg).at(row).at(0);
        const std::string file =
            store::AttachmentFileName(id, StrToHexStr(m_reg.fields[0].name), name);
        if (Bridge()) {
            return m_bridgeFolder / LoginForm->ServerDatabase /
                   store::RecordsTableName(m_reg.table) / file;
        }
        return StorageFolder(m_reg) / file;
    }

    std::string FieldText() { return On<TEdit>(kValuePrefix, 1).Text(); }
    TSize PreviewSize() {
        const TImage& image = On<TImage>(kImagePrefix, 1);
        return {image.Width(), image.Height()};
    }

    // Runs the loop until a box has been shown.
    void RunUntilBox() {
        const std::size_t before = env.prompter.Boxes().size();
        Application->RunUntil([&] { return env.prompter.Boxes().size() > before; });
    }

    // Out of field 1 over `target`, a file the user agrees to replace, with the bridge's
    // download failing.
    void OutOverAnExistingFileFails(const std::filesystem::path& target) {
        env.prompter.ExpectSaveFile(target.string());
        env.prompter.ExpectBox("The file already exists, do you want to overwrite the old file?",
                               IDYES);
        kit::Click(On<TButton>(kOutButtonPrefix, 1));
        env.prompter.ExpectBox("The file output faild.");
        RunUntilBox();
    }

    fixtures::Register m_reg;
    std::filesystem::path m_bridgeFolder;
};

TEST_P(AttachmentCommandsTest, LoadTakesUpToTheBridgesLimitAndShowsAPreview) {
    OneAttachmentRegister({""});
    OpenModify(0);

    const std::string over = MakeFile("over.bin", 8388609);
    env.prompter.ExpectOpenFile(over);
    if (Bridge()) {
        env.prompter.ExpectBox("The file size exceeds the 8MB limit.");
    }
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    if (Bridge()) {
        EXPECT_EQ("Error", env.prompter.LastBox().caption);
        EXPECT_EQ(FormA, env.prompter.LastBox().owner);
        EXPECT_EQ("", FieldText());
    } else {
        EXPECT_EQ(over, FieldText()) << "the local backend has no limit";
    }

    const std::string exact = MakeFile("exact.bin", 8388608);
    env.prompter.ExpectOpenFile(exact);
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    EXPECT_EQ(exact, FieldText());

    const std::string picture = (Root() / "chosen" / "Scan.Png").string();
    WriteFile(picture, LandscapePng());
    env.prompter.ExpectOpenFile(picture);
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    EXPECT_EQ(picture, FieldText());
    EXPECT_EQ(180, PreviewSize().cx);
    EXPECT_EQ(135, PreviewSize().cy);

    // A cancelled dialog changes nothing; a file that is no picture drops the preview.
    env.prompter.ExpectFileDialogCancelled();
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    EXPECT_EQ(picture, FieldText());
    env.prompter.ExpectOpenFile(exact);
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    EXPECT_EQ(1, PreviewSize().cx);
    EXPECT_EQ(1, PreviewSize().cy);
}

TEST_P(AttachmentCommandsTest, ClearEmptiesTheFieldAndItsPreview) {
    OneAttachmentRegister({""});
    OpenModify(0);
    const std::string picture = (Root() / "chosen" / "a.png").string();
    WriteFile(picture, LandscapePng());
    env.prompter.ExpectOpenFile(picture);
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    ASSERT_EQ(180, PreviewSize().cx);

    kit::Click(On<TButton>(kClearButtonPrefix, 1));
    EXPECT_EQ("", FieldText());
    EXPECT_EQ(1, PreviewSize().cx);
    EXPECT_EQ(1, PreviewSize().cy);
    EXPECT_TRUE(On<TImage>(kImagePrefix, 1).Picture()->Bitmap()->Empty());
    // Nothing left for the viewer to open.
    kit::Click(On<TImage>(kImagePrefix, 1));
    EXPECT_TRUE(env.prompter.ModalForms().empty());
}

TEST_P(AttachmentCommandsTest, AStoredPictureIsPreviewedAndOpensTheViewer) {
    OneAttachmentRegister({"Scan.Jpg.png"});
    const std::filesystem::path stored = StoredPath(0, "Scan.Jpg.png");
    WriteFile(stored, LandscapePng());
    OpenModify(0);
    if (Bridge()) {
        // Downloaded from the bridge's web server into the cache, then shown.
        ASSERT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(10)));
        Application->RunUntil([&] { return PreviewSize().cx != 1; });
    }
    EXPECT_EQ(180, PreviewSize().cx);
    EXPECT_EQ(135, PreviewSize().cy);
    if (Bridge()) {
        const std::filesystem::path cached = std::filesystem::path(platform::CacheFolder(
                                                 LoginForm->DataDir, LoginForm->ServerDatabase,
                                                 store::RecordsTableName(m_reg.table))) /
                                             stored.filename();
        EXPECT_TRUE(LandscapePng() == ReadFile(cached));
        EXPECT_FALSE(std::filesystem::exists(cached.string() + ".utt"));
    }

    env.prompter.ExpectModal(
        "ShowImgForm", [](TForm& viewer) { kit::Click(kit::Find<TImage>(viewer, "Image1")); });
    kit::Click(On<TImage>(kImagePrefix, 1));
    EXPECT_EQ(1u, env.prompter.ModalForms().size());
}

TEST_P(AttachmentCommandsTest, TheWizardPreviewsAChosenPictureAndItsBrowseButtonKeepsTheLimit) {
    OneAttachmentRegister({});
    OpenInsert();
    ASSERT_TRUE(FormA->btnLoadfile->Visible());

    const std::string over = MakeFile("over.bin", 8388609);
    env.prompter.ExpectOpenFile(over);
    if (Bridge()) {
        env.prompter.ExpectBox("The file size exceeds the 8MB limit.");
    }
    kit::Click(*FormA->btnLoadfile);
    EXPECT_EQ(Bridge() ? "" : over, FormA->ComboBox2->Text());

    const std::string picture = (Root() / "chosen" / "wide.gif").string();
    WriteFile(picture, kit::MakeGif(kit::PatternBitmap(400, 300, 4)));
    env.prompter.ExpectOpenFile(picture);
    kit::Click(*FormA->btnLoadfile);
    EXPECT_EQ(picture, FormA->ComboBox2->Text());
    // Enter on the browse button adds the field; it does not browse again.
    kit::PressKey(*FormA->btnLoadfile, '\r');
    EXPECT_TRUE(FormA->Button2->Visible()) << "the last field was added: Save shows";
    EXPECT_EQ(180, PreviewSize().cx);
    EXPECT_EQ(135, PreviewSize().cy);
}

// The bridge's previews come through the cache, downloaded from the bridge's web server.
class BridgePreviewTest : public AttachmentCommandsTest {
protected:
    std::filesystem::path CachedPath(const std::filesystem::path& stored) const {
        return std::filesystem::path(platform::CacheFolder(LoginForm->DataDir,
                                                           LoginForm->ServerDatabase,
                                                           store::RecordsTableName(m_reg.table))) /
               stored.filename();
    }
    // Lets every running download end and its end event run.
    void FinishDownloads() {
        ASSERT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(10)));
        Application->ProcessMessages();
    }
    // The preview of record `id`'s "a.png" in field 1 shown afresh, with its download (if
    // any) ended; its width.
    int PreviewAfresh(const std::string& id) {
        TImage& image = On<TImage>(kImagePrefix, 1);
        image.Picture()->Clear();
        image.SetWidth(1);
        image.SetHeight(1);
        FormA->ShowAttachmentPreview(1, "a.png", id);
        FinishDownloads();
        return PreviewSize().cx;
    }
    struct StoredPicture {
        std::filesystem::path stored;
        std::string id;
    };
    // A register of one record whose first attachment is the picture "a.png", stored on the
    // server; the record window open with its preview downloaded.
    StoredPicture OpenRecordWithStoredPicture(const std::vector<std::string>& names) {
        OneAttachmentRegister(names);
        StoredPicture picture{StoredPath(0, "a.png"), StoredRecords(m_reg).at(0).at(0)};
        WriteFile(picture.stored, LandscapePng());
        OpenModify(0);
        FinishDownloads();
        return picture;
    }
};

TEST_P(BridgePreviewTest, ACacheFileLeftIncompleteIsFetchedAgain) {
    const auto [stored, id] = OpenRecordWithStoredPicture({"a.png"});

    // A download that broke off left part of the file and its side file.
    const std::filesystem::path cached = CachedPath(stored);
    WriteFile(cached, LandscapePng().substr(0, 40));
    WriteFile(cached.string() + ".utt", "Thu, 01 Jan 1970 00:00:00 GMT\r\n");
    FormA->ShowAttachmentPreview(1, "a.png", id);
    FinishDownloads();
    EXPECT_EQ(180, PreviewSize().cx);
    EXPECT_TRUE(LandscapePng() == ReadFile(cached)) << "fetched whole again";
    EXPECT_FALSE(std::filesystem::exists(cached.string() + ".utt"));
}

TEST_P(BridgePreviewTest, ADownloadEndingAfterTheWindowMovedOnIsIgnored) {
    const auto [stored, id] = OpenRecordWithStoredPicture({"a.png", "b.txt"});
    std::filesystem::remove(CachedPath(stored));

    // Hidden before its preview arrives: the freed image is not looked for.
    FormA->ShowAttachmentPreview(1, "a.png", id);
    kit::Click(*FormA->Button6);
    FinishDownloads();
    EXPECT_FALSE(Has(kImagePrefix, 1));
    EXPECT_TRUE(LandscapePng() == ReadFile(CachedPath(stored))) << "the cache keeps what came";

    // Shown again for another record: record a's picture must not land on record b's image.
    OpenModify(0);
    FinishDownloads();
    std::filesystem::remove(CachedPath(stored));
    FormA->ShowAttachmentPreview(1, "a.png", id);
    kit::Click(*FormA->Button6);
    OpenModify(1);
    ASSERT_EQ("b.txt", FieldText());
    FinishDownloads();
    EXPECT_EQ(1, PreviewSize().cx);
    EXPECT_EQ(1, PreviewSize().cy);
    EXPECT_FALSE(std::filesystem::exists(CachedPath(stored).string() + ".utt"));
}

TEST_P(BridgePreviewTest, SavingANewOrClearedFileDropsItsCachedPreview) {
    OneAttachmentRegister({"a.png"});
    const std::filesystem::path cached = CachedPath(StoredPath(0, "a.png"));
    WriteFile(cached, "the old picture");
    OpenModify(0);
    FinishDownloads();

    const std::string picture = (Root() / "chosen" / "new.png").string();
    WriteFile(picture, LandscapePng());
    env.prompter.ExpectOpenFile(picture);
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    kit::Click(*FormA->Button2);
    ASSERT_FALSE(FormA->Visible());
    EXPECT_FALSE(std::filesystem::exists(cached)) << "replaced on the server";

    WriteFile(cached, "the new picture");
    OpenModify(0);
    FinishDownloads();
    kit::Click(On<TButton>(kClearButtonPrefix, 1));
    kit::Click(*FormA->Button2);
    ASSERT_FALSE(FormA->Visible());
    EXPECT_FALSE(std::filesystem::exists(cached)) << "deleted on the server";
}

// Record IDs start again after a register is cleared: a cached "<ID>_x_<field>" file may be
// another record's. Before it is shown, the server's file must have its length and date.
TEST_P(BridgePreviewTest, ACachedPreviewIsShownOnlyWhileTheServerHasTheSameFile) {
    const auto [stored, id] = OpenRecordWithStoredPicture({"a.png"});
    const std::string bridgeUrl = LoginForm->PhpSqlUrl;
    const std::filesystem::path cached = CachedPath(stored);
    // Another picture, 100 pixels wide.
    const std::string other = kit::MakePng(kit::PatternBitmap(100, 50, 3), kit::PngKind::Rgb);
    ASSERT_LT(other.size(), LandscapePng().size());

    // A deleted record's picture under the same name: fetched again.
    WriteFile(cached, other);
    EXPECT_EQ(180, PreviewAfresh(id));
    EXPECT_TRUE(LandscapePng() == ReadFile(cached));
    EXPECT_FALSE(std::filesystem::exists(cached.string() + ".utt"));

    const auto serverDate = std::filesystem::last_write_time(cached);
    // Another length under the server's exact date: fetched again.
    WriteFile(cached, other);
    std::filesystem::last_write_time(cached, serverDate);
    EXPECT_EQ(180, PreviewAfresh(id));
    EXPECT_TRUE(LandscapePng() == ReadFile(cached));

    // Length and date as on the server: the cached file is shown as it is, also offline.
    WriteFile(cached, other + std::string(LandscapePng().size() - other.size(), '\0'));
    std::filesystem::last_write_time(cached, serverDate);
    EXPECT_EQ(100, PreviewAfresh(id));
    LoginForm->PhpSqlUrl = "http://127.0.0.1:1/dosql.php";
    EXPECT_EQ(100, PreviewAfresh(id)) << "offline: the cached file is all there is";

    // Uploaded again since (the same length, a later date): fetched again.
    LoginForm->PhpSqlUrl = bridgeUrl;
    std::filesystem::last_write_time(stored, serverDate + std::chrono::hours(1));
    EXPECT_EQ(180, PreviewAfresh(id));
    EXPECT_TRUE(LandscapePng() == ReadFile(cached));

    // Gone from the server: no preview, and the cached file goes.
    std::filesystem::remove(stored);
    EXPECT_EQ(1, PreviewAfresh(id));
    EXPECT_FALSE(std::filesystem::exists(cached));
}

TEST_P(BridgePreviewTest, APreviewThatNeverEndsFailsAtItsLimitAndLeavesNothingInTheCache) {
    OneAttachmentRegister({"a.png"});
    const std::filesystem::path cached = CachedPath(StoredPath(0, "a.png"));
    const std::string id = StoredRecords(m_reg).at(0).at(0);
    OpenModify(0);
    FinishDownloads();

    kit::CaptureServer endless(
        kit::EndlessReply("HTTP/1.1 200 OK\r\nLast-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n"));
    LoginForm->PhpSqlUrl = endless.Url("/dosql.php");
    FormA->ShowAttachmentPreview(1, "a.png", id);
    FinishDownloads();
    EXPECT_EQ(1, PreviewSize().cx);
    EXPECT_FALSE(std::filesystem::exists(cached));
    EXPECT_FALSE(std::filesystem::exists(cached.string() + ".utt"));
}

TEST_P(BridgePreviewTest, APreviewMayBringUpTo16MiB) {
    const auto [stored, id] = OpenRecordWithStoredPicture({"a.png"});
    const std::filesystem::path cached = CachedPath(stored);

    constexpr std::size_t k16MiB = std::size_t{16} << 20;
    for (const std::size_t size : {k16MiB, k16MiB + 1}) {
        SCOPED_TRACE(size);
        // The picture, then bytes a decoder never reads; announced and sent whole.
        const std::string picture =
            LandscapePng() + std::string(size - LandscapePng().size(), '\0');
        kit::CaptureServer server(kit::CaptureServer::Reply(
            "HTTP/1.1 200 OK", picture, "Last-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n"));
        LoginForm->PhpSqlUrl = server.Url("/dosql.php");
        std::filesystem::remove(cached);
        if (size == k16MiB) {
            EXPECT_EQ(180, PreviewAfresh(id));
            EXPECT_EQ(size, std::filesystem::file_size(cached));
        } else {
            EXPECT_EQ(1, PreviewAfresh(id));
            EXPECT_FALSE(std::filesystem::exists(cached));
        }
        EXPECT_FALSE(std::filesystem::exists(cached.string() + ".utt"));
    }
}

// The server is asked whether a cached preview is still its file before the cached file is
// shown; that asking holds the window, so it has a deadline of its own.
TEST_P(BridgePreviewTest, AServerThatCannotTellInTimeLeavesTheCachedPreviewShown) {
    const auto [stored, id] = OpenRecordWithStoredPicture({"a.png"});
    const std::filesystem::path cached = CachedPath(stored);
    // Sends a header line of more than 1 KiB every 4.5 s: never too slow for the connection,
    // yet it would take minutes to end its head.
    kit::CaptureServer slow([](const std::string&, const kit::CaptureServer::Peer& peer) {
        peer.Send("HTTP/1.1 200 OK\r\n");
        for (int line = 0; line < 3; ++line) {
            peer.Pause(std::chrono::milliseconds(4500));
            peer.Send("X-Padding-" + std::to_string(line) + ": " + std::string(1100, 'p') + "\r\n");
        }
        peer.Send("Content-Length: 1\r\n\r\n");
    });
    LoginForm->PhpSqlUrl = slow.Url("/dosql.php");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(180, PreviewAfresh(id)) << "the cached file, shown as it is";
    const auto held = std::chrono::steady_clock::now() - start;
    EXPECT_LT(held, std::chrono::milliseconds(4500));
    EXPECT_GE(held, std::chrono::seconds(2)) << "the server had a fair chance to answer";
    EXPECT_TRUE(LandscapePng() == ReadFile(cached));
}

TEST_P(BridgePreviewTest, AServerThatNamesNeitherLengthNorDateSendsThePictureAgain) {
    const auto [stored, id] = OpenRecordWithStoredPicture({"a.png"});
    const std::filesystem::path cached = CachedPath(stored);
    // The cached file: another picture, 100 pixels wide.
    WriteFile(cached, kit::MakePng(kit::PatternBitmap(100, 50, 3), kit::PngKind::Rgb));
    kit::CaptureServer server([](const std::string& request) {
        if (request.rfind("HEAD ", 0) == 0) {
            return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        }
        return kit::CaptureServer::Reply("HTTP/1.1 200 OK", LandscapePng(),
                                         "Last-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n");
    });
    LoginForm->PhpSqlUrl = server.Url("/dosql.php");
    EXPECT_EQ(180, PreviewAfresh(id));
    EXPECT_TRUE(LandscapePng() == ReadFile(cached));
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(0u, requests[1].rfind("GET ", 0));
}

INSTANTIATE_TEST_SUITE_P(Bridge, BridgePreviewTest, ::testing::Values(Backend::Bridge),
                         BackendName);

TEST_P(AttachmentCommandsTest, OutWritesTheStoredFileWhereTheUserSays) {
    OneAttachmentRegister({"scan.jpg"});
    WriteFile(StoredPath(0, "scan.jpg"), "stored bytes");
    OpenModify(0);

    // Typed without an extension: the stored file's is added.
    const std::filesystem::path typed = Root() / "out" / "copy";
    std::filesystem::create_directories(typed.parent_path());
    env.prompter.ExpectSaveFile(typed.string());
    if (Bridge()) {
        kit::Click(On<TButton>(kOutButtonPrefix, 1));
        env.prompter.ExpectBox("The file " + typed.string() + ".jpg output successfully.");
        RunUntilBox();
    } else {
        env.prompter.ExpectBox("Export succeeded!");
        kit::Click(On<TButton>(kOutButtonPrefix, 1));
    }
    EXPECT_EQ("Save to", env.prompter.FileDialogs().back().request.title);
    EXPECT_EQ("stored bytes", ReadFile(typed.string() + ".jpg"));
    EXPECT_FALSE(std::filesystem::exists(typed.string() + ".jpg.download"));

    // An existing file is kept when the user answers No.
    WriteFile(typed.string() + ".JPG", "old");
    env.prompter.ExpectSaveFile(typed.string() + ".JPG");
    env.prompter.ExpectBox("The file already exists, do you want to overwrite the old file?", IDNO);
    kit::Click(On<TButton>(kOutButtonPrefix, 1));
    EXPECT_EQ("Confirm overwrite", env.prompter.LastBox().caption);
    EXPECT_EQ("old", ReadFile(typed.string() + ".JPG"));
}

TEST_P(AttachmentCommandsTest, OutOfAMissingStoredFileKeepsTheOldTarget) {
    OneAttachmentRegister({"gone.txt"});
    OpenModify(0);
    const std::filesystem::path target = Root() / "out" / "keep.txt";
    WriteFile(target, "the user's old file");

    env.prompter.ExpectSaveFile(target.string());
    env.prompter.ExpectBox("The file already exists, do you want to overwrite the old file?",
                           IDYES);
    if (Bridge()) {
        kit::Click(On<TButton>(kOutButtonPrefix, 1));
        env.prompter.ExpectBox("The file output faild.");
        RunUntilBox();
    } else {
        env.prompter.ExpectBox("The database file does not exist, export failed.");
        kit::Click(On<TButton>(kOutButtonPrefix, 1));
    }
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
    EXPECT_EQ("the user's old file", ReadFile(target));
    EXPECT_EQ((std::vector<std::filesystem::path>{target}), kit::FilesIn(target.parent_path()));
}

TEST_P(BridgePreviewTest, OutOfAFileOverItsLimitFailsAndKeepsTheUsersFile) {
    OneAttachmentRegister({"big.iso"});
    OpenModify(0);
    // It sends what it announces: one byte over the limit.
    kit::CaptureServer announcing([](const std::string&, const kit::CaptureServer::Peer& peer) {
        peer.Send("HTTP/1.1 200 OK\r\nLast-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n"
                  "Content-Length: " +
                  std::to_string(editor::kFileDownloadLimit + 1) + "\r\n\r\nb");
        const std::string piece(1 << 20, 'b');
        for (std::uint64_t sent = 1; sent <= editor::kFileDownloadLimit; sent += piece.size()) {
            peer.Send(piece);
        }
    });
    LoginForm->PhpSqlUrl = announcing.Url("/dosql.php");
    const std::filesystem::path target = Root() / "out" / "keep.iso";
    WriteFile(target, "the user's old file");

    OutOverAnExistingFileFails(target);
    EXPECT_EQ("the user's old file", ReadFile(target));
    EXPECT_EQ((std::vector<std::filesystem::path>{target}), kit::FilesIn(target.parent_path()));
}

// A write-out is fetched under a name of its own beside the target: a file of the user's
// named like the target with a further extension is never written, taken over or removed.
TEST_P(BridgePreviewTest, OutLeavesTheUsersFilesBesideTheTargetAlone) {
    OneAttachmentRegister({"scan.jpg", "gone.jpg"});
    WriteFile(StoredPath(0, "scan.jpg"), "stored bytes");
    const std::filesystem::path folder = Root() / "out";
    const std::filesystem::path target = folder / "copy.jpg";
    const std::vector<std::filesystem::path> usersFiles = {folder / "copy.jpg.download",
                                                           folder / "copy.jpg.download.utt"};
    for (const std::filesystem::path& file : usersFiles) {
        WriteFile(file, "the user's own " + file.filename().string());
    }
    OpenModify(0);
    FinishDownloads();

    env.prompter.ExpectSaveFile(target.string());
    kit::Click(On<TButton>(kOutButtonPrefix, 1));
    env.prompter.ExpectBox("The file " + target.string() + " output successfully.");
    RunUntilBox();
    EXPECT_EQ("stored bytes", ReadFile(target));

    // A failed write-out: the target and the user's files as they were.
    kit::Click(*FormA->Button6);
    OpenModify(1);
    OutOverAnExistingFileFails(target);
    EXPECT_EQ("stored bytes", ReadFile(target));

    for (const std::filesystem::path& file : usersFiles) {
        EXPECT_EQ("the user's own " + file.filename().string(), ReadFile(file));
    }
    std::vector<std::filesystem::path> expected = usersFiles;
    expected.push_back(target);
    std::sort(expected.begin(), expected.end());
    std::vector<std::filesystem::path> found = kit::FilesIn(folder);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found) << "nothing of the program's own left beside them";
}

TEST_P(AttachmentCommandsTest, OutOfAFileNotSavedYetDoesNothing) {
    OneAttachmentRegister({""});
    OpenModify(0);
    env.prompter.ExpectOpenFile(MakeFile("fresh.txt"));
    kit::Click(On<TButton>(kLoadButtonPrefix, 1));
    kit::Click(On<TButton>(kOutButtonPrefix, 1));
    EXPECT_EQ(1u, env.prompter.FileDialogs().size()) << "only Load's dialog";
}

INSTANTIATE_TEST_SUITE_P(Backends, AttachmentCommandsTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

} // namespace
} // namespace windowstest
