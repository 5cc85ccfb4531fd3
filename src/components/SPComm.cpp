#include "components/SPComm.h"

#include "toolkit/Application.h"

TComm::TComm(TComponent* owner) : TComponent(owner) {
}

TComm::~TComm() {
    StopComm();
}

void TComm::StartComm() {
    StopComm();
    const std::shared_ptr<const bool> alive = AliveToken();
    TApplication* application = Application;
    // Blocks travel to the window thread through the posted messages; one that arrives after
    // the component is gone reaches nobody.
    m_port = std::make_unique<platform::SerialPort>(
        m_commName, m_settings, m_readIntervalTimeout,
        [this, alive, application](std::string block) {
            application->Post([this, alive, block = std::move(block)] {
                if (*alive && m_port != nullptr) {
                    DoReceiveData(block);
                }
            });
        });
}

void TComm::StopComm() {
    m_port.reset();
}

bool TComm::WriteCommData(std::string_view bytes) {
    if (m_port == nullptr) {
        return false;
    }
    m_port->Write(bytes);
    return true;
}

void TComm::DoReceiveData(const std::string& block) {
    if (OnReceiveData) {
        OnReceiveData(this, block.data(), static_cast<std::uint16_t>(block.size()));
    }
}

void TComm::ApplySettings(const platform::SerialSettings& settings) {
    if (m_port != nullptr) {
        m_port->Apply(settings);
    }
    m_settings = settings;
}

void TComm::SetCommName(const std::string& name) {
    if (name == m_commName) {
        return;
    }
    const std::string previous = std::exchange(m_commName, name);
    if (m_port != nullptr) {
        try {
            StartComm();
        } catch (...) {
            m_commName = previous;
            throw;
        }
    }
}

void TComm::SetBaudRate(std::uint32_t value) {
    ChangeSetting(&platform::SerialSettings::baudRate, value);
}

TDtrControl TComm::DtrControl() const {
    return static_cast<TDtrControl>(m_settings.dtr);
}
void TComm::SetDtrControl(TDtrControl value) {
    ChangeSetting(&platform::SerialSettings::dtr, static_cast<platform::SerialDtr>(value));
}

TRtsControl TComm::RtsControl() const {
    return static_cast<TRtsControl>(m_settings.rts);
}
void TComm::SetRtsControl(TRtsControl value) {
    ChangeSetting(&platform::SerialSettings::rts, static_cast<platform::SerialRts>(value));
}

TByteSize TComm::ByteSize() const {
    return static_cast<TByteSize>(m_settings.dataBits - 5);
}
void TComm::SetByteSize(TByteSize value) {
    ChangeSetting(&platform::SerialSettings::dataBits, static_cast<int>(value) + 5);
}

TParity TComm::Parity() const {
    return static_cast<TParity>(m_settings.parity);
}
void TComm::SetParity(TParity value) {
    ChangeSetting(&platform::SerialSettings::parity, static_cast<platform::SerialParity>(value));
}

TStopBits TComm::StopBits() const {
    return static_cast<TStopBits>(m_settings.stopBits);
}
void TComm::SetStopBits(TStopBits value) {
    ChangeSetting(&platform::SerialSettings::stopBits,
                  static_cast<platform::SerialStopBits>(value));
}

void TComm::SetReadIntervalTimeout(std::uint32_t value) {
    m_readIntervalTimeout = value;
    if (m_port != nullptr) {
        m_port->SetReadInterval(value);
    }
}
