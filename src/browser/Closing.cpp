// Closing the main window and switching the login: the list settings and the column widths are
// saved, then the process ends; the login switch first starts a fresh copy for the next user.

#include "browser/MainCommands.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/BridgeNotice.h"
#include "store/SQLiteDatabase.h"
#include "toolkit/Application.h"

namespace {

// Runs the saves of a closing command. Whatever they raise is dropped: the program ends all the
// same, and the settings not written are lost.
template <class Saves> void SaveQuietly(Saves&& saves) {
    try {
        saves();
    } catch (const toolkit::ProcessExit&) {
        throw;
    } catch (...) {
    }
}

} // namespace

void TmainForm::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    CanClose = false;
    {
        const auto wait = browser::ShowWaitWindow(browser::WaitOperation::SaveSettings);
        SaveQuietly([this] {
            browser::SaveListFilters(*this);
            TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
            // A failed request ends the saving without a word.
            (void)browser::SaveColumnWidths(*this, LoginForm->BackendFor(this, db), CurTable);
        });
    }
    // A restore ends here too. The fresh copy starts only now, after every write into the
    // restored data, and this process ends at once, so the copy finds the program free.
    if (RestartAfterClose) {
        browser::StartFreshCopy();
    }
    ExitProcess(0);
}

void TmainForm::N14Click(TObject* /*Sender*/) {
    {
        const auto wait = browser::ShowWaitWindow(browser::WaitOperation::SaveSettings);
        SaveQuietly([this] {
            browser::SaveListFilters(*this);
            TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
            if (!browser::SaveColumnWidths(*this, LoginForm->BackendFor(this, db), "NONE")) {
                store::ShowNetworkError(this);
            }
        });
    }
    browser::StartFreshCopy();
    ExitProcess(0);
}
