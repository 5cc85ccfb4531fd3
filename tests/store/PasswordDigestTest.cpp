#include "store/PasswordDigest.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(PasswordDigest, LowerCaseMd5OfTheProgramTextBytes) {
    EXPECT_EQ(PasswordDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PasswordDigest("604173"), "0e12c7a75b554eb1d70434da3d24bf54");
    // The digest is of the GBK bytes as typed, not of their UTF-8 form.
    EXPECT_EQ(PasswordDigest(platform::ProgramText("密码")), "d2293e30f0c964c5f6242486aa8a483c");
}
