// Opening a register: its title, its field definitions into the open-register state and the
// list's columns, its records table, and its rows under the last-N filters, on either backend.

#include "browser/MainTexts.h"
#include "browser/RegisterRows.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "store/FieldDefinitions.h"
#include "store/HexText.h"
#include "store/RegisterReads.h"
#include "store/RegisterSql.h"
#include "store/RowLimit.h"
#include "store/SQLiteDatabase.h"
#include "store/SQLiteRowReader.h"
#include "store/StoredDateTime.h"

#include <optional>
#include <string>

namespace {

using store::Dialect;

constexpr int kDefaultColumnWidth = 120;

// The list neither repaints nor tells its peer anything until the load has ended, on every path.
class ListUpdateLock {
public:
    explicit ListUpdateLock(TListView& list) : m_list(list) {
        m_list.Items()->BeginUpdate();
        m_list.Columns()->BeginUpdate();
    }
    ~ListUpdateLock() {
        m_list.Columns()->EndUpdate();
        m_list.Items()->EndUpdate();
    }
    ListUpdateLock(const ListUpdateLock&) = delete;
    ListUpdateLock& operator=(const ListUpdateLock&) = delete;

private:
    TListView& m_list;
};

// One definition row as read from either backend; a column without a value is empty.
struct FieldDefinition {
    std::optional<std::string> itemName;
    std::optional<std::string> tips;
    std::optional<std::string> defaultValue;
    std::optional<std::string> model;
    std::optional<std::string> format;
    std::optional<std::string> width;
};

// What a definition row without a name or kind inherits from the field handled before it.
struct DefinitionCarry {
    std::string itemName;
    int model = fmText;
};

} // namespace

class RegisterLoader {
public:
    RegisterLoader(TmainForm& form, const std::string& tableName, TSQLiteDatabase& db)
        : m_form(form), m_table(tableName), m_db(db), m_backend(LoginForm->BackendFor(&form, db)),
          m_dialect(m_backend.Dialect()) {}

    void Run();

private:
    bool RegisterExists();
    void ResetSearchState();
    bool RecordLastRegister();
    bool ReadTitle();
    bool ReadDefinitions();
    void ResizeFieldState(int count);
    void ApplyDefinition(int field, const FieldDefinition& definition);
    bool CreateRecordsTable();
    std::string RowQuery();
    bool FillFromBridge(const std::string& sql);
    void FillLocal(const std::string& sql);

    TmainForm& m_form;
    const std::string& m_table;
    TSQLiteDatabase& m_db;
    const store::Backend m_backend;
    const Dialect m_dialect;
    DefinitionCarry m_carry;
    int m_dateField = 0; // 1-based; 0 when the register has no date field
};

void TmainForm::OpenTROV(const std::string& TN) {
    ListUpdateLock lock(*ListView1);
    ListView1->Columns()->Clear();
    TListColumn* number = ListView1->Columns()->Add();
    number->SetCaption("No.");
    number->SetWidth(50);
    CheckBox1->SetEnabled(false);
    N20->SetChecked(false);
    N20->SetCaption(std::string(browser::kTickAllCaption));

    // TN may be CurTable itself, which the loader empties when the register is gone.
    const std::string tableName = TN;
    if (tableName != m_listedTable) {
        // A load that stops must not leave another register's rows under this one's title:
        // Delete would remove the records of their IDs here.
        ListView1->Items()->Clear();
        m_listedTable = tableName;
    }
    TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
    RegisterLoader(*this, tableName, db).Run();
}

void RegisterLoader::Run() {
    if (!RegisterExists()) {
        return;
    }
    ResetSearchState();
    if (!RecordLastRegister() || !ReadTitle()) {
        return;
    }
    if (!ReadDefinitions() || !CreateRecordsTable()) {
        return;
    }
    const std::string sql = RowQuery();
    // The local file's rows go through the list's own reader of the file, the least work per
    // value; the bridge's are shown as its reply arrives.
    // Seen to differ: the bridge's rows fail with "ErrCode:0404" and show no ID they lack.
    if (m_backend.IsBridge()) {
        if (!FillFromBridge(sql)) {
            return;
        }
    } else {
        FillLocal(sql);
    }
    TListView& list = *m_form.ListView1;
    if (list.Items()->Count() > 0) {
        TListItem* newest = list.Items()->Item(list.Items()->Count() - 1);
        list.SetSelected(newest);
        newest->MakeVisible();
    }
}

bool RegisterLoader::RegisterExists() {
    const std::optional<bool> exists =
        store::RegisterExists(m_backend, m_table, m_form.XMLDocument1);
    // A register whose definitions are gone is forgotten; a bridge that did not answer is not.
    if (exists && !*exists) {
        m_form.CurTable.clear();
    }
    return exists.value_or(false);
}

void RegisterLoader::ResetSearchState() {
    m_form.seabtn->SetCaption(std::string(browser::kSearchCaption));
    m_form.seabtn->Font()->SetColor(clWindowText);
    m_form.ComboBox1->Items()->Clear();
    m_form.ComboBox1->SetText(std::string(browser::kQuickSearchPrompt));
    m_form.ComboBox1->Font()->SetColor(clGrayText);
    m_form.Edit3->SetVisible(true);
    m_form.DateTimePicker1->SetVisible(false);
}

bool RegisterLoader::RecordLastRegister() {
    return m_backend.Exec(store::kUserTable,
                          store::UpdateLastRegisterSql(StrToHexStr(LoginForm->CurUser), m_table));
}

