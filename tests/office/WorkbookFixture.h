#pragma once

// A registry holding only this program's office servers, writing into a temporary output
// folder, with the program starter recording what would have been opened.

#include "kit/OfficeFiles.h"
#include "platform/Automation.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"
#include "platform/office/OfficeServers.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

class OfficeServerTest : public ::testing::Test {
protected:
    OfficeServerTest() : m_saved(std::exchange(platform::OfficeRegistry(), {})) {
        office::RegisterOfficeServers(platform::OfficeRegistry(),
                                      [this] { return temp / "Output"; });
        m_starter = platform::SetProgramStarter(
            [this](const std::string& program, const std::vector<std::string>& args) {
                started.push_back(program + " " + (args.empty() ? "" : args.front()));
                return true;
            });
    }
    ~OfficeServerTest() override {
        platform::SetProgramStarter(m_starter);
        platform::OfficeRegistry() = std::move(m_saved);
    }

    // The one file the servers left in the output folder.
    std::filesystem::path OnlyOutput() const {
        const auto files = kit::FilesIn(temp.Path() / "Output");
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    TempFolder temp;
    std::vector<std::string> started;

private:
    platform::ServerRegistry m_saved;
    platform::ProgramStarter m_starter;
};
