#pragma once

// TComm: the settings of one serial port, its line settings, flow control and time-outs, and
// the port's notifications as events on the window thread. StartComm opens the port named by
// CommName with every setting; while it is open, a changed setting is applied at once, and one
// the port refuses raises ESerialError to the caller, the property keeping its former value.
// Received bytes reach OnReceiveData in blocks that end when ReadIntervalTimeout milliseconds
// pass without a byte (at most 65 535 bytes a block). The other four events are kept for
// callers; nothing on this platform raises them.

#include "platform/SerialPort.h"
#include "toolkit/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

enum class TParity { None, Odd, Even, Mark, Space };
enum class TStopBits { _1, _1_5, _2 };
enum class TByteSize { _5, _6, _7, _8 };
enum class TDtrControl { DtrEnable, DtrDisable, DtrHandshake };
enum class TRtsControl { RtsEnable, RtsDisable, RtsHandshake, RtsTransmissionAvailable };

using TReceiveDataEvent =
    std::function<void(TObject* Sender, const char* Buffer, std::uint16_t BufferLength)>;
using TReceiveErrorEvent = std::function<void(TObject* Sender, std::uint32_t EventMask)>;
using TModemStateChangeEvent = std::function<void(TObject* Sender, std::uint32_t ModemEvent)>;
using TSendDataEmptyEvent = std::function<void(TObject* Sender)>;

class TComm : public TComponent {
public:
    explicit TComm(TComponent* owner);
    ~TComm() override;

    // Opens the port (ESerialError when it cannot be opened or refuses a setting); a port
    // already open is closed first.
    void StartComm();
    // Closes the port; blocks still on their way are dropped.
    void StopComm();
    bool Opened() const { return m_port != nullptr; }
    // Queues the bytes for the port; false when no port is open. Never waits for the line.
    bool WriteCommData(std::string_view bytes);

#define QV_COMM_PROPERTY(Type, Name, Member)                                                       \
    Type Name() const {                                                                            \
        return m_settings.Member;                                                                  \
    }                                                                                              \
    void Set##Name(Type value) {                                                                   \
        ChangeSetting(&platform::SerialSettings::Member, value);                                   \
    }

    const std::string& CommName() const {
        return m_commName;
    }
    void SetCommName(const std::string& name);
    std::uint32_t BaudRate() const {
        return m_settings.baudRate;
    }
    void SetBaudRate(std::uint32_t value);
    QV_COMM_PROPERTY(bool, ParityCheck, parityCheck)
    QV_COMM_PROPERTY(bool, Outx_CtsFlow, ctsFlow)
    QV_COMM_PROPERTY(bool, Outx_DsrFlow, dsrFlow)
    QV_COMM_PROPERTY(bool, DsrSensitivity, dsrSensitivity)
    QV_COMM_PROPERTY(bool, TxContinueOnXoff, txContinueOnXoff)
    QV_COMM_PROPERTY(bool, Outx_XonXoffFlow, outXonXoff)
    QV_COMM_PROPERTY(bool, Inx_XonXoffFlow, inXonXoff)
    QV_COMM_PROPERTY(bool, ReplaceWhenParityError, replaceParityErrors)
    QV_COMM_PROPERTY(bool, IgnoreNullChar, ignoreNull)
    QV_COMM_PROPERTY(std::uint16_t, XonLimit, xonLimit)
    QV_COMM_PROPERTY(std::uint16_t, XoffLimit, xoffLimit)
    QV_COMM_PROPERTY(char, XonChar, xonChar)
    QV_COMM_PROPERTY(char, XoffChar, xoffChar)
    QV_COMM_PROPERTY(char, ReplacedChar, errorChar)
#undef QV_COMM_PROPERTY
    TDtrControl DtrControl() const;
    void SetDtrControl(TDtrControl value);
    TRtsControl RtsControl() const;
    void SetRtsControl(TRtsControl value);
    TByteSize ByteSize() const;
    void SetByteSize(TByteSize value);
    TParity Parity() const;
    void SetParity(TParity value);
    TStopBits StopBits() const;
    void SetStopBits(TStopBits value);

    // Milliseconds. Only the read interval means something on this platform: it ends a block.
    std::uint32_t ReadIntervalTimeout() const {
        return m_readIntervalTimeout;
    }
    void SetReadIntervalTimeout(std::uint32_t value);
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;

    TReceiveDataEvent OnReceiveData;
    TReceiveErrorEvent OnReceiveError;
    TModemStateChangeEvent OnModemStateChange;
    std::function<void(TObject* Sender)> OnRequestHangup;
    TSendDataEmptyEvent OnSendDataEmpty;

    // The settings as the port gets them.
    const platform::SerialSettings& Settings() const {
        return m_settings;
    }

private:
    template <class Value>
    void ChangeSetting(Value platform::SerialSettings::*member, Value value) {
        if (m_settings.*member == value) {
            return;
        }
        platform::SerialSettings changed = m_settings;
        changed.*member = value;
        ApplySettings(changed);
    }
    // Stores the settings, applying them first to an open port; a refusal keeps the old ones.
    void ApplySettings(const platform::SerialSettings& settings);
    void DoReceiveData(const std::string& block);

    std::string m_commName = "COM2";
    platform::SerialSettings m_settings;
    std::uint32_t m_readIntervalTimeout = 100;
    std::unique_ptr<platform::SerialPort> m_port;
};
