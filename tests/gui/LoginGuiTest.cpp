// The real login window on the offscreen screen: a password typed through Qt and Enter log the
// Administrator in, and the server settings dialog shows its controls.

#include "GuiFixture.h"
#include "login/LoginTexts.h"
#include "toolkit/qt/QtText.h"
#include "windows/LoginFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using toolkit::qt::ToQString;

using LoginGuiTest = windowstest::LoginFixtureOf<guitest::GuiTest>;

TEST_F(LoginGuiTest, TypedPasswordAndEnterLogTheAdministratorIn) {
    TLoginForm& login = CreateLogin();
    login.Show();
    Pump();

    QWidget* window = WidgetOf(login);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(QStringLiteral("Quarndex Vantrel - Log in"), window->windowTitle());
    auto* password = WidgetOf<QLineEdit>(*login.Edit1);
    ASSERT_NE(nullptr, password);
    EXPECT_EQ(QLineEdit::Password, password->echoMode());
    auto* user = WidgetOf<QComboBox>(*login.ComboBox2);
    ASSERT_NE(nullptr, user);
    EXPECT_EQ(QStringLiteral("Administrator"), user->currentText());
    auto* hint = WidgetOf<QLabel>(*login.Label3);
    ASSERT_NE(nullptr, hint);
    EXPECT_EQ(ToQString(windowstest::HintCaption()), hint->text());

    password->setFocus();
    for (QChar key : QStringLiteral("60 4173")) {
        TypeText(password, QString(key));
    }
    Pump();
    EXPECT_EQ("604173", login.Edit1->Text()) << "the blank was swallowed";
    EXPECT_EQ(QStringLiteral("******"), password->displayText());
    TypeText(password, QStringLiteral("\r"), Qt::Key_Return);
    Pump();

    ASSERT_NE(StartupMain(), mainForm);
    EXPECT_TRUE(mainForm->Visible());
    EXPECT_FALSE(login.Visible());
    EXPECT_EQ("Administrator", login.CurUser);
}

TEST_F(LoginGuiTest, WrongPasswordTurnsThePasswordBoxRedUntilTheNextAttempt) {
    TLoginForm& login = CreateLogin();
    login.Show();
    Pump();
    auto* password = WidgetOf<QLineEdit>(*login.Edit1);
    ASSERT_NE(nullptr, password);
    password->setFocus();
    env.prompter.ExpectBox("Password is wrong.");
    TypeText(password, QStringLiteral("1"));
    TypeText(password, QStringLiteral("\r"), Qt::Key_Return);
    Pump();

    EXPECT_TRUE(login.Visible());
    auto* ok = WidgetOf<QPushButton>(*login.Button1);
    ASSERT_NE(nullptr, ok);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(StartupMain(), mainForm);
    EXPECT_GT(guitest::CountPixels(Shot(password), guitest::IsRed), 0);

    // The next attempt starts by giving the box the window colour back.
    password->selectAll();
    TypeText(password, QStringLiteral("604173"));
    TypeText(password, QStringLiteral("\r"), Qt::Key_Return);
    Pump();
    ASSERT_NE(StartupMain(), mainForm);
    EXPECT_EQ(0, guitest::CountPixels(Shot(password), guitest::IsRed));
}

TEST_F(LoginGuiTest, OpeningTheUserListOrLeavingTheBoxWithoutChoosingChangesNothing) {
    TLoginForm& login = CreateLogin();
    login.Show();
    Pump();
    auto* user = WidgetOf<QComboBox>(*login.ComboBox2);
    auto* password = WidgetOf<QLineEdit>(*login.Edit1);
    ASSERT_NE(nullptr, user);
    ASSERT_NE(nullptr, password);
    const std::string hint = login.Label3->Caption();

    // A click on the arrow gives the box the focus and opens its list; Escape closes it.
    user->setFocus();
    user->showPopup();
    Pump();
    QTest::keyClick(user->view(), Qt::Key_Escape);
    password->setFocus();
    Pump();
    EXPECT_EQ(hint, login.Label3->Caption()) << "no change handler ran";
    EXPECT_EQ("Administrator", login.ComboBox2->Text());

    // Choosing the item is a change, even of the same name.
    user->setFocus();
    user->showPopup();
    Pump();
    QTest::keyClick(user->view(), Qt::Key_Return);
    Pump();
    EXPECT_EQ(login::kPasswordCaption, login.Label3->Caption());
    EXPECT_EQ("Administrator", login.ComboBox2->Text());
}

TEST_F(LoginGuiTest, ServerSettingsShowOnlyTheBridgeAddressRow) {
    TLoginForm& login = CreateLogin();
    Application->NewForm<MySQLConfigForm>(&login);
    MySQLConfigForm->Show();
    Pump();
    QWidget* window = WidgetOf(*MySQLConfigForm);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(QStringLiteral("Server settings"), window->windowTitle());
    auto* address = WidgetOf<QLineEdit>(*MySQLConfigForm->phpedit);
    ASSERT_NE(nullptr, address);
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(QStringLiteral("http://127.0.0.1/dosql.php"), address->text());
    for (TControl* hidden : {static_cast<TControl*>(MySQLConfigForm->HostEdit),
                             static_cast<TControl*>(MySQLConfigForm->DatabaseEdit)}) {
        const toolkit::qt::WidgetPeer* peer = toolkit::qt::WidgetPeer::Of(hidden);
        EXPECT_TRUE(peer == nullptr || !peer->Widget()->isVisible()) << hidden->Name();
    }
}

} // namespace
