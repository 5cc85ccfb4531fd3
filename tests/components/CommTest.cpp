#include "components/SPComm.h"
#include "kit/Environment.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::SerialSettings;

// ---------------------------------------------------------------------------------------------
// Names and the termios mapping (what a pseudo-terminal cannot show)

TEST(SerialDevicePathTest, ComNamesTheLinuxPortAndPathsStayAsGiven) {
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"COM12", "/dev/ttyS11"},
        {"com3", "/dev/ttyS2"},
        {"COM0", "COM0"},
        {"COM1x", "COM1x"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/4", "/dev/pts/4"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(path, platform::SerialDevicePath(name));
    }
}

TEST(SerialTermiosTest, MapsEachSetting) {
    struct Case {
        const char* name;
        std::function<void(SerialSettings&)> change;
        tcflag_t controlSet;
        tcflag_t controlClear;
        tcflag_t inputSet;
        tcflag_t inputClear;
    };
    const tcflag_t parityBits = PARENB | PARODD | CMSPAR;
    const Case cases[] = {
        {"defaults", [](SerialSettings&) {}, CS8 | CREAD | CLOCAL, parityBits | CSTOPB | CRTSCTS,
         IXON | IXOFF, INPCK},
        {"5 data bits", [](SerialSettings& s) { s.dataBits = 5; }, CS5, CSIZE & ~CS5, 0, 0},
        {"6 data bits", [](SerialSettings& s) { s.dataBits = 6; }, CS6, CSIZE & ~CS6, 0, 0},
        {"7 data bits", [](SerialSettings& s) { s.dataBits = 7; }, CS7, CSIZE & ~CS7, 0, 0},
        {"odd", [](SerialSettings& s) { s.parity = platform::SerialParity::Odd; }, PARENB | PARODD,
         CMSPAR, 0, 0},
        {"even", [](SerialSettings& s) { s.parity = platform::SerialParity::Even; }, PARENB,
         PARODD | CMSPAR, 0, 0},
        {"mark", [](SerialSettings& s) { s.parity = platform::SerialParity::Mark; },
         PARENB | CMSPAR | PARODD, 0, 0, 0},
        {"space", [](SerialSettings& s) { s.parity = platform::SerialParity::Space; },
         PARENB | CMSPAR, PARODD, 0, 0},
        {"two stop bits", [](SerialSettings& s) { s.stopBits = platform::SerialStopBits::Two; },
         CSTOPB, 0, 0, 0},
        {"one and a half stop bits",
         [](SerialSettings& s) { s.stopBits = platform::SerialStopBits::OneAndHalf; }, CSTOPB, 0, 0,
         0},
        {"CTS flow", [](SerialSettings& s) { s.ctsFlow = true; }, CRTSCTS, 0, 0, 0},
        {"RTS handshake", [](SerialSettings& s) { s.rts = platform::SerialRts::Handshake; },
         CRTSCTS, 0, 0, 0},
        {"parity check", [](SerialSettings& s) { s.parityCheck = true; }, 0, 0, INPCK, 0},
        {"no XON/XOFF",
         [](SerialSettings& s) {
             s.outXonXoff = false;
             s.inXonXoff = false;
         },
         0, 0, 0, IXON | IXOFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialSettings settings;
        c.change(settings);
        const termios t = platform::SerialTermios(settings);
        EXPECT_EQ(c.controlSet, t.c_cflag & c.controlSet);
        EXPECT_EQ(0u, t.c_cflag & c.controlClear);
        EXPECT_EQ(c.inputSet, t.c_iflag & c.inputSet);
        EXPECT_EQ(0u, t.c_iflag & c.inputClear);
        EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG)) << "raw mode";
    }
}

TEST(SerialTermiosTest, SpeedsCharactersAndRefusals) {
    SerialSettings settings;
    settings.baudRate = 115200;
    settings.xonChar = 'Q';
    settings.xoffChar = 'S';
    const termios t = platform::SerialTermios(settings);
    EXPECT_EQ(B115200, cfgetospeed(&t));
    EXPECT_EQ(B115200, cfgetispeed(&t));
    EXPECT_EQ('Q', t.c_cc[VSTART]);
    EXPECT_EQ('S', t.c_cc[VSTOP]);

    settings.baudRate = 12345;
    EXPECT_THROW(platform::SerialTermios(settings), platform::ESerialError);
    settings.baudRate = 9600;
    settings.dataBits = 9;
    EXPECT_THROW(platform::SerialTermios(settings), platform::ESerialError);
}

