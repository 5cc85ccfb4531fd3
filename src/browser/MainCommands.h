#pragma once

// Steps that several commands of the main window share: reloading the list after a command
// that changed the register, saving the column widths and the list settings, and starting a
// fresh copy of the program.

#include "store/Backend.h"

#include <exception>
#include <string_view>

class TmainForm;

namespace browser {

// Runs `action`, then reloads the open register whatever happened, so that the list shows what
// is left; an error the action raised reaches the caller after the reload.
template <class Action> void RunThenReload(TmainForm& form, Action&& action);

// The width of every field's list column into the register's field definitions, field after
// field; false at the first failed bridge request (nothing is shown). Errors of the local
// database are raised.
bool SaveColumnWidths(TmainForm& form, store::Backend backend, std::string_view dbtable);

// The four last-N filter settings into option.ini. Raises EIniFileException.
void SaveListFilters(const TmainForm& form);

// Starts the program again beside this one, without arguments: the login window of a fresh
// copy. False when it could not be started.
bool StartFreshCopy();

void ReloadOpenRegister(TmainForm& form);

template <class Action> void RunThenReload(TmainForm& form, Action&& action) {
    std::exception_ptr failure;
    try {
        action();
    } catch (...) {
        failure = std::current_exception();
    }
    ReloadOpenRegister(form);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace browser
