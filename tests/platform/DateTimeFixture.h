#pragma once

// Pins the wall clock and puts the process-wide date and time settings back to their defaults
// around each test, so that tests neither see the real date nor what an earlier test set.

#include "platform/DateTime.h"

#include <gtest/gtest.h>

class DateTimeFixture : public ::testing::Test {
protected:
    // 2025-06-15 10:30, a Sunday.
    static TDateTime FixedNow() { return EncodeDate(2025, 6, 15) + EncodeTime(10, 30, 0, 0); }

    void SetUp() override {
        platform::ResetFormatSettings();
        m_previousClock = platform::SetWallClock([] { return FixedNow(); });
    }
    void TearDown() override {
        platform::SetWallClock(std::move(m_previousClock));
        platform::ResetFormatSettings();
    }

private:
    platform::WallClock m_previousClock;
};