TEST(SerialTermiosTest, ModemLinesFollowDtrAndRtsControl) {
    const struct {
        platform::SerialDtr dtr;
        platform::SerialRts rts;
        bool dtrUp;
        bool rtsUp;
    } cases[] = {
        {platform::SerialDtr::Enable, platform::SerialRts::Enable, true, true},
        {platform::SerialDtr::Disable, platform::SerialRts::Disable, false, false},
        {platform::SerialDtr::Handshake, platform::SerialRts::Handshake, true, true},
        {platform::SerialDtr::Enable, platform::SerialRts::Toggle, true, true},
    };
    for (const auto& c : cases) {
        SerialSettings settings;
        settings.dtr = c.dtr;
        settings.rts = c.rts;
        const platform::ModemLines lines = platform::SerialModemLines(settings);
        EXPECT_EQ(c.dtrUp, lines.dtr);
        EXPECT_EQ(c.rtsUp, lines.rts);
    }
}

// ---------------------------------------------------------------------------------------------
// The component

class CommTest : public kit::ToolkitTest {
protected:
    CommTest() {
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
        }
        m_slaveName = name;
        m_comm = new TComm(nullptr);
        m_comm->OnReceiveData = [this](TObject* sender, const char* buffer, std::uint16_t length) {
            EXPECT_EQ(m_comm, sender);
            m_blocks.emplace_back(buffer, length);
        };
    }
    ~CommTest() override {
        delete m_comm;
        if (m_master >= 0) {
            ::close(m_master);
        }
        ::close(m_slave);
    }

    void Open() {
        m_comm->SetCommName(m_slaveName);
        m_comm->StartComm();
    }

    void Send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_master, bytes.data(), bytes.size());
            ASSERT_GT(written, 0);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Runs the window thread's posted messages until `count` blocks came or `ms` passed.
    void WaitForBlocks(std::size_t count, int ms = 2000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_blocks.size() < count && std::chrono::steady_clock::now() < until) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // What the master end reads within `ms` milliseconds.
    std::string ReadMaster(int ms) const {
        std::string got;
        pollfd fd{m_master, POLLIN, 0};
        while (::poll(&fd, 1, ms) > 0) {
            char chunk[4096];
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Waits until the line holds `count` received bytes that nobody has read, within `ms`
    // milliseconds: what the master end writes reaches the line through a kernel worker, and
    // the port's thread reads it from there.
    bool WaitForUnread(int count, int ms = 5000) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int unread = -1;
        while ((::ioctl(m_slave, FIONREAD, &unread) != 0 || unread != count) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return unread == count;
    }

    termios SlaveTermios() const {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return t;
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
    TComm* m_comm = nullptr;
    std::vector<std::string> m_blocks;
};

TEST_F(CommTest, DefaultsAndSettersWithoutAPortOnlyStoreValues) {
    EXPECT_EQ("COM2", m_comm->CommName());
    EXPECT_EQ(9600u, m_comm->BaudRate());
    EXPECT_FALSE(m_comm->ParityCheck());
    EXPECT_FALSE(m_comm->Outx_CtsFlow());
    EXPECT_FALSE(m_comm->Outx_DsrFlow());
    EXPECT_EQ(TDtrControl::DtrEnable, m_comm->DtrControl());
    EXPECT_FALSE(m_comm->DsrSensitivity());
    EXPECT_TRUE(m_comm->TxContinueOnXoff());
    EXPECT_TRUE(m_comm->Outx_XonXoffFlow());
    EXPECT_TRUE(m_comm->Inx_XonXoffFlow());
    EXPECT_FALSE(m_comm->ReplaceWhenParityError());
    EXPECT_FALSE(m_comm->IgnoreNullChar());
    EXPECT_EQ(TRtsControl::RtsEnable, m_comm->RtsControl());
    EXPECT_EQ(500, m_comm->XonLimit());
    EXPECT_EQ(500, m_comm->XoffLimit());
    EXPECT_EQ(TByteSize::_8, m_comm->ByteSize());
    EXPECT_EQ(TParity::None, m_comm->Parity());
    EXPECT_EQ(TStopBits::_1, m_comm->StopBits());
    EXPECT_EQ(17, m_comm->XonChar());
    EXPECT_EQ(19, m_comm->XoffChar());
    EXPECT_EQ(0, m_comm->ReplacedChar());
    EXPECT_EQ(100u, m_comm->ReadIntervalTimeout());
    EXPECT_EQ(0u, m_comm->ReadTotalTimeoutMultiplier);
    EXPECT_EQ(0u, m_comm->WriteTotalTimeoutConstant);

    // Even a value the port would refuse is only stored while no port is open.
    m_comm->SetBaudRate(12345);
    m_comm->SetByteSize(TByteSize::_5);
    EXPECT_EQ(12345u, m_comm->BaudRate());
    EXPECT_EQ(5, m_comm->Settings().dataBits);
    EXPECT_FALSE(m_comm->Opened());
    EXPECT_FALSE(m_comm->WriteCommData("x"));
}

TEST_F(CommTest, OpeningAppliesEverySettingAndChangesApplyAtOnce) {
    m_comm->SetBaudRate(115200);
    Open();
    termios t = SlaveTermios();
    EXPECT_EQ(B115200, cfgetospeed(&t));
    EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO));
    EXPECT_NE(0u, t.c_iflag & IXON);

    m_comm->SetStopBits(TStopBits::_2);
    m_comm->SetOutx_XonXoffFlow(false);
    m_comm->SetBaudRate(19200);
    t = SlaveTermios();
    EXPECT_NE(0u, t.c_cflag & CSTOPB);
    EXPECT_EQ(0u, t.c_iflag & IXON);
    EXPECT_EQ(B19200, cfgetospeed(&t));
}

