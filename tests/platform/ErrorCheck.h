#pragma once

#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <string>

// Expects `call` to raise `Error` with exactly `message`.
template <typename Error, typename Call>
void ExpectErrorMessage(Call&& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error; expected " << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

template <typename Call> void ExpectConvertError(Call&& call, const std::string& message) {
    ExpectErrorMessage<EConvertError>(call, message);
}
