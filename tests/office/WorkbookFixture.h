#pragma once

// The office servers on a temporary output folder, the program starter recording.

#include "kit/Files.h"
#include "kit/OfficeFiles.h"

#include <gtest/gtest.h>

class OfficeServerTest : public ::testing::Test {
protected:
    // The one file the servers left in the output folder.
    std::filesystem::path OnlyOutput() const {
        const auto files = kit::FilesIn(servers.OutputFolder());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    kit::TempFolder temp;
    kit::OfficeServersScope servers{temp.Path() / "Output"};
    const std::vector<std::string>& started = servers.Started();
};