TEST_F(CommTest, SettingThePortRefusesRaisesAndKeepsTheFormerValue) {
    Open();
    // A pseudo-terminal always keeps 8 data bits and no parity; parity reaches the port as
    // every other setting does, and is refused like them.
    EXPECT_THROW(m_comm->SetParity(TParity::Even), platform::ESerialError);
    EXPECT_EQ(TParity::None, m_comm->Parity());
    EXPECT_THROW(m_comm->SetByteSize(TByteSize::_7), platform::ESerialError);
    EXPECT_EQ(TByteSize::_8, m_comm->ByteSize());
    EXPECT_THROW(m_comm->SetBaudRate(12345), platform::ESerialError);
    EXPECT_EQ(9600u, m_comm->BaudRate());
    termios t = SlaveTermios();
    EXPECT_EQ(B9600, cfgetospeed(&t));
    EXPECT_EQ(CS8, t.c_cflag & CSIZE);

    // The port stays open and working.
    Send("ok");
    WaitForBlocks(1);
    EXPECT_EQ(std::vector<std::string>{"ok"}, m_blocks);
}

TEST_F(CommTest, MissingPortRaises) {
    m_comm->SetCommName("/dev/no-such-port");
    EXPECT_THROW(m_comm->StartComm(), platform::ESerialError);
    EXPECT_FALSE(m_comm->Opened());
}

TEST_F(CommTest, BytesAreFramedByQuietGaps) {
    m_comm->SetReadIntervalTimeout(60);
    Open();
    Send("12345");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Send("67890");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Send("abc");
    WaitForBlocks(2);
    EXPECT_EQ((std::vector<std::string>{"1234567890", "abc"}), m_blocks);
}

TEST_F(CommTest, AHangUpHandsOverTheBytesBeforeIt) {
    // A scanner unplugged right after a scan: the line hangs up before the read interval
    // passes, and the scan must still arrive, once. A hang-up discards what is still on the
    // line, so the scan is on the line when the port opens and the line hangs up once the port
    // has read it; the long interval leaves the hang-up alone to end the block.
    m_comm->SetReadIntervalTimeout(60000);
    termios raw = SlaveTermios();
    ::cfmakeraw(&raw);
    ASSERT_EQ(0, ::tcsetattr(m_slave, TCSANOW, &raw)); // the scan waits on the line as sent
    const std::string scan = "6901234567892\r";
    Send(scan);
    ASSERT_TRUE(WaitForUnread(static_cast<int>(scan.size())));
    Open();
    ASSERT_TRUE(WaitForUnread(0)) << "the port read the scan";
    ::close(m_master);
    m_master = -1;
    WaitForBlocks(1, 1000);
    WaitForBlocks(2, 300);
    EXPECT_EQ(std::vector<std::string>{"6901234567892\r"}, m_blocks);
}

TEST_F(CommTest, LongRunIsSplitAt65535Bytes) {
    m_comm->SetOutx_XonXoffFlow(false); // every byte value is data
    m_comm->SetInx_XonXoffFlow(false);
    m_comm->SetReadIntervalTimeout(50);
    Open();
    std::string data(70000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i % 251);
    }
    Send(data);
    WaitForBlocks(2);
    ASSERT_EQ(2u, m_blocks.size());
    EXPECT_EQ(65535u, m_blocks[0].size());
    EXPECT_EQ(data, m_blocks[0] + m_blocks[1]);
}

TEST_F(CommTest, XoffHoldsWritesWithoutBlockingTheCaller) {
    m_comm->SetReadIntervalTimeout(20);
    Open();
    Send("\x13"); // XOFF from the other end
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string big(256 * 1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_comm->WriteCommData("abc"));
    EXPECT_TRUE(m_comm->WriteCommData(big));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ("", ReadMaster(60)) << "held by XOFF";

    Send("\x11"); // XON
    const std::string got = ReadMaster(200);
    EXPECT_EQ(0u, got.find("abc"));
    EXPECT_GT(got.size(), 3u);
    WaitForBlocks(1, 100);
    EXPECT_TRUE(m_blocks.empty()) << "XON and XOFF are not data";
}

} // namespace
