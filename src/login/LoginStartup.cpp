// The login window's creation: command line, data folder, option.ini, the user table with its
// Administrator row in the chosen backend, the user list and the password hint; and the switch
// between the two backends.

#include "login/CommandLine.h"
#include "login/Login.h"
#include "login/LoginTexts.h"
#include "login/Options.h"
#include "login/UserTable.h"
#include "platform/CodePage.h"
#include "platform/DataFolder.h"
#include "platform/Leftovers.h"
#include "platform/Paths.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/Schema.h"

namespace {

constexpr std::size_t kMinStoredTableArgument = 20;

std::string AdministratorHex() {
    return StrToHexStr(store::kAdministratorName);
}

std::string DefaultAdministratorDigest() {
    return PasswordDigest(store::kDefaultAdministratorPassword);
}

} // namespace

void TLoginForm::FormCreate(TObject* /*Sender*/) {
    ArgUser = login::ParamStr(1);
    ArgPswMd5 = login::ParamStr(2);
    ArgTable = login::ParamStr(3);
    if (ArgTable.size() < kMinStoredTableArgument) {
        ArgTable.clear();
    }

    DataDir = platform::ChooseDataFolder();
    // A restore that a killed program left half done is finished or undone before anything
    // reads the attachment folder.
    platform::RemoveLeftoversOfEndedProcesses(DataDir);
    SetStartupDbPath(platform::DatabasePath(DataDir));

    const TIniFile ini(platform::OptionIniPath(DataDir));
    const std::string lastUser =
        ini.ReadString(login::kOptionSection, login::kLastUserKey, store::kAdministratorName);
    ComboBox1->SetItemIndex(ini.ReadInteger(login::kOptionSection, login::kBackendKey, 0));
    ApplyBackendChoice();
    const login::ServerSettings server =
        login::ReadServerSettings(ini, login::kLoginDefaultDatabase);
    ServerHost = server.host;
    ServerUser = server.user;
    ServerPassword = server.password;
    ServerDatabase = server.database;
    PhpSqlUrl = server.bridgeUrl;

    if (!StartUsers()) {
        return;
    }

    for (int i = 0; i < ComboBox2->Items()->Count(); ++i) {
        if (ComboBox2->Items()->Strings(i) == lastUser) {
            ComboBox2->SetText(lastUser);
            break;
        }
    }
    if (ComboBox2->Text() != store::kAdministratorName) {
        Label3->SetCaption(std::string(login::kPasswordCaption));
    }
    SetProgramCaptions();
    if (!ArgUser.empty()) {
        Button1Click(this);
    }
}

void TLoginForm::ApplyBackendChoice() {
    IsMySQL = ComboBox1->ItemIndex() == login::kBridgeBackend;
    Button3->SetEnabled(IsMySQL);
}

store::BridgeSession TLoginForm::BridgeFor(const TWinControl* owner) const {
    return store::BridgeSession(PhpSqlUrl, owner);
}

store::Backend TLoginForm::BackendFor(const TWinControl* owner, TSQLiteDatabase& db) const {
    return store::Backend(IsMySQL, BridgeFor(owner), db);
}

store::Backend TLoginForm::BackendFor(const TWinControl* owner, const std::string& dbPath) const {
    return store::Backend(IsMySQL, BridgeFor(owner), dbPath);
}

store::AttachmentPlace TLoginForm::AttachmentPlaceOf(const std::string& dbPath,
                                                     const std::string& table) const {
    const std::string records = store::RecordsTableName(table);
    return {records, platform::FileStorageFolder(dbPath, records),
            platform::CacheFolder(DataDir, ServerDatabase, records)};
}

// The start-up tells nobody about a bridge it cannot reach: the window comes up as designed.
bool TLoginForm::StartUsers() {
    const store::Backend backend = BackendFor(this, LocalDbPath()).Quietly();
    const std::string adminHex = AdministratorHex();
    if (!backend.CreateTable(store::kUserTable, store::CreateUserTableSql(backend.Dialect()))) {
        return false;
    }
    const std::optional<store::QueryRows> admin = backend.Query(
        store::kUserTable, store::SelectStoredPasswordSql(backend.Dialect(), adminHex),
        {"Password"}, {}, &XMLDocument1);
    if (!admin) {
        return false;
    }
    std::string adminDigest;
    if (admin->empty()) {
        if (!backend.Exec(store::kUserTable,
                          store::InsertUserSql(adminHex, DefaultAdministratorDigest()))) {
            return false;
        }
        adminDigest = DefaultAdministratorDigest();
    } else {
        adminDigest = admin->front().front();
    }
    ApplyPasswordHint(adminDigest);
    return login::FillUserBox(*ComboBox2, backend, XMLDocument1);
}

void TLoginForm::ApplyPasswordHint(const std::string& adminDigest) {
    if (adminDigest != DefaultAdministratorDigest() ||
        ComboBox2->Text() != store::kAdministratorName) {
        Label3->SetCaption(std::string(login::kPasswordCaption));
    }
}

void TLoginForm::ComboBox1Change(TObject* /*Sender*/) {
    ApplyBackendChoice();
    // A bridge that cannot be reached leaves the names of the other backend, silently.
    (void)login::FillUserBox(*ComboBox2, BackendFor(this, LocalDbPath()).Quietly(), XMLDocument1);
}
