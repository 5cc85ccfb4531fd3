#include "users/DelUser.h"
#include "users/ModyPsw.h"
#include "users/UserCreater.h"
#include "users/UserManager.h"
#include "windows/FakeBridge.h"
#include "windows/MainCommandsFixture.h"

namespace windowstest {
namespace {

class UserAdminTest : public MainCommandsFixture {
protected:
    // The login made the index table; the registers offered for granting come from it.
    UserAdminTest() {
        if (!Sink().TableExists(store::kIndexTable)) {
            Sink().Exec(store::kIndexTable, store::CreateIndexTableSql(Sink().Dialect()));
        }
    }
    // A register whose display name no other test on the shared bridge database uses.
    fixtures::Register UniqueRegister(const std::string& stem, const std::string& displayName) {
        fixtures::Register reg = fixtures::SampleRegister(kit::UniqueTable(stem), displayName, 3);
        fixtures::CreateRegister(Sink(), reg);
        return reg;
    }
    // The user manager opened from the tools menu; `action` runs inside it.
    void InManager(const std::function<void(TUserManagerForm&)>& action) {
        env.prompter.ExpectModal(NextFormName(*main, "UserManagerForm"), [action](TForm& form) {
            action(static_cast<TUserManagerForm&>(form));
            kit::Click(kit::Find<TButton>(form, "Button5"));
        });
        kit::Choose(*main->N5);
        env.prompter.Verify();
    }
    // A dialog the manager opens with `button`; `action` runs inside it.
    template <class Dialog>
    void OpenFrom(TUserManagerForm& manager, TButton* button, const std::string& name,
                  const std::function<void(Dialog&)>& action) {
        env.prompter.ExpectModal(NextFormName(manager, name),
                                 [action](TForm& form) { action(static_cast<Dialog&>(form)); });
        kit::Click(*button);
    }
    static void Fill(TUserCreaterForm& dialog, const std::string& admin, const std::string& name,
                     const std::string& password, const std::string& confirm) {
        kit::Edit(*dialog.Edit1, admin);
        kit::Edit(*dialog.Edit2, name);
        kit::Edit(*dialog.Edit3, password);
        kit::Edit(*dialog.Edit4, confirm);
    }
    static std::vector<std::string> Captions(const TListView& list) {
        std::vector<std::string> captions;
        for (int i = 0; i < list.Items()->Count(); ++i) {
            captions.push_back(list.Items()->Item(i)->Caption());
        }
        return captions;
    }
    // The register items of a register menu (up to its separator), by table name.
    static std::vector<std::string> MenuTables(const TmainForm& form) {
        std::vector<std::string> tables;
        const TMenuItem& menu = *form.PopupMenu4->Items();
        for (int i = 0; i < menu.Count() && !menu.Items(i)->IsLine(); ++i) {
            tables.push_back(menu.Items(i)->Name());
        }
        return tables;
    }
    std::vector<std::string> Granted(const std::string& user) {
        const std::string rights = store::RightsTableName(StrToHexStr(user));
        return Column("SELECT TN FROM " + rights + " order by ID", rights);
    }
    std::vector<std::string> StoredDigest(const std::string& user) {
        return Column("SELECT Password FROM ZDatabase_User where User=\"" + StrToHexStr(user) +
                          "\"",
                      store::kUserTable);
    }
};

// Passes every request on to the script, noting the colours of `edits` while each box shows.
class ColoursAtBoxes : public toolkit::Prompter {
public:
    explicit ColoursAtBoxes(kit::ScriptedPrompter& script) : m_script(script) {
        Application->SetPrompter(this);
    }
    ~ColoursAtBoxes() override { Application->SetPrompter(&m_script); }
    ColoursAtBoxes(const ColoursAtBoxes&) = delete;
    ColoursAtBoxes& operator=(const ColoursAtBoxes&) = delete;

