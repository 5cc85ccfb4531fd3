#pragma once

#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <string>

// Expects `call` to raise the framework's conversion error with exactly `message`.
template <typename Call> void ExpectConvertError(Call&& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error; expected " << message;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}
