#include "store/BridgeSession.h"

#include "store/Bridge.h"
#include "store/BridgeNotice.h"
#include "toolkit/Prompter.h"

namespace store {

std::optional<std::string> BridgeSession::Send(std::string_view action, std::string_view dbtable,
                                               std::string_view sql) const {
    std::string reply = BridgeExecSql(m_url, action, dbtable, sql);
    if (reply == kBridgeFailed) {
        return std::nullopt;
    }
    return reply;
}

void BridgeSession::ShowNetworkError() const {
    store::ShowNetworkError(m_owner);
}

bool BridgeSession::Exec(std::string_view dbtable, std::string_view sql) const {
    return ExecForReply(dbtable, sql).has_value();
}

std::optional<std::string> BridgeSession::ExecForReply(std::string_view dbtable,
                                                       std::string_view sql) const {
    std::optional<std::string> reply = Send(actExec, dbtable, sql);
    if (!reply) {
        ShowNetworkError();
    }
    return reply;
}

bool BridgeSession::Query(std::string_view dbtable, std::string_view sql, BridgeQueryReply& into,
                          std::string_view errorCode) const {
    return QueryWithNotice(dbtable, sql, into, "ErrCode:" + std::string(errorCode));
}

bool BridgeSession::QueryWithNotice(std::string_view dbtable, std::string_view sql,
                                    BridgeQueryReply& into, std::string_view notXmlMessage) const {
    return Told(BridgeQuery(m_url, dbtable, sql, into), notXmlMessage);
}

bool BridgeSession::QueryRows(std::string_view dbtable, std::string_view sql,
                              BridgeQueryReply& into, std::string_view errorCode,
                              BridgeQueryReply::Loader::RowSink rows) const {
    return QueryRowsWithNotice(dbtable, sql, into, "ErrCode:" + std::string(errorCode),
                               std::move(rows));
}

bool BridgeSession::QueryRowsWithNotice(std::string_view dbtable, std::string_view sql,
                                        BridgeQueryReply& into, std::string_view notXmlMessage,
                                        BridgeQueryReply::Loader::RowSink rows) const {
    return Told(BridgeQuery(m_url, dbtable, sql, into, std::move(rows)), notXmlMessage);
}

bool BridgeSession::Told(BridgeQueryResult result, std::string_view notXmlMessage) const {
    switch (result) {
    case BridgeQueryResult::Failed:
        ShowNetworkError();
        return false;
    case BridgeQueryResult::NotXml:
        ShowMessage(std::string(notXmlMessage));
        return false;
    case BridgeQueryResult::Loaded:
        break;
    }
    return true;
}

bool BridgeSession::Query(std::string_view dbtable, std::string_view sql,
                          BridgeQueryReply& into) const {
    const BridgeQueryResult result = BridgeQuery(m_url, dbtable, sql, into);
    if (result == BridgeQueryResult::Failed)
        ShowNetworkError();
    return result == BridgeQueryResult::Loaded;
}

std::optional<bool> BridgeSession::TableExists(std::string_view table) const {
    const std::optional<std::string> reply = Send(actTableExists, table, "");
    if (!reply) {
        ShowNetworkError();
        return std::nullopt;
    }
    return *reply == "1";
}

bool BridgeSession::ExecQuietly(std::string_view dbtable, std::string_view sql) const {
    return Send(actExec, dbtable, sql).has_value();
}

BridgeExecReply BridgeSession::ExecTellingHow(std::string_view dbtable,
                                              std::string_view sql) const {
    return BridgeExec(m_url, actExec, dbtable, sql);
}

bool BridgeSession::QueryQuietly(std::string_view dbtable, std::string_view sql,
                                 BridgeQueryReply& into) const {
    return BridgeQuery(m_url, dbtable, sql, into) == BridgeQueryResult::Loaded;
}

} // namespace store
