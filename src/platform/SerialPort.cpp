#include "platform/SerialPort.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/SystemReason.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct Speed {
    std::uint32_t baud;
    speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// The bits of the settings that a port must keep for them to be in effect.
constexpr tcflag_t kCheckedControl = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr tcflag_t kCheckedInput = INPCK | IXON | IXOFF;

bool SameLineSettings(const termios& wanted, const termios& got) {
    return (wanted.c_cflag & kCheckedControl) == (got.c_cflag & kCheckedControl) &&
           (wanted.c_iflag & kCheckedInput) == (got.c_iflag & kCheckedInput) &&
           cfgetospeed(&wanted) == cfgetospeed(&got) && wanted.c_cc[VSTART] == got.c_cc[VSTART] &&
           wanted.c_cc[VSTOP] == got.c_cc[VSTOP];
}

} // namespace

std::string SerialDevicePath(std::string_view commName) {
    if (commName.size() > 3 && (commName.substr(0, 3) == "COM" || commName.substr(0, 3) == "com")) {
        int number = 0;
        for (const char c : commName.substr(3)) {
            if (c < '0' || c > '9' || number > 10000) {
                return std::string(commName);
            }
            number = number * 10 + (c - '0');
        }
        if (number >= 1) {
            return "/dev/ttyS" + std::to_string(number - 1);
        }
    }
    return std::string(commName);
}

