// Message boxes and file dialogs as Qt shows them: the texts and buttons the program asked for,
// and the answer of the button the user pressed.

#include "toolkit/qt/QtPrompter.h"

#include "GuiFixture.h"
#include "platform/CodePage.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

using platform::ProgramText;

class QtPrompterTest : public guitest::GuiTest {
protected:
    QtPrompterTest() { Application->SetPrompter(&m_prompter); }
    ~QtPrompterTest() override { Application->SetPrompter(&env.prompter); }

    // Runs `act` on the modal dialog once it is up (inside the toolkit's loop).
    template <class Dialog> void WhenShown(std::function<void(Dialog&)> act) {
        QTimer::singleShot(0, [act] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                act(*dialog);
            } else {
                ADD_FAILURE() << "no dialog came up";
            }
        });
    }

private:
    toolkit::qt::QtPrompter m_prompter;
};

TEST_F(QtPrompterTest, ABoxShowsTheTextAndAnswersWithThePressedButton) {
    struct Case {
        const char* name;
        int flags;
        QMessageBox::StandardButton press;
        QMessageBox::Icon icon;
        int answer;
    };
    const Case cases[] = {
        {"yes of yes/no", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, QMessageBox::Question,
         IDYES},
        {"no of yes/no", MB_YESNO | MB_ICONEXCLAMATION, QMessageBox::No, QMessageBox::Warning,
         IDNO},
        {"cancel", MB_OKCANCEL | MB_ICONSTOP, QMessageBox::Cancel, QMessageBox::Critical, IDCANCEL},
        {"plain ok", MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenShown<QMessageBox>([&, c](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            box.button(c.press)->click();
        });
        const int answer = MessageBox(nullptr, ProgramText("确定删除吗？"), "Confirm", c.flags);
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(QStringLiteral("确定删除吗？"), text);
        EXPECT_EQ(QStringLiteral("Confirm"), title);
        EXPECT_EQ(c.icon, icon);
    }
}

TEST_F(QtPrompterTest, ABoxOfAWindowNotShownYetStaysAboveItWhenItShows) {
    // As during a login from the command line: the login window is being created, its box is
    // up, and the record window's start timer shows the login window meanwhile.
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 360, 230);
    const QWindow* transientParent = nullptr;
    const QWindow* formWindow = nullptr;
    bool boxStillOnTop = false;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        form->Show();
        formWindow = WidgetOf(*form)->windowHandle();
        transientParent = box.windowHandle()->transientParent();
        boxStillOnTop = box.isVisible() && QApplication::activeModalWidget() == &box;
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(IDOK, MessageBox(form, "Password is wrong.", "Error", MB_OK | MB_ICONEXCLAMATION));
    ASSERT_NE(nullptr, formWindow);
    EXPECT_EQ(formWindow, transientParent) << "a window manager keeps it above its window";
    EXPECT_TRUE(boxStillOnTop);
}

TEST_F(QtPrompterTest, AFileDialogGivesTheChosenNameAsProgramText) {
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("Pictures|*.jpg;*.png|All|*.*");
    dialog.SetFilterIndex(2);
    QStringList filters;
    QString selectedFilter;
    WhenShown<QFileDialog>([&](QFileDialog& shown) {
        filters = shown.nameFilters();
        selectedFilter = shown.selectedNameFilter();
        shown.selectFile(QStringLiteral("/tmp/照片.jpg"));
        QMetaObject::invokeMethod(&shown, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(ProgramText("/tmp/照片.jpg"), dialog.FileName());
    EXPECT_EQ((QStringList{QStringLiteral("Pictures (*.jpg *.png)"), QStringLiteral("All (*.*)")}),
              filters);
    EXPECT_EQ(QStringLiteral("All (*.*)"), selectedFilter);

    WhenShown<QFileDialog>([](QFileDialog& shown) { shown.reject(); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(ProgramText("/tmp/照片.jpg"), dialog.FileName()) << "kept when cancelled";
}

TEST_F(QtPrompterTest, WhenABoxOrDialogClosesItsWindowHasTheKeyboardBackWhereItWas) {
    // The login window after a wrong password: the password edit had the focus.
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 360, 230);
    auto* user = toolkit::Place<TEdit>(form, form, "Edit1", 10, 10, 200, 21);
    auto* password = toolkit::Place<TEdit>(form, form, "Edit2", 10, 40, 200, 21);
    form->DoCreate();
    form->Show();
    auto* modal = new TForm(Application);
    modal->SetBounds(150, 150, 200, 120);
    toolkit::Place<TEdit>(modal, modal, "Edit1", 10, 10, 150, 21);
    modal->DoCreate();
    TOpenDialog files(form);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a box of the window",
         [&] {
             WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
             MessageBox(form, "Password is wrong.", "Error", MB_OK | MB_ICONEXCLAMATION);
         }},
        {"a box without owner",
         [&] {
             WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
             MessageBox(nullptr, "Exists already.", "Note", MB_OK);
         }},
        {"the file dialog",
         [&] {
             WhenShown<QFileDialog>([](QFileDialog& shown) { shown.reject(); });
             files.Execute();
         }},
        {"a modal form",
         [&] {
             QTimer::singleShot(0, [modal] { modal->SetModalResult(mrOk); });
             modal->ShowModal();
         }},
    };
    QWidget* window = WidgetOf(*form);
    QWidget* passwordEdit = WidgetOf(*password);
    ASSERT_TRUE(window && passwordEdit && WidgetOf(*user));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        password->SetFocus();
        Pump();
        ASSERT_EQ(window, QApplication::activeWindow());
        ASSERT_EQ(passwordEdit, QApplication::focusWidget());
        c.run();
        Pump();
        EXPECT_EQ(window, QApplication::activeWindow());
        EXPECT_EQ(passwordEdit, QApplication::focusWidget());
        EXPECT_TRUE(password->Focused());
    }
}

} // namespace