    int ShowBox(const toolkit::BoxRequest& request) override {
        std::vector<TColor>& now = seen.emplace_back();
        for (const TEdit* edit : edits) {
            now.push_back(edit->Color());
        }
        return m_script.ShowBox(request);
    }
    std::optional<std::string> ExecuteFileDialog(const toolkit::FileDialogRequest& r) override {
        return m_script.ExecuteFileDialog(r);
    }
    void ModalFormShown(TForm& form) override { m_script.ModalFormShown(form); }

    std::vector<const TEdit*> edits;
    std::vector<std::vector<TColor>> seen;

private:
    kit::ScriptedPrompter& m_script;
};

class UserAdminBackendTest : public UserAdminTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (!UseBackend(GetParam())) {
            GTEST_SKIP() << "the bridge services are not running (scripts/test.sh)";
        }
        SetAdministratorPassword("604173");
        user = "u" + std::to_string(::getpid() % 100000);
    }
    std::string user;
};

TEST_P(UserAdminBackendTest, CreateGrantChangeAndDeleteAUserWhoThenSeesTheGrantedRegisters) {
    const fixtures::Register first = UniqueRegister("First", "Shared " + kit::UniqueTable("Name"));
    // Two registers of one display name: only the one granted is ticked again.
    const fixtures::Register twin = UniqueRegister("Twin", first.displayName);
    const fixtures::Register other = UniqueRegister("Other", "Other " + kit::UniqueTable("Name"));

    InManager([&](TUserManagerForm& manager) {
        OpenFrom<TUserCreaterForm>(
            manager, manager.Button1, "UserCreaterForm", [&](TUserCreaterForm& dialog) {
                EXPECT_EQ("Create user", dialog.Caption());
                const auto& items = dialog.CheckListBox1->Items()->Items();
                const auto at = [&](const std::string& caption) {
                    return static_cast<int>(std::find(items.begin(), items.end(), caption) -
                                            items.begin());
                };
                kit::TickItem(*dialog.CheckListBox1, at(first.displayName));
                kit::TickItem(*dialog.CheckListBox1, at(other.displayName));
                Fill(dialog, "604173", user, "pw1", "pw1");
                kit::Click(*dialog.Button1);
            });
        EXPECT_EQ(user, Captions(*manager.ListView1).back());
    });
    EXPECT_EQ(std::vector<std::string>{PasswordDigest("pw1")}, StoredDigest(user));
    EXPECT_EQ((std::vector<std::string>{first.table, other.table}), Granted(user));

    // Rights mode: the held registers are ticked by table name; revoking one and granting the
    // twin rebuilds the table.
    InManager([&](TUserManagerForm& manager) {
        kit::SelectRow(*manager.ListView1, manager.ListView1->Items()->Count() - 1);
        OpenFrom<TUserCreaterForm>(
            manager, manager.Button4, "UserCreaterForm", [&](TUserCreaterForm& dialog) {
                EXPECT_EQ("Access limite manage", dialog.Caption());
                EXPECT_FALSE(dialog.Edit3->Visible());
                EXPECT_FALSE(dialog.Button1->Enabled()) << "until the held registers are read";
                DelayMs(150);
                std::vector<std::string> ticked;
                for (int i = 0; i < dialog.CheckListBox1->Items()->Count(); ++i) {
                    if (dialog.CheckListBox1->Checked(i)) {
                        ticked.push_back(dialog.CheckListBox1->Items()->Strings(i));
                    }
                }
                EXPECT_EQ((std::vector<std::string>{first.displayName, other.displayName}), ticked);
                const auto& items = dialog.CheckListBox1->Items()->Items();
                for (std::size_t i = 0; i < items.size(); ++i) {
                    kit::TickItem(*dialog.CheckListBox1, static_cast<int>(i),
                                  items[i] == first.displayName);
                }
                kit::Edit(*dialog.Edit1, "604173");
                kit::Click(*dialog.Button1);
            });
    });
    std::vector<std::string> granted = Granted(user);
    std::sort(granted.begin(), granted.end());
    std::vector<std::string> expected{first.table, twin.table};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, granted);

    // The Administrator sets another user's password without the old one.
    InManager([&](TUserManagerForm& manager) {
        kit::SelectRow(*manager.ListView1, manager.ListView1->Items()->Count() - 1);
        OpenFrom<TModyPswForm>(manager, manager.Button3, "ModyPswForm", [&](TModyPswForm& dialog) {
            EXPECT_EQ(user, dialog.ComboBox1->Text());
            EXPECT_FALSE(dialog.Edit1->Enabled());
            EXPECT_EQ(clGrayText, dialog.Edit1->Color());
            kit::Edit(*dialog.Edit2, "pw2");
            kit::Edit(*dialog.Edit3, "pw2");
            kit::Click(*dialog.Button1);
        });
    });
    EXPECT_EQ(std::vector<std::string>{PasswordDigest("pw2")}, StoredDigest(user));

    // The new user logs in and sees exactly the granted registers.
    LogIn(*LoginForm, user, "pw2");
    ASSERT_NE(main, mainForm);
    std::vector<std::string> menu = MenuTables(*mainForm);
    std::sort(menu.begin(), menu.end());
    EXPECT_EQ(expected, menu);

    // Deleting the user removes the row, the rights table and the list item.
    InManager([&](TUserManagerForm& manager) {
        const std::size_t before = Captions(*manager.ListView1).size();
        kit::SelectRow(*manager.ListView1, static_cast<int>(before) - 1);
        OpenFrom<TDelUserForm>(manager, manager.Button2, "DelUserForm", [&](TDelUserForm& dialog) {
            EXPECT_EQ(user, dialog.Edit2->Text());
            EXPECT_TRUE(dialog.Edit2->ReadOnly());
            kit::Type(*dialog.Edit1, "604173\r");
        });
        EXPECT_EQ(before - 1, Captions(*manager.ListView1).size());
    });
    EXPECT_TRUE(StoredDigest(user).empty());
    EXPECT_FALSE(TableExists(store::RightsTableName(StrToHexStr(user))));
}

