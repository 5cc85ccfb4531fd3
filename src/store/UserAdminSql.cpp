#include "store/UserAdminSql.h"

#include "store/Schema.h"

namespace store {

std::string SelectUserIdSql(std::string_view userHex) {
    return "SELECT `id` FROM " + std::string(kUserTable) + " where User=\"" + std::string(userHex) +
           "\";";
}

std::string FindUserSql(Dialect dialect, std::string_view userHex) {
    return dialect == Dialect::Bridge ? SelectUserIdSql(userHex)
                                      : SelectUserSql(Dialect::Local, userHex);
}

std::string UpdatePasswordSql(std::string_view userHex, std::string_view passwordDigest) {
    return "update " + std::string(kUserTable) + " set Password=\"" + std::string(passwordDigest) +
           "\" where User=\"" + std::string(userHex) + "\";";
}

std::string DropDeletedUserRightsSql(std::string_view userHex) {
    return "DROP TABLE IF EXISTS " + RightsTableName(userHex);
}

std::string DropUserRightsSql(Dialect dialect, std::string_view userHex) {
    return dialect == Dialect::Bridge ? DropDeletedUserRightsSql(userHex)
                                      : DropRightsTableSql(Dialect::Local, userHex);
}

} // namespace store
