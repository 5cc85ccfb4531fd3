#pragma once

// Child processes that end at a chosen point, for what a killed program leaves behind.
//
//   const kit::Killed killed = kit::RunUntilKilled([&] { work(hookThatRaisesSigkill); });
//   ASSERT_TRUE(killed.bySignal);     // the work reached its point and was killed there

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kit {

struct Killed {
    long pid = 0;
    bool bySignal = false;
};

// Runs `work` in a forked child that is to be ended by a signal (KillHere(), or one the system
// sends); the child's id once it has ended, and whether a signal ended it (false when the work
// ran to its end).
inline Killed RunUntilKilled(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {child, WIFSIGNALED(status)};
}

// Ends the calling process at once, as a kill from outside does.
inline void KillHere() {
    ::raise(SIGKILL);
}

// The id of a process that has ended.
inline long EndedProcess() {
    return RunUntilKilled([] { KillHere(); }).pid;
}

} // namespace kit