bool RegisterLoader::ReadTitle() {
    bool first = true;
    return m_backend.ForEachRow(
        store::kIndexTable, store::SelectRegisterTitleSql(m_dialect, m_table), {"PN", "MB"},
        "ErrCode:0402", &m_form.XMLDocument1, [&](const store::QueryRow& row) {
            if (!first) {
                return;
            }
            first = false;
            if (const std::optional<std::string> title = row.ValueIfAny(0)) {
                m_form.Label1->SetCaption(HexStrToStr(*title));
            }
            if (const std::optional<std::string> path = row.ValueIfAny(1)) {
                m_form.TemplatePath = HexStrToStr(*path);
            }
        });
}

void RegisterLoader::ResizeFieldState(int count) {
    m_form.FieldCount = count;
    const auto size = static_cast<std::size_t>(count);
    m_form.FieldModels.assign(size, 0);
    m_form.FieldNames.assign(size, std::string());
    m_form.FieldFormats.assign(size, std::string());
    m_form.FieldTips.assign(size, std::string());
    m_form.FieldDefaults.assign(size, std::string());
}

bool RegisterLoader::ReadDefinitions() {
    const std::optional<store::FieldDefinitions> definitions = store::FieldDefinitions::Read(
        m_backend, m_table, store::SelectFieldDefsSql(m_dialect, m_table),
        {"ItemName", "ShowTips", "DefaultValue", "Model", "Format", "Width", "NoId"},
        "ErrCode:0403", m_form.XMLDocument1);
    if (!definitions) {
        return false;
    }
    ResizeFieldState(definitions->Count());
    for (int field = 1; field <= m_form.FieldCount; ++field) {
        definitions->ForField(field, [&](const store::QueryRow& row) {
            ApplyDefinition(field, FieldDefinition{row.ValueIfAny(0), row.ValueIfAny(1),
                                                   row.ValueIfAny(2), row.ValueIfAny(3),
                                                   row.ValueIfAny(4), row.ValueIfAny(5)});
        });
    }
    return true;
}

void RegisterLoader::ApplyDefinition(int field, const FieldDefinition& definition) {
    if (definition.itemName) {
        m_carry.itemName = *definition.itemName;
    }
    const int width = definition.width ? StrToIntDef(*definition.width, kDefaultColumnWidth)
                                       : kDefaultColumnWidth;
    TListColumns& columns = *m_form.ListView1->Columns();
    columns.Add();
    // The field's column is found by position; definition rows that skip or repeat a position
    // shift the columns, and a position past the last column is the list's index error.
    if (field >= columns.Count()) {
        throw EStringListError("List index out of bounds (" + std::to_string(field) + ")");
    }
    TListColumn* fieldColumn = columns.Items(field);
    const std::string caption = HexStrToStr(m_carry.itemName);
    fieldColumn->SetCaption(caption);
    fieldColumn->SetWidth(width);

    if (definition.model) {
        m_carry.model = StrToInt(*definition.model);
    }
    if (m_carry.model == fmDate && m_dateField == 0) {
        m_dateField = field;
        m_form.CheckBox1->SetEnabled(true);
    }
    const auto index = static_cast<std::size_t>(field - 1);
    m_form.FieldModels[index] = m_carry.model;
    m_form.FieldNames[index] = m_carry.itemName;
    if (definition.format) {
        m_form.FieldFormats[index] = HexStrToStr(*definition.format);
    }
    if (definition.tips) {
        m_form.FieldTips[index] = HexStrToStr(*definition.tips);
    }
    if (definition.defaultValue) {
        m_form.FieldDefaults[index] = HexStrToStr(*definition.defaultValue);
    }
    m_form.ComboBox1->Items()->Add(caption);
}

bool RegisterLoader::CreateRecordsTable() {
    return m_backend.CreateTable(
        store::RecordsTableName(m_table),
        store::CreateRecordsTableSql(m_dialect, m_table, m_form.FieldNames));
}

std::string RegisterLoader::RowQuery() {
    store::RowFilter filter;
    if (m_form.CheckBox1->Checked() && m_dateField > 0) {
        const int days = StrToInt(m_form.Edit2->Text());
        filter.dateFieldName = m_form.FieldNames[static_cast<std::size_t>(m_dateField - 1)];
        filter.cutOff = FormatDateTime("yyyyMMdd", Date() - days);
    }
    if (m_form.CheckBox4->Checked()) {
        filter.limit = store::RowLimitText(m_form.Edit1->Text());
    }
    return store::SelectRecordsSql(m_dialect, m_table, m_form.FieldNames, filter);
}

bool RegisterLoader::FillFromBridge(const std::string& sql) {
    browser::RowBuilder builder(m_form.FieldModels, m_form.FieldFormats);
    browser::NewestFirstRows shown(builder);
    // Each row is shown as it arrives, so the reply's text is never held whole.
    auto show = [&shown](const BridgeQueryReply& reply) {
        shown.Add([&reply](std::size_t field) { return reply.ValueOrEmptyView(0, field + 1); },
                  [&reply]() -> std::optional<std::int64_t> {
                      if (!reply.HasValue(0, 0)) {
                          return std::nullopt;
                      }
                      return StrToInt(reply.Value(0, 0));
                  });
    };
    if (!m_backend.Bridge().QueryRows(store::RecordsTableName(m_table), sql, m_form.XMLDocument1,
                                      "0404", show)) {
        return false;
    }
    shown.Finish(*m_form.ListView1->Items());
    return true;
}

void RegisterLoader::FillLocal(const std::string& sql) {
    store::RowReader rows(m_db, sql);
    const browser::RecordColumns columns(rows, m_form.FieldNames);
    browser::RowBuilder builder(m_form.FieldModels, m_form.FieldFormats);
    browser::FillNewestFirst(rows, columns.fields, columns.id, builder, *m_form.ListView1->Items());
}