termios SerialTermios(const SerialSettings& settings) {
    termios t{};
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    const Speed* speed = nullptr;
    for (const Speed& s : kSpeeds) {
        if (s.baud == settings.baudRate) {
            speed = &s;
        }
    }
    if (speed == nullptr) {
        throw ESerialError("Baud rate " + std::to_string(settings.baudRate) + " is not supported");
    }
    cfsetispeed(&t, speed->code);
    cfsetospeed(&t, speed->code);

    constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (settings.dataBits < 5 || settings.dataBits > 8) {
        throw ESerialError(std::to_string(settings.dataBits) + " data bits are not supported");
    }
    t.c_cflag = (t.c_cflag & ~tcflag_t{CSIZE}) | kSizes[settings.dataBits - 5];
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (settings.parity) {
    case SerialParity::None:
        break;
    case SerialParity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case SerialParity::Even:
        t.c_cflag |= PARENB;
        break;
    case SerialParity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case SerialParity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (settings.stopBits != SerialStopBits::One) {
        t.c_cflag |= CSTOPB;
    }
    if (settings.ctsFlow || settings.rts == SerialRts::Handshake) {
        t.c_cflag |= CRTSCTS;
    }
    if (settings.parityCheck) {
        t.c_iflag |= INPCK;
    }
    if (settings.outXonXoff) {
        t.c_iflag |= IXON;
    }
    if (settings.inXonXoff) {
        t.c_iflag |= IXOFF;
    }
    t.c_cc[VSTART] = static_cast<cc_t>(settings.xonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(settings.xoffChar);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

ModemLines SerialModemLines(const SerialSettings& settings) {
    return {settings.dtr != SerialDtr::Disable, settings.rts != SerialRts::Disable};
}

struct SerialPort::Shared {
    std::mutex mutex;
    std::string pending; // bytes waiting to be written
    std::atomic<std::uint32_t> readInterval{0};
    std::atomic<bool> stop{false};
    FileDescriptor wakeRead;
    FileDescriptor wakeWrite;
    DataHandler onData;
    std::thread thread;

    void Wake() const {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite.Get(), &byte, 1);
    }
};

SerialPort::SerialPort(std::string_view commName, const SerialSettings& settings,
                       std::uint32_t readIntervalMs, DataHandler onData)
    : m_shared(std::make_shared<Shared>()) {
    const std::string device = SerialDevicePath(commName);
    const std::optional<std::filesystem::path> path = NativePath(device);
    if (path) {
        m_fd = OpenFile(*path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    if (!m_fd) {
        throw ESerialError("Cannot open port \"" + std::string(commName) + "\". " +
                           (path ? SystemReason(errno) : std::string("No such file or directory")));
    }
    Apply(settings);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw ESerialError("Cannot start the port's thread. " + SystemReason(errno));
    }
    m_shared->wakeRead.Reset(pipeEnds[0]);
    m_shared->wakeWrite.Reset(pipeEnds[1]);
    m_shared->readInterval = readIntervalMs;
    m_shared->onData = std::move(onData);
    m_shared->thread = std::thread([this] { Run(); });
}

SerialPort::~SerialPort() {
    m_shared->stop = true;
    m_shared->Wake();
    if (m_shared->thread.joinable()) {
        m_shared->thread.join();
    }
}

void SerialPort::Apply(const SerialSettings& settings) {
    const termios wanted = SerialTermios(settings);
    termios before{};
    if (::tcgetattr(m_fd.Get(), &before) != 0) {
        throw ESerialError("Cannot read the port's settings. " + SystemReason(errno));
    }
    termios got{};
    if (::tcsetattr(m_fd.Get(), TCSANOW, &wanted) != 0 || ::tcgetattr(m_fd.Get(), &got) != 0 ||
        !SameLineSettings(wanted, got)) {
        ::tcsetattr(m_fd.Get(), TCSANOW, &before);
        throw ESerialError("The port refused the settings");
    }
    // Pseudo-terminals have no modem lines; a real port that refuses them is told by errno.
    const ModemLines lines = SerialModemLines(settings);
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    const bool linesSet = ::ioctl(m_fd.Get(), lines.dtr ? TIOCMBIS : TIOCMBIC, &dtr) == 0 &&
                          ::ioctl(m_fd.Get(), lines.rts ? TIOCMBIS : TIOCMBIC, &rts) == 0;
    if (!linesSet && errno != ENOTTY && errno != EINVAL) {
        throw ESerialError("The port refused its modem lines. " + SystemReason(errno));
    }
}

void SerialPort::SetReadInterval(std::uint32_t readIntervalMs) {
    m_shared->readInterval = readIntervalMs;
    m_shared->Wake();
}

void SerialPort::Write(std::string_view bytes) {
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->pending.append(bytes);
    }
    m_shared->Wake();
}

void SerialPort::Run() {
    Shared& shared = *m_shared;
    std::string block;
    std::string writing;
    std::vector<char> chunk(64 * 1024);
    while (!shared.stop) {
        if (writing.empty()) {
            const std::lock_guard lock(shared.mutex);
            writing.swap(shared.pending);
        }
        pollfd fds[2] = {
            {m_fd.Get(), static_cast<short>(POLLIN | (writing.empty() ? 0 : POLLOUT)), 0},
            {shared.wakeRead.Get(), POLLIN, 0}};
        const std::uint32_t interval = shared.readInterval;
        const int timeout = block.empty() ? -1 : static_cast<int>(interval);
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready == 0) {
            shared.onData(std::move(block)); // the line was quiet for the read interval
            block.clear();
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            while (::read(shared.wakeRead.Get(), chunk.data(), chunk.size()) > 0) {
            }
        }
        if ((fds[0].revents & POLLOUT) != 0 && !writing.empty()) {
            const ssize_t written = ::write(m_fd.Get(), writing.data(), writing.size());
            if (written > 0) {
                writing.erase(0, static_cast<std::size_t>(written));
            }
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t got = ::read(m_fd.Get(), chunk.data(), chunk.size());
            if (got > 0) {
                block.append(chunk.data(), static_cast<std::size_t>(got));
                while (block.size() >= kMaxSerialBlock) {
                    shared.onData(block.substr(0, kMaxSerialBlock));
                    block.erase(0, kMaxSerialBlock);
                }
                if (interval == 0 && !block.empty()) {
                    shared.onData(std::move(block));
                    block.clear();
                }
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // The line hung up, failed or ended: no quiet gap will ever close the block
                // (the port reports itself ready on every pass), so what came before goes now.
                if (!block.empty()) {
                    shared.onData(std::move(block));
                    block.clear();
                }
                // Then wait for the line to come back without spinning.
                ::poll(&fds[1], 1, 20);
            }
        }
    }
}

} // namespace platform
