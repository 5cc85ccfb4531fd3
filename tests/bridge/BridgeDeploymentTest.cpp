// The bridge and its web server as an administrator sets them up: what is served from the
// bridge's folder, how large an upload may be, and a store kept on another disk.

#include "BridgeServices.h"
#include "kit/Files.h"
#include "platform/HttpError.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;
using bridgetest::BridgeFiles;
using bridgetest::Fetch;

// The status of a refused call of the bridge, 0 when it was accepted.
template <class Call> int RefusedStatus(Call call) {
    try {
        call();
    } catch (const platform::EHttpStatusError& e) {
        return e.Status();
    }
    return 0;
}

class BridgeDeployment : public BridgeFiles {
protected:
    // The address of a file in the bridge's folder.
    std::string SiteUrl(const std::string& path) const {
        const std::string& url = m_services.url;
        return url.substr(0, url.rfind('/') + 1) + path;
    }
    fs::path Site() const { return m_services.files; }
};

// Neither the bridge's configuration nor a web server's configuration left in its folder is
// handed out: they name the database's password, paths and sockets.
TEST_F(BridgeDeployment, ConfigurationFilesAreNotServed) {
    const std::string conf = kit::UniqueTable("site") + ".conf";
    kit::WriteFileBytes(Site() / conf, "server.port = 8080\n");
    for (const std::string& name : {std::string("dosql.config.php"), conf}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Fetch(SiteUrl(name)).status, 403);
    }
}

// A link put into the store by other means never makes the web server hand out a file from
// outside it, whether the link is a stored file or a table's folder.
TEST_F(BridgeDeployment, LinksInTheStoreAreNotServed) {
    const fs::path outside = m_local.Write("outside/1_x_41.txt", "outside");
    BridgeUploadFile(m_services.url, "1_x_41.txt", m_table, LocalFile("a.txt", "stored"));
    ASSERT_EQ(Fetch(FileUrl(m_table, "1_x_41.txt")).body, "stored");

    fs::create_symlink(outside, StoredPath(m_table, "2_x_41.txt"));
    const std::string linkedTable = kit::UniqueTable("Linked") + "_database";
    const fs::path linkedFolder = fs::path(m_services.files) / m_services.database / linkedTable;
    fs::create_directory_symlink(outside.parent_path(), linkedFolder);
    for (const std::string& url :
         {FileUrl(m_table, "2_x_41.txt"), FileUrl(linkedTable, "1_x_41.txt")}) {
        SCOPED_TRACE(url);
        const bridgetest::Fetched fetched = Fetch(url);
        EXPECT_EQ(fetched.status, 403);
        EXPECT_EQ(fetched.body.find("outside"), std::string::npos);
    }
}

// The bridge bounds an upload itself: the client's limit passes, one byte over the bridge's
// own limit is refused before anything is stored.
TEST_F(BridgeDeployment, AnUploadOverTheLimitIsRefusedBeforeAnythingIsStored) {
    constexpr std::uint64_t kDefaultLimit = 9 * 1024 * 1024;
    const std::string over = LocalFile("over.bin", std::string(kDefaultLimit + 1, 'o'));
    EXPECT_EQ(RefusedStatus([&] { BridgeUploadFile(m_services.url, "1_x_41.bin", m_table, over); }),
              413);
    EXPECT_FALSE(fs::exists(StoredPath(m_table, ""))) << "not even the table's folder is made";

    struct Accepted {
        const char* name;
        std::uint64_t size;
    };
    const Accepted cases[] = {{"the program's limit", store::kBridgeAttachmentLimit},
                              {"the bridge's limit", kDefaultLimit}};
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = LocalFile("file.bin", std::string(c.size, 'a'));
        BridgeUploadFile(m_services.url, "2_x_41.bin", m_table, file);
        EXPECT_EQ(fs::file_size(StoredPath(m_table, "2_x_41.bin")), c.size);
    }
    // Refused over a stored file: the stored file stays, and no part of the upload is left.
    EXPECT_EQ(RefusedStatus([&] { BridgeUploadFile(m_services.url, "2_x_41.bin", m_table, over); }),
              413);
    EXPECT_EQ(fs::file_size(StoredPath(m_table, "2_x_41.bin")), kDefaultLimit);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(StoredPath(m_table, "")), fs::directory_iterator()),
        1);
}

// A storage folder that is itself a link (the store moved to another disk) is used; links
// below it are still refused.
TEST_F(BridgeDeployment, AStorageFolderThatIsALinkIsUsed) {
    // A second bridge of the same database in a folder of its own, whose storage folder is a
    // link to a folder elsewhere.
    const std::string folder = kit::UniqueTable("moved");
    fs::create_directory(Site() / folder);
    fs::copy_file(Site() / "dosql.php", Site() / folder / "dosql.php");
    fs::copy_file(Site() / "dosql.config.php", Site() / folder / "dosql.config.php");
    const fs::path disk = m_local.Path() / "disk";
    fs::create_directory(disk);
    fs::create_directory_symlink(disk, Site() / folder / m_services.database);
    const std::string url =
        SiteUrl(folder + "/" + m_services.url.substr(m_services.url.rfind('/') + 1));

    BridgeUploadFile(url, "1_x_41.txt", m_table, LocalFile("a.txt", "stored"));
    EXPECT_EQ(kit::ReadFileBytes(disk / m_table / "1_x_41.txt"), "stored");
    BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt", m_table + "/2_x_41.txt");
    EXPECT_EQ(kit::ReadFileBytes(disk / m_table / "2_x_41.txt"), "stored");
    BridgeDeleteFile(url, actDeleteFile, m_table, "1");
    EXPECT_FALSE(fs::exists(disk / m_table / "1_x_41.txt"));
    EXPECT_TRUE(fs::exists(disk / m_table / "2_x_41.txt"));

    const std::string linkedTable = kit::UniqueTable("Linked") + "_database";
    fs::create_directory_symlink(m_local.Path(), disk / linkedTable);
    EXPECT_EQ(RefusedStatus([&] {
                  BridgeUploadFile(url, "1_x_41.txt", linkedTable, LocalFile("b.txt", "b"));
              }),
              400);
    EXPECT_FALSE(fs::exists(m_local.Path() / "1_x_41.txt"));
}

} // namespace
