#pragma once

// The statements of user administration beyond those the login shares (store/Schema.h): the
// name-in-use test, the password change and the rights table dropped with its user. userHex is
// the user name in HexText form.

#include <string>
#include <string_view>

namespace store {

// The longest user name, in bytes of program text, whose rights table name MySQL still takes
// (64 characters: "ZDatabase_User_" and two digits per byte).
inline constexpr std::size_t kMaxUserNameBytes = 24;

// Bridge dialect: the rows of a user name (their `id` alone).
std::string SelectUserIdSql(std::string_view userHex);
// Same text in both dialects.
std::string UpdatePasswordSql(std::string_view userHex, std::string_view passwordDigest);
// Bridge dialect, when its user is deleted: the rights table, if any, without a closing semicolon.
std::string DropDeletedUserRightsSql(std::string_view userHex);

} // namespace store
