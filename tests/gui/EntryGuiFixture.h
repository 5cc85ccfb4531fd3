#pragma once

#include "GuiFixture.h"
#include "windows/RecordWindowFixture.h"

#include <QTest>

namespace guitest {

// The main window on the offscreen screen, from which a test starts a new record as a user does.
class EntryGuiTest : public windowstest::MainWindowFixtureOf<GuiTest> {
protected:
    // Makes the register, opens it and clicks Insert.
    void StartEntry(const fixtures::Register& reg) {
        fixtures::CreateRegister(Sink(), reg);
        FormA->Timer2->SetEnabled(false);
        Open(reg.table);
        Pump();
        QTest::mouseClick(WidgetOf(*main->newbtn), Qt::LeftButton);
        Pump();
    }
};

} // namespace guitest
