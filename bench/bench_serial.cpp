// The serial-port component on a pseudo-terminal against the least work each job needs,
// measured in the same run:
//   - one 30-byte barcode: the time until its one OnReceiveData, against a bare poll() loop on
//     the same terminal that ends the block by the same quiet gap (the read interval, 100 ms);
//   - 10 MB through the terminal: the time until every byte reached OnReceiveData (read
//     interval 10 ms), against a bare poll() and read() loop that closes blocks by the same
//     rule (full, or the line quiet for the read interval), in rounds.
// Prints the times, their difference or ratio.

#include "BenchKit.h"
#include "components/SPComm.h"
#include "toolkit/Application.h"

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The largest block the port hands on at once (a 16-bit length).
constexpr std::size_t kMaxBlock = 65535;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Terminal {
    Terminal() {
        char name[128] = {};
        openpty(&master, &slave, name, nullptr, nullptr);
        slaveName = name;
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    ~Terminal() {
        close(master);
        close(slave);
    }
    void Send(const std::string& bytes) const {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = write(master, bytes.data() + at, bytes.size() - at);
            if (n <= 0) {
                return;
            }
            at += static_cast<std::size_t>(n);
        }
    }
    int master = -1;
    int slave = -1;
    std::string slaveName;
};

// The yardstick of one barcode: poll and read until the line is quiet for `gapMs`.
double BareBarcode(const Terminal& terminal, const std::string& barcode, int gapMs) {
    const Clock::time_point start = Clock::now();
    terminal.Send(barcode);
    std::string block;
    pollfd fd{terminal.slave, POLLIN, 0};
    while (poll(&fd, 1, block.empty() ? -1 : gapMs) > 0) {
        char chunk[4096];
        const ssize_t n = read(terminal.slave, chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        block.append(chunk, static_cast<std::size_t>(n));
    }
    return MsSince(start);
}

// Runs the window thread's messages until `done`.
template <class Done> void RunUntil(Done done) {
    while (!done()) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The yardstick of the bulk transfer: poll and read, closing a block when it is full or the
// line is quiet for `gapMs`, as the port's rule does, until every byte is in a closed block.
// Blocks are counted, not kept.
double BareBulk(const Terminal& terminal, const std::string& data, int gapMs) {
    const Clock::time_point start = Clock::now();
    std::thread writer([&] { terminal.Send(data); });
    std::size_t delivered = 0;
    std::size_t block = 0;
    char chunk[65536];
    pollfd fd{terminal.slave, POLLIN, 0};
    while (delivered < data.size()) {
        const int ready = poll(&fd, 1, block == 0 ? -1 : gapMs);
        if (ready < 0) {
            break;
        }
        if (ready == 0) {
            delivered += block;
            block = 0;
            continue;
        }
        const ssize_t n = read(terminal.slave, chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        block += static_cast<std::size_t>(n);
        while (block >= kMaxBlock) {
            delivered += kMaxBlock;
            block -= kMaxBlock;
        }
    }
    writer.join();
    return MsSince(start);
}

// The component's time for the same transfer: until every byte reached OnReceiveData.
double ComponentBulk(const Terminal& terminal, const std::string& data, int gapMs) {
    TComm comm(nullptr);
    comm.SetOutx_XonXoffFlow(false);
    comm.SetInx_XonXoffFlow(false);
    comm.SetReadIntervalTimeout(static_cast<std::uint32_t>(gapMs));
    std::size_t received = 0;
    comm.OnReceiveData = [&](TObject*, const char*, std::uint16_t length) { received += length; };
    comm.SetCommName(terminal.slaveName);
    comm.StartComm();
    const Clock::time_point start = Clock::now();
    std::thread writer([&] { terminal.Send(data); });
    RunUntil([&] { return received >= data.size(); });
    const double took = MsSince(start);
    writer.join();
    return took;
}

} // namespace

int main() {
    toolkit::ApplicationScope scope;
    const std::string barcode = "690123456789012345678901234567";
    {
        Terminal bare;
        const double yardstick = BareBarcode(bare, barcode, 100);
        Terminal terminal;
        TComm comm(nullptr);
        int events = 0;
        comm.OnReceiveData = [&](TObject*, const char*, std::uint16_t) { ++events; };
        comm.SetCommName(terminal.slaveName);
        comm.StartComm();
        const Clock::time_point start = Clock::now();
        terminal.Send(barcode);
        RunUntil([&] { return events > 0 && MsSince(start) > 300; });
        // The event came before the wait above ended; time it on its own.
        events = 0;
        const Clock::time_point again = Clock::now();
        terminal.Send(barcode);
        RunUntil([&] { return events > 0; });
        const double ours = MsSince(again);
        RunUntil([&, settle = Clock::now()] { return MsSince(settle) > 200; });
        std::printf("one 30-byte barcode: %d event(s), %.1f ms   yardstick %.1f ms   "
                    "difference %+.1f ms\n",
                    events, ours, yardstick, ours - yardstick);
    }
    {
        std::string data(10 * 1024 * 1024, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<char>(i % 251);
        }
        // The block that ends the run waits out the read interval; a short one keeps that wait
        // from standing for the transfer itself.
        constexpr int kGapMs = 10;
        constexpr int kRounds = 6;
        bench::Rounds ours, yardstick, ratios;
        for (int round = 0; round < kRounds; ++round) {
            // A fresh terminal for each run, and which goes first changes every round.
            const Terminal bare;
            const Terminal terminal;
            double bareMs = 0;
            double oursMs = 0;
            if (round % 2 == 0) {
                bareMs = BareBulk(bare, data, kGapMs);
                oursMs = ComponentBulk(terminal, data, kGapMs);
            } else {
                oursMs = ComponentBulk(terminal, data, kGapMs);
                bareMs = BareBulk(bare, data, kGapMs);
            }
            ours.Add(oursMs);
            yardstick.Add(bareMs);
            ratios.Add(oursMs / bareMs);
        }
        std::printf("10 MB through the terminal, %d rounds (min / median / max): %s ms   "
                    "yardstick %s ms   ratio %s\n",
                    kRounds, ours.Text("%.1f").c_str(), yardstick.Text("%.1f").c_str(),
                    ratios.Text().c_str());
    }
    return 0;
}
