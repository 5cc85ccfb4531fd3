#pragma once

// A THTTPGet test: a fresh Application, a temporary folder for targets, and a component whose
// events are recorded; RunToEnd runs the message loop until the transfer's end event.

#include "components/HttpGet.h"
#include "components/HttpGetThread.h"
#include "kit/Environment.h"
#include "kit/Files.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace downloadtest {

struct Outcome {
    enum class Kind { None, File, String, Error };
    Kind kind = Kind::None;
    std::string fileName;
    std::int64_t fileSize = -1;
    std::string text;
    int tag = 0;
    TObject* sender = nullptr;
    struct Progress {
        std::int64_t total;
        std::int64_t readed;
    };
    std::vector<Progress> progress;
    bool offWindowThread = false; // an event ran on another thread
};

class DownloadTest : public kit::ToolkitTest {
protected:
    void TearDown() override {
        m_get.reset();
        EXPECT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(10)));
    }

    std::filesystem::path Target(const std::string& name = "target.bin") const {
        return m_dir.Path() / name;
    }
    std::filesystem::path SideFile(const std::string& name = "target.bin") const {
        return m_dir.Path() / (name + ".utt");
    }

    // A component fetching `url` into the target, with every event recorded in m_outcome.
    THTTPGet& Make(const std::string& url, const std::string& name = "target.bin") {
        m_get = std::make_unique<THTTPGet>(nullptr);
        m_get->URL = url;
        m_get->FileName = Target(name).string();
        m_get->mtag = 41;
        auto onWindowThread = [this] {
            if (std::this_thread::get_id() != m_windowThread)
                m_outcome.offWindowThread = true;
        };
        m_get->OnProgress = [this, onWindowThread](TObject*, std::int64_t total,
                                                   std::int64_t readed, int) {
            onWindowThread();
            m_outcome.progress.push_back({total, readed});
        };
        m_get->OnDoneFile = [this, onWindowThread](TObject* sender, const std::string& file,
                                                   std::int64_t size, int tag) {
            onWindowThread();
            m_outcome.kind = Outcome::Kind::File;
            m_outcome.fileName = file;
            m_outcome.fileSize = size;
            m_outcome.tag = tag;
            m_outcome.sender = sender;
        };
        m_get->OnDoneString = [this, onWindowThread](TObject* sender, const std::string& text,
                                                     int tag) {
            onWindowThread();
            m_outcome.kind = Outcome::Kind::String;
            m_outcome.text = text;
            m_outcome.tag = tag;
            m_outcome.sender = sender;
        };
        m_get->OnError = [this, onWindowThread](TObject* sender) {
            onWindowThread();
            m_outcome.kind = Outcome::Kind::Error;
            m_outcome.sender = sender;
        };
        return *m_get;
    }

    // Runs the loop until the end event; fails the test when none comes.
    const Outcome& RunToEnd() {
        Application->RunUntil([this] { return m_outcome.kind != Outcome::Kind::None; });
        return m_outcome;
    }
    const Outcome& GetFileToEnd(const std::string& url) {
        Make(url).GetFile();
        return RunToEnd();
    }

    kit::TempFolder m_dir;
    std::unique_ptr<THTTPGet> m_get;
    Outcome m_outcome;
    std::thread::id m_windowThread = std::this_thread::get_id();
};

} // namespace downloadtest
