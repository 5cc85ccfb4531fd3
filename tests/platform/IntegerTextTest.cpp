#include "platform/IntegerText.h"

#include "platform/ErrorCheck.h"

#include <gtest/gtest.h>

TEST(IntegerText, ReadsDecimalAndHexadecimalForms) {
    const std::pair<const char*, int> valid[] = {
        {"123", 123},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1f", 31},
        {"X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : valid) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StrToInt(text), value);
    }
}

TEST(IntegerText, RefusesAnythingElseWithTheFrameworkMessage) {
    const char* invalid[] = {"",    " ",          "12 ",
                             "1a",  "2147483648", "-2147483649",
                             "$",   "0x",         "$100000000",
                             "--1", "$-1",        "1 2",
                             "\t1", "$6G",        "99999999999999999999999"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        ExpectConvertError([&] { StrToInt(text); },
                           std::string("'") + text + "' is not a valid integer value");
        EXPECT_EQ(StrToIntDef(text, -5), -5);
    }
}
