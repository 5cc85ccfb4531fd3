#pragma once

#include <string>
#include <string_view>

// MD5 of the password's bytes as typed (program text, no terminator, no salt), written as 32
// lower-case hexadecimal digits. Digests are compared as exact strings.
std::string PasswordDigest(std::string_view password);