INSTANTIATE_TEST_SUITE_P(Backends, UserAdminBackendTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

TEST_F(UserAdminTest, CreationRefusesInTheOrderOfItsChecks) {
    AddUser("taken", "x");
    struct Case {
        const char* name;
        std::string admin, user, password, confirm;
        const char* box;
        const char* redEdit;
    };
    const std::string longest(24, 'n');
    const Case cases[] = {
        {"wrong administrator password first", "1", "", "", "",
         "The administrator password is incorrect.", "Edit1"},
        {"empty name before anything else", "604173", "", "", "",
         "The field of user name cannot be empty.", "Edit2"},
        {"a name whose rights table MySQL refuses", "604173", longest + "n", "p", "p",
         "The user name is too long: at most 24 bytes (12 Chinese characters).", "Edit2"},
        {"name in use before the passwords", "604173", "taken", "", "", "User name already exists.",
         "Edit2"},
        {"empty password", "604173", "new", "", "", "The field of password cannot be empty.",
         "Edit3"},
        {"passwords differ", "604173", "new", "a", "b", "Two passwords do not match.", "Edit3"},
    };
    InManager([&](TUserManagerForm& manager) {
        OpenFrom<TUserCreaterForm>(manager, manager.Button1, "UserCreaterForm",
                                   [&](TUserCreaterForm& dialog) {
                                       for (const Case& c : cases) {
                                           SCOPED_TRACE(c.name);
                                           env.prompter.ExpectBox(c.box);
                                           Fill(dialog, c.admin, c.user, c.password, c.confirm);
                                           kit::Type(*dialog.Edit4, " \r");
                                           auto& red = kit::Find<TEdit>(dialog, c.redEdit);
                                           EXPECT_EQ(clRed, red.Color());
                                           EXPECT_TRUE(red.Focused());
                                           EXPECT_TRUE(dialog.Button1->Enabled());
                                           EXPECT_EQ("Error", env.prompter.LastBox().caption);
                                       }
                                       EXPECT_EQ(clRed, dialog.Edit4->Color());
                                       kit::Click(*dialog.Button2);
                                   });
    });
    EXPECT_EQ((std::vector<std::string>{StrToHexStr("Administrator"), StrToHexStr("taken")}),
              LocalStoredUsers());
    // 24 bytes are taken.
    InManager([&](TUserManagerForm& manager) {
        OpenFrom<TUserCreaterForm>(manager, manager.Button1, "UserCreaterForm",
                                   [&](TUserCreaterForm& dialog) {
                                       Fill(dialog, "604173", longest, "p", "p");
                                       kit::Click(*dialog.Button1);
                                   });
    });
    EXPECT_EQ(3u, LocalStoredUsers().size());
}

// The dialogs report to the manager that opened them, whichever manager the global names.
TEST_F(UserAdminTest, CreatedAndDeletedUsersShowInTheListOfTheManagerThatOpenedTheDialog) {
    TUserManagerForm* opener = Application->NewForm<UserManagerForm>(main);
    TUserManagerForm* later = Application->NewForm<UserManagerForm>(main);
    opener->Show();
    const std::vector<std::string> before = Captions(*opener->ListView1);

    OpenFrom<TUserCreaterForm>(*opener, opener->Button1, "UserCreaterForm",
                               [&](TUserCreaterForm& dialog) {
                                   Fill(dialog, "604173", "carol", "pw", "pw");
                                   kit::Click(*dialog.Button1);
                               });
    std::vector<std::string> withCarol = before;
    withCarol.push_back("carol");
    EXPECT_EQ(withCarol, Captions(*opener->ListView1));
    EXPECT_EQ(before, Captions(*later->ListView1));

    kit::SelectRow(*opener->ListView1, static_cast<int>(withCarol.size()) - 1);
    OpenFrom<TDelUserForm>(*opener, opener->Button2, "DelUserForm",
                           [](TDelUserForm& dialog) { kit::Type(*dialog.Edit1, "604173\r"); });
    env.prompter.Verify();
    EXPECT_EQ(before, Captions(*opener->ListView1));
    EXPECT_TRUE(StoredDigest("carol").empty());
}

TEST_F(UserAdminTest, TheAdministratorIsNeitherDeletedNorLimitedAndAnEmptyListDoesNothing) {
    InManager([&](TUserManagerForm& manager) {
        EXPECT_EQ(std::vector<std::string>{"Administrator"}, Captions(*manager.ListView1));
        EXPECT_EQ(1, manager.ListView1->Items()->Item(0)->ImageIndex());
        env.prompter.ExpectBox("Not allowed to delete.");
        kit::Click(*manager.Button2);
        env.prompter.ExpectBox("Not allowed to modify.");
        kit::Click(*manager.Button4);
        manager.ListView1->Items()->Clear();
        kit::Click(*manager.Button2);
        kit::Click(*manager.Button4);
    });
    EXPECT_EQ("Error", env.prompter.LastBox().caption);
}

// A failed rebuild can leave the user row without its rights table. That user holds nothing:
// the list shows nothing ticked, and OK makes the table.
TEST_P(UserAdminBackendTest, AUserWithoutARightsTableHoldsNothingAndOkMakesTheTable) {
    const fixtures::Register reg = UniqueRegister("Held", "Held " + kit::UniqueTable("Name"));
    AddUser(user, "pw");
    ASSERT_FALSE(TableExists(store::RightsTableName(StrToHexStr(user))));
    InManager([&](TUserManagerForm& manager) {
        const std::vector<std::string> names = Captions(*manager.ListView1);
        kit::SelectRow(
            *manager.ListView1,
            static_cast<int>(std::find(names.begin(), names.end(), user) - names.begin()));
        OpenFrom<TUserCreaterForm>(
            manager, manager.Button4, "UserCreaterForm", [&](TUserCreaterForm& dialog) {
                DelayMs(150);
                EXPECT_TRUE(dialog.Button1->Enabled());
                const auto& items = dialog.CheckListBox1->Items()->Items();
                for (std::size_t i = 0; i < items.size(); ++i) {
                    EXPECT_FALSE(dialog.CheckListBox1->Checked(static_cast<int>(i))) << items[i];
                }
                const auto at = std::find(items.begin(), items.end(), reg.displayName);
                kit::TickItem(*dialog.CheckListBox1, static_cast<int>(at - items.begin()));
                kit::Edit(*dialog.Edit1, "604173");
                kit::Click(*dialog.Button1);
            });
    });
    EXPECT_EQ(std::vector<std::string>{reg.table}, Granted(user));
}

TEST_F(UserAdminTest, ARightsTableThatCannotBeReadKeepsOkDisabled) {
    FakeBridge bridge([](const BridgeRequest& request) {
        if (request.action == "7") {
            return FakeBridge::Ok("1");
        }
        if (request.sql.starts_with("SELECT `User`")) {
            return FakeBridge::Rows({{StrToHexStr("Administrator")}, {StrToHexStr("ann")}});
        }
        if (request.sql.starts_with("SELECT `PN`,`TN` FROM ZDatabase_User_")) {
            return FakeBridge::Ok("error: the table is locked");
        }
        return FakeBridge::Rows({});
    });
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = bridge.Url();
    InManager([&](TUserManagerForm& manager) {
        kit::SelectRow(*manager.ListView1, 1);
        OpenFrom<TUserCreaterForm>(manager, manager.Button4, "UserCreaterForm",
                                   [&](TUserCreaterForm& dialog) {
                                       env.prompter.ExpectBox("err:0303)");
                                       DelayMs(150);
                                       EXPECT_FALSE(dialog.Button1->Enabled());
                                       kit::Type(*dialog.Edit1, "604173\r");
                                       kit::Click(*dialog.Button2);
                                   });
    });
    for (const BridgeRequest& request : bridge.Requests()) {
        EXPECT_NE("1", request.action) << "nothing is written: " << request.sql;
    }
}

TEST_F(UserAdminTest, AFailedLocalRebuildKeepsTheRightsTheUserHad) {
    AddUser("ann", "x");
    AddRegister("reg_a", StrToHexStr("Letters in"));
    // A table name the designer would never write: its grant cannot be inserted.
    AddRegister("bad\"\"tn", StrToHexStr("Broken")); // stored as bad"tn
    Grant("ann", {{"reg_a", StrToHexStr("Letters in")}});
    InManager([&](TUserManagerForm& manager) {
        kit::SelectRow(*manager.ListView1, 1);
        OpenFrom<TUserCreaterForm>(
            manager, manager.Button4, "UserCreaterForm", [&](TUserCreaterForm& dialog) {
                DelayMs(150);
                kit::TickItem(*dialog.CheckListBox1, 0, false);
                kit::TickItem(*dialog.CheckListBox1, 1);
                env.prompter.ExpectAnyBox();
                kit::Edit(*dialog.Edit1, "604173");
                kit::Click(*dialog.Button1);
                EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
                kit::Click(*dialog.Button2);
            });
    });
    EXPECT_EQ(std::vector<std::string>{"reg_a"}, Granted("ann"));
}

TEST_F(UserAdminTest, OwnPasswordNeedsTheOldOneAndTheLoginFollowsTheChange) {
    AddUser("bob", "old");
    LoginForm->CurUser = "bob";
    LoginForm->CurPswMd5 = PasswordDigest("old");
    env.prompter.ExpectModal("ModyPswForm", [&](TForm& form) {
        auto& dialog = static_cast<TModyPswForm&>(form);
        EXPECT_EQ("bob", dialog.ComboBox1->Text());
        EXPECT_FALSE(dialog.ComboBox1->Enabled());
        EXPECT_TRUE(dialog.Edit1->Enabled());
        env.prompter.ExpectBox("The old password is wrong.");
        kit::Edit(*dialog.Edit1, "olx");
        kit::Edit(*dialog.Edit2, "n");
        kit::Edit(*dialog.Edit3, "n");
        kit::Click(*dialog.Button1);
        EXPECT_EQ(clRed, dialog.Edit1->Color());
        env.prompter.ExpectBox("Two passwords do not match.");
        kit::Edit(*dialog.Edit1, "old");
        kit::Edit(*dialog.Edit3, "m");
        kit::Click(*dialog.Button1);
        EXPECT_EQ(clWindow, dialog.Edit1->Color());
        EXPECT_EQ(clRed, dialog.Edit2->Color());
        kit::Edit(*dialog.Edit3, "n");
        kit::Type(*dialog.Edit3, "\r");
    });
    kit::Choose(*main->N16);
    EXPECT_EQ(std::vector<std::string>{PasswordDigest("n")}, StoredDigest("bob"));
    EXPECT_EQ(PasswordDigest("n"), LoginForm->CurPswMd5);
}

TEST_F(UserAdminTest, PasswordsThatDoNotMatchTurnBothEditsRedOnlyAfterTheBox) {
    AddUser("dora", "old");
    ColoursAtBoxes spy(env.prompter);
    const std::vector<TColor> beforeBox{clWindow, clWindow};
    const std::vector<TColor> afterBox{clRed, clRed};
    InManager([&](TUserManagerForm& manager) {
        OpenFrom<TUserCreaterForm>(
            manager, manager.Button1, "UserCreaterForm", [&](TUserCreaterForm& dialog) {
                spy.edits = {dialog.Edit3, dialog.Edit4};
                env.prompter.ExpectBox("Two passwords do not match.");
                Fill(dialog, "604173", "eve", "a", "b");
                kit::Click(*dialog.Button1);
                EXPECT_EQ(afterBox,
                          (std::vector<TColor>{dialog.Edit3->Color(), dialog.Edit4->Color()}));
                kit::Click(*dialog.Button2);
            });
    });
    ASSERT_EQ(1u, spy.seen.size());
    EXPECT_EQ(beforeBox, spy.seen[0]);

    LoginForm->CurUser = "dora";
    env.prompter.ExpectModal("ModyPswForm", [&](TForm& form) {
        auto& dialog = static_cast<TModyPswForm&>(form);
        spy.edits = {dialog.Edit2, dialog.Edit3};
        env.prompter.ExpectBox("Two passwords do not match.");
        kit::Edit(*dialog.Edit1, "old");
        kit::Edit(*dialog.Edit2, "a");
        kit::Edit(*dialog.Edit3, "b");
        kit::Click(*dialog.Button1);
        EXPECT_EQ(afterBox, (std::vector<TColor>{dialog.Edit2->Color(), dialog.Edit3->Color()}));
        kit::Click(*dialog.Button2);
    });
    kit::Choose(*main->N16);
    ASSERT_EQ(2u, spy.seen.size());
    EXPECT_EQ(beforeBox, spy.seen[1]);
}

TEST_F(UserAdminTest, OkSetsEveryPasswordEditBackToTheWindowColourTheDisabledOneToo) {
    AddUser("fred", "old");
    InManager([&](TUserManagerForm& manager) {
        kit::SelectRow(*manager.ListView1, 1);
        OpenFrom<TModyPswForm>(manager, manager.Button3, "ModyPswForm", [&](TModyPswForm& dialog) {
            EXPECT_EQ(clGrayText, dialog.Edit1->Color());
            env.prompter.ExpectBox("The field of password cannot be empty.");
            kit::Click(*dialog.Button1);
            EXPECT_EQ(clWindow, dialog.Edit1->Color());
            EXPECT_FALSE(dialog.Edit1->Enabled());
            kit::Click(*dialog.Button2);
        });
    });
}

TEST_F(UserAdminTest, AMissingUserRowIsAnUnknownError) {
    LoginForm->CurUser = "ghost";
    env.prompter.ExpectModal("ModyPswForm", [&](TForm& form) {
        auto& dialog = static_cast<TModyPswForm&>(form);
        env.prompter.ExpectBox("Unknown error");
        kit::Edit(*dialog.Edit1, "x");
        kit::Edit(*dialog.Edit2, "y");
        kit::Edit(*dialog.Edit3, "y");
        kit::Click(*dialog.Button1);
        EXPECT_TRUE(dialog.Button1->Enabled());
        kit::Click(*dialog.Button2);
    });
    kit::Choose(*main->N16);
    EXPECT_TRUE(StoredDigest("ghost").empty());
}

TEST_F(UserAdminTest, BridgeListingFailuresSayWhichReply) {
    FakeBridge bridge([](const BridgeRequest&) { return FakeBridge::Ok("<broken"); });
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = bridge.Url();
    env.prompter.ExpectBox("err:0303)");
    InManager([&](TUserManagerForm& manager) {
        EXPECT_EQ(0, manager.ListView1->Items()->Count());
        env.prompter.ExpectBox("err:0303)");
        OpenFrom<TUserCreaterForm>(manager, manager.Button1, "UserCreaterForm",
                                   [](TUserCreaterForm& dialog) {
                                       EXPECT_EQ(0, dialog.CheckListBox1->Items()->Count());
                                       kit::Click(*dialog.Button2);
                                   });
    });
}

TEST_F(UserAdminTest, ABridgeUserWhoseRightsCouldNotBeWrittenIsListedAtOnce) {
    // The user row goes in, the rights table's drop finds the bridge gone.
    FakeBridge bridge([](const BridgeRequest& request) {
        if (request.sql.starts_with("SELECT `User`")) {
            return FakeBridge::Rows({{StrToHexStr("Administrator")}});
        }
        if (request.sql.starts_with("INSERT INTO ZDatabase_User(")) {
            return FakeBridge::Ok("id:(7)");
        }
        if (request.sql.starts_with("DROP TABLE")) {
            return std::string();
        }
        return FakeBridge::Rows({}); // no registers, no Administrator row, the name is free
    });
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = bridge.Url();
    InManager([&](TUserManagerForm& manager) {
        OpenFrom<TUserCreaterForm>(manager, manager.Button1, "UserCreaterForm",
                                   [&](TUserCreaterForm& dialog) {
                                       env.prompter.ExpectBox("Could not access network location.");
                                       Fill(dialog, "604173", "carl", "p", "p");
                                       kit::Click(*dialog.Button1);
                                       EXPECT_TRUE(dialog.Button1->Enabled());
                                       kit::Click(*dialog.Button2);
                                   });
        EXPECT_EQ((std::vector<std::string>{"Administrator", "carl"}),
                  Captions(*manager.ListView1));
    });
}

// Every statement of user administration as the bridge receives it: action, dbtable and the
// statement's bytes, for a creation, a new set of rights, a password change and a deletion.
TEST_F(UserAdminTest, BridgeStatementsOfUserAdministrationAreSentByteForByte) {
    const std::string admin = StrToHexStr("Administrator");
    const std::string ann = StrToHexStr("ann");
    const std::string bob = StrToHexStr("bob");
    const std::string letters = StrToHexStr("Letters");
    FakeBridge bridge([&](const BridgeRequest& request) {
        if (request.action == "7") {
            return FakeBridge::Ok("1");
        }
        if (request.sql.starts_with("SELECT `Password`")) {
            return FakeBridge::Rows({{PasswordDigest("604173")}});
        }
        if (request.sql.starts_with("SELECT `User`")) {
            return FakeBridge::Rows({{admin}, {ann}});
        }
        if (request.sql.starts_with("SELECT `PN`,`TN`")) {
            return FakeBridge::Rows({{letters, "RegA"}});
        }
        if (request.sql.starts_with("SELECT")) {
            return FakeBridge::Rows({});
        }
        return FakeBridge::Ok("ok");
    });
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = bridge.Url();
    InManager([&](TUserManagerForm& manager) {
        OpenFrom<TUserCreaterForm>(manager, manager.Button1, "UserCreaterForm",
                                   [&](TUserCreaterForm& dialog) {
                                       kit::TickItem(*dialog.CheckListBox1, 0);
                                       Fill(dialog, "604173", "bob", "pw", "pw");
                                       kit::Click(*dialog.Button1);
                                   });
        kit::SelectRow(*manager.ListView1, 1);
        OpenFrom<TUserCreaterForm>(manager, manager.Button4, "UserCreaterForm",
                                   [&](TUserCreaterForm& dialog) {
                                       DelayMs(150);
                                       kit::Edit(*dialog.Edit1, "604173");
                                       kit::Click(*dialog.Button1);
                                   });
        kit::SelectRow(*manager.ListView1, 1);
        OpenFrom<TModyPswForm>(manager, manager.Button3, "ModyPswForm", [&](TModyPswForm& dialog) {
            kit::Edit(*dialog.Edit2, "new");
            kit::Edit(*dialog.Edit3, "new");
            kit::Click(*dialog.Button1);
        });
        kit::SelectRow(*manager.ListView1, 1);
        OpenFrom<TDelUserForm>(manager, manager.Button2, "DelUserForm",
                               [&](TDelUserForm& dialog) { kit::Type(*dialog.Edit1, "604173\r"); });
    });

    const std::string checkAdmin =
        "2|ZDatabase_User|SELECT `Password` FROM ZDatabase_User where User=\"" + admin + "\";";
    const std::string createRights = " (ID INTEGER PRIMARY KEY AUTO_INCREMENT,TN VARCHAR (255),"
                                     "PN VARCHAR (255),X1 VARCHAR (255),X2 VARCHAR (255),"
                                     "X3 VARCHAR (255),X4 VARCHAR (255));";
    const std::string registers = "2|ZDatabase_index|SELECT `PN`,`TN` FROM ZDatabase_index;";
    const auto rebuild = [&](const std::string& user) {
        const std::string rights = "ZDatabase_User_" + user;
        return std::vector<std::string>{
            "1|" + rights + "|DROP TABLE IF EXISTS " + rights + ";",
            "1|" + rights + "|CREATE TABLE " + rights + createRights,
            "1|" + rights + "|INSERT INTO " + rights + "(TN,PN) VALUES (\"RegA\",\"" + letters +
                "\");",
        };
    };
    std::vector<std::string> expected{
        "2|ZDatabase_User|SELECT `User` FROM ZDatabase_User;",
        // Create user
        registers,
        checkAdmin,
        "2|ZDatabase_User|SELECT `id` FROM ZDatabase_User where User=\"" + bob + "\";",
        "1|ZDatabase_User|INSERT INTO ZDatabase_User(User,Password) VALUES (\"" + bob + "\",\"" +
            PasswordDigest("pw") + "\");",
    };
    const auto append = [&expected](const std::vector<std::string>& more) {
        expected.insert(expected.end(), more.begin(), more.end());
    };
    append(rebuild(bob));
    // Access limite: the rights table is there, its registers are ticked, then rebuilt.
    append({registers, "7|ZDatabase_User_" + ann + "|",
            "2|ZDatabase_User_" + ann + "|SELECT `PN`,`TN` FROM ZDatabase_User_" + ann + ";",
            checkAdmin});
    append(rebuild(ann));
    append({
        // Modify password, by the Administrator: no old password asked.
        "2|ZDatabase_User|SELECT `User` FROM ZDatabase_User;",
        "1|ZDatabase_User|update ZDatabase_User set Password=\"" + PasswordDigest("new") +
            "\" where User=\"" + ann + "\";",
        // Delete: the row (a blank after the semicolon), then the rights table (no semicolon).
        checkAdmin,
        "1|ZDatabase_User|delete from ZDatabase_User where User=\"" + ann + "\"; ",
        "1|ZDatabase_User|DROP TABLE IF EXISTS ZDatabase_User_" + ann,
    });
    std::vector<std::string> sent;
    for (const BridgeRequest& request : bridge.Requests()) {
        sent.push_back(request.action + "|" + request.dbtable + "|" + request.sql);
    }
    EXPECT_EQ(expected, sent);
}

} // namespace
} // namespace windowstest
