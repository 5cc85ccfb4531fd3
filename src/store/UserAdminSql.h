#pragma once

// The statements of user administration beyond those the login shares (store/Schema.h): the
// name-in-use test, the password change and the rights table dropped with its user. userHex is
// the user name in HexText form.

#include "store/Schema.h"

#include <string>
#include <string_view>

namespace store {

// The longest user name, in bytes of program text, whose rights table name MySQL still takes
// (64 characters: "ZDatabase_User_" and two digits per byte).
inline constexpr std::size_t kMaxUserNameBytes = 24;

// Bridge dialect: the rows of a user name (their `id` alone).
std::string SelectUserIdSql(std::string_view userHex);
// The rows of a user name as each dialect asks for them: the bridge their `id` alone, the local
// file whole rows.
std::string FindUserSql(Dialect dialect, std::string_view userHex);
// Same text in both dialects.
std::string UpdatePasswordSql(std::string_view userHex, std::string_view passwordDigest);
// Bridge dialect, when its user is deleted: the rights table, if any, without a closing semicolon.
std::string DropDeletedUserRightsSql(std::string_view userHex);
// The same for either dialect: the local one drops the table by name (after a table-exists test).
std::string DropUserRightsSql(Dialect dialect, std::string_view userHex);

} // namespace store
