#pragma once

// Automation calls written down as a window makes them. A recording object stands in front of
// a server object (or of nothing: then every call gives the empty variant) and records each
// call in one log, as a line of the path of members from the server, arguments in parentheses:
//
//     Selection.Find.Text := {<No>}
//     WorkSheets(1).Select
//     Cells.Replace(What:={<No>}, Replacement:=abc, LookAt:=2, SearchOrder:=1, MatchCase:=False)
//
// Objects the inner server gives back are recorded too. A log with a limit makes the call past
// it fail with an automation error, so a loop that would never end fails the test instead.

#include "platform/Automation.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct CallLog {
    std::vector<std::string> lines;
    std::size_t limit = 100000;

    // The lines that start with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const;
    // The lines of the calls themselves, without the reads of the objects they were made on
    // ("Selection" and "Selection.Find" before "Selection.Find.Execute").
    std::vector<std::string> Calls() const;
};

// A recording object in front of `inner` (may be null), writing into `log`.
std::shared_ptr<platform::IDispatch> RecordingObject(std::shared_ptr<platform::IDispatch> inner,
                                                     std::shared_ptr<CallLog> log);

// For the length of a test each new server of the office registry's four ProgIDs is a recording
// object in front of the server it gave before, all writing into `log`; each attempt to start one
// is the line "create <ProgID>", and fails when it failed before.
class RecordingServersScope {
public:
    explicit RecordingServersScope(std::shared_ptr<CallLog> log);
    ~RecordingServersScope();
    RecordingServersScope(const RecordingServersScope&) = delete;
    RecordingServersScope& operator=(const RecordingServersScope&) = delete;

private:
    platform::ServerRegistry m_inner;
};

} // namespace kit
