#pragma once

// A serial port on termios: raw mode, line settings mapped to termios flags and modem-line
// calls, and one I/O thread that reads and writes, so the window thread never waits on the line.
// Received bytes are handed out in blocks: a block ends when the read interval passes without a
// byte, or when it reaches kMaxSerialBlock bytes.

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <termios.h>

namespace platform {

// A port that cannot be opened, or a setting it refuses.
class ESerialError : public Exception {
public:
    using Exception::Exception;
};

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };
enum class SerialDtr { Enable, Disable, Handshake };
enum class SerialRts { Enable, Disable, Handshake, Toggle };

struct SerialSettings {
    std::uint32_t baudRate = 9600;
    int dataBits = 8; // 5 to 8
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    bool parityCheck = false;
    bool ctsFlow = false;
    bool dsrFlow = false;
    SerialDtr dtr = SerialDtr::Enable;
    bool dsrSensitivity = false;
    bool txContinueOnXoff = true;
    bool outXonXoff = true;
    bool inXonXoff = true;
    bool replaceParityErrors = false;
    bool ignoreNull = false;
    SerialRts rts = SerialRts::Enable;
    std::uint16_t xonLimit = 500;
    std::uint16_t xoffLimit = 500;
    char xonChar = 17;
    char xoffChar = 19;
    char errorChar = 0;
};

// The most bytes one received block holds.
inline constexpr std::size_t kMaxSerialBlock = 65535;

// "COM<n>" names /dev/ttyS<n-1>; any other name (an absolute path) is used as given.
std::string SerialDevicePath(std::string_view commName);

// The termios form of the settings, on top of raw mode. What termios has no equivalent for is
// left out: DSR flow and sensitivity, DTR handshake, RTS toggling, continuing to send after
// XOFF, the XON/XOFF limits, replacing bytes with parity errors and discarding null bytes.
// CTS flow or RTS handshake give hardware flow control (CRTSCTS); one and a half stop bits
// give CSTOPB, which a UART sends as 1.5 with 5 data bits. Raises ESerialError for a baud rate
// or data bits termios cannot express.
termios SerialTermios(const SerialSettings& settings);

// Whether DTR and RTS are raised for the settings (handshake modes raise them too; the kernel
// drives RTS under CRTSCTS).
struct ModemLines {
    bool dtr = true;
    bool rts = true;
};
ModemLines SerialModemLines(const SerialSettings& settings);

class SerialPort {
public:
    using DataHandler = std::function<void(std::string block)>;

    // Opens the port, applies the settings and starts the I/O thread; `onData` is called on that
    // thread with each block. `readIntervalMs` 0 hands out what each read gives at once.
    // Raises ESerialError.
    SerialPort(std::string_view commName, const SerialSettings& settings,
               std::uint32_t readIntervalMs, DataHandler onData);
    // Stops the thread and closes the port; bytes not yet written are dropped.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Applies new settings; raises ESerialError when the port refuses one (read back after
    // setting), and the port keeps what it had.
    void Apply(const SerialSettings& settings);
    void SetReadInterval(std::uint32_t readIntervalMs);
    // Queues the bytes for the I/O thread and returns at once.
    void Write(std::string_view bytes);

private:
    struct Shared;
    void Run();

    FileDescriptor m_fd;
    std::shared_ptr<Shared> m_shared;
};

} // namespace platform
