#pragma once

// The barcode-scanner service component: a scanner service hands each scan to Scan(), which
// raises OnBarcodeEvent with the scan as XML text (the scanned bytes as hexadecimal numbers in
// its "<datalabel>" element). Nothing in the program connects a service.

#include "toolkit/Toolkit.h"

#include <functional>
#include <string>

using TBarcodeEventHandler =
    std::function<void(TObject* Sender, short eventType, std::string& scanData)>;

enum class TScannerConnectKind { RunningOrNew, NewInstance, RunningInstance };

class TCCoreScanner : public TComponent {
public:
    explicit TCCoreScanner(TComponent* owner) : TComponent(owner) {}

    TScannerConnectKind ConnectKind = TScannerConnectKind::RunningOrNew;
    bool AutoConnect = false;
    TBarcodeEventHandler OnBarcodeEvent;

    // The service's entry point: raises OnBarcodeEvent, when one is set, with the scan data.
    void Scan(short eventType, std::string scanData) {
        if (OnBarcodeEvent) {
            OnBarcodeEvent(this, eventType, scanData);
        }
    }
};
