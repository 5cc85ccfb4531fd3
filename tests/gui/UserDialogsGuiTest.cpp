// The administration dialogs on the offscreen screen: a refused password turns the edit red and
// gives it the keyboard, the next try shows the window colour again; an old password the
// Administrator need not give is greyed out; the user list shows who is the Administrator.

#include "GuiFixture.h"
#include "users/ModyPsw.h"
#include "users/ReBackUp.h"
#include "users/UserCreater.h"
#include "users/UserManager.h"
#include "windows/LoginFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

namespace {

class UserDialogsGuiTest : public windowstest::LoginFixtureOf<guitest::GuiTest> {
protected:
    // The password dialog as the user manager opens it for the logged-in Administrator.
    TModyPswForm* ShowPasswordDialogOfTheAdministratorFor(const std::string& user) {
        CreateLogin();
        LoginForm->CurUser = "Administrator";
        auto* dialog = new TModyPswForm(mainForm);
        dialog->ComboBox1->SetText(user);
        dialog->AskOldPasswordFor(user);
        dialog->Show();
        Pump();
        return dialog;
    }
};

TEST_F(UserDialogsGuiTest, ARefusedPasswordShowsARedFocusedEditUntilTheNextTry) {
    CreateLogin();
    auto* dialog = new TReBackUpForm(mainForm);
    dialog->Show();
    Pump();
    auto* edit = WidgetOf<QLineEdit>(*dialog->Edit1);
    ASSERT_NE(nullptr, edit);
    const QColor windowColor = edit->palette().color(QPalette::Base);

    edit->setFocus();
    env.prompter.ExpectBox("The administrator password is incorrect.");
    TypeText(edit, QStringLiteral("1"));
    TypeText(edit, QStringLiteral("\r"), Qt::Key_Return);
    Pump();
    EXPECT_EQ(QColor(Qt::red), edit->palette().color(QPalette::Base));
    EXPECT_EQ(edit, WidgetOf(*dialog)->focusWidget());

    // The right password: the check first puts the window colour back, then confirms.
    dialog->Edit1->SetText("");
    TypeText(edit, QStringLiteral("604173"));
    TypeText(edit, QStringLiteral("\r"), Qt::Key_Return);
    Pump();
    EXPECT_EQ(windowColor, edit->palette().color(QPalette::Base));
    EXPECT_EQ(mrOk, dialog->ModalResult());
}

TEST_F(UserDialogsGuiTest, TheAdministratorSeesNoOldPasswordToTypeForAnotherUser) {
    TModyPswForm* dialog = ShowPasswordDialogOfTheAdministratorFor("bob");
    auto* oldPassword = WidgetOf<QLineEdit>(*dialog->Edit1);
    ASSERT_NE(nullptr, oldPassword);
    EXPECT_FALSE(oldPassword->isEnabled());
    EXPECT_EQ(oldPassword->palette().color(QPalette::Disabled, QPalette::Text),
              oldPassword->palette().color(QPalette::Base));

    dialog->AskOldPasswordFor("Administrator");
    Pump();
    EXPECT_TRUE(oldPassword->isEnabled());
    EXPECT_EQ(WidgetOf<QLineEdit>(*dialog->Edit2)->palette().color(QPalette::Base),
              oldPassword->palette().color(QPalette::Base));
}

// Tab walks the controls in their tab order, not in the order they were made (the user box is
// made first but comes last); with the old password greyed out the keyboard starts at the new one.
TEST_F(UserDialogsGuiTest, TabFollowsTheTabOrderAndSkipsTheGreyedOldPassword) {
    TModyPswForm* dialog = ShowPasswordDialogOfTheAdministratorFor("bob");
    QWidget* window = WidgetOf(*dialog);
    ASSERT_NE(nullptr, window);
    QApplication::setActiveWindow(window);
    Pump();
    EXPECT_EQ(WidgetOf(*dialog->Edit2), window->focusWidget());

    std::vector<QWidget*> visited;
    for (int i = 0; i < 5 && window->focusWidget() != nullptr; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        Pump();
        visited.push_back(window->focusWidget());
    }
    const std::vector<QWidget*> expected{WidgetOf(*dialog->Edit3), WidgetOf(*dialog->ComboBox1),
                                         WidgetOf(*dialog->Button1), WidgetOf(*dialog->Button2),
                                         WidgetOf(*dialog->Edit2)};
    EXPECT_EQ(expected, visited);
}

TEST_F(UserDialogsGuiTest, ARegisterTickedWithTheMouseStaysTicked) {
    CreateLogin();
    AddRegister("reg_a", StrToHexStr("Letters in"));
    AddRegister("reg_b", StrToHexStr("Letters out"));
    auto* dialog = new TUserCreaterForm(mainForm);
    dialog->Show();
    Pump();
    auto* list = WidgetOf<QListWidget>(*dialog->CheckListBox1);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->count());
    // The mark sits at the left of the row.
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 9, row.center().y()));
    Pump();
    EXPECT_TRUE(dialog->CheckListBox1->Checked(1));
    EXPECT_FALSE(dialog->CheckListBox1->Checked(0));
    EXPECT_EQ(Qt::Checked, list->item(1)->checkState());
}

TEST_F(UserDialogsGuiTest, TheUserListShowsTheAdministratorInRedAndOtherUsersInBlue) {
    CreateLogin();
    AddUser("bob", "secret");
    auto* manager = new TUserManagerForm(mainForm);
    manager->Show();
    Pump();
    auto* view = WidgetOf<QTableView>(*manager->ListView1);
    ASSERT_NE(nullptr, view);
    const QImage shot = view->viewport()->grab().toImage();
    // A selected row's picture is tinted with the highlight, so colours are told apart by the
    // channel that leads, not by their exact value.
    const auto reddish = [](QRgb p) { return qRed(p) > std::max(qGreen(p), qBlue(p)) + 40; };
    const auto bluish = [](QRgb p) { return qBlue(p) > std::max(qRed(p), qGreen(p)) + 40; };
    const auto rowShows = [&](const QString& name, const auto& colour) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data().toString() != name) {
                continue;
            }
            const QRect cell = view->visualRect(index);
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    if (colour(shot.pixel(x, y))) {
                        return true;
                    }
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(rowShows(QStringLiteral("Administrator"), reddish));
    EXPECT_TRUE(rowShows(QStringLiteral("bob"), bluish));
    EXPECT_FALSE(rowShows(QStringLiteral("bob"), reddish));
}

} // namespace
