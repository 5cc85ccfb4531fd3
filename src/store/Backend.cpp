#include "store/Backend.h"

#include "store/SQLiteDatabase.h"

namespace store {

bool Backend::Exec(std::string_view dbtable, std::string_view sql) const {
    if (m_bridge) {
        return m_session.Exec(dbtable, sql);
    }
    SqliteExecStatement(m_db, sql);
    return true;
}

bool Backend::CreateTable(std::string_view table, std::string_view sql) const {
    if (m_bridge) {
        return m_session.Exec(table, sql);
    }
    if (!SqliteTableExists(m_db, table)) {
        SqliteExecStatement(m_db, sql);
    }
    return true;
}

} // namespace store
