// A written document no program opens is named in a box on the screen, although the news
// comes from the thread that watches the desktop's opener.

#include "GuiFixture.h"
#include "kit/Input.h"
#include "kit/OfficeFiles.h"
#include "kit/ProgramStarts.h"
#include "login/OfficeEnvironment.h"
#include "platform/DataFolder.h"
#include "toolkit/qt/QtPrompter.h"
#include "windows/MainWindowFixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <thread>

namespace {

class OutputNoticeGuiTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    OutputNoticeGuiTest() { Application->SetPrompter(&m_prompter); }
    ~OutputNoticeGuiTest() override { Application->SetPrompter(&env.prompter); }

    std::filesystem::path OutputFolder() const { return platform::OutputFolder(DataDir()); }

    kit::OfficeServersScope servers{OutputFolder()};

private:
    toolkit::qt::QtPrompter m_prompter;
};

TEST_F(OutputNoticeGuiTest, AnExportWhoseOpenerFindsNoApplicationShowsTheFile) {
    const fixtures::Register reg = MakeRegister("Unopened", 2, 1);
    Open(reg.table);
    kit::TickRow(*main->ListView1, 0);
    servers.notShownNotice = login::ProgramOfficeEnvironment().outputNotShown;
    kit::DesktopOpener opener("exit 3");

    kit::Choose(*main->Execl2);
    const auto files = kit::FilesIn(OutputFolder());
    ASSERT_EQ(files.size(), 1u);

    // The box comes up when the loop runs the posted notice; it is read and closed there.
    QString title;
    QString text;
    bool shown = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            shown = true;
            SaveArtifact(box->grab().toImage(), "output-notice.png");
            box->button(QMessageBox::Ok)->click();
        }
    });
    look.start();
    const auto deadline = std::chrono::steady_clock::now() + platform::kOpenerPatience;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ASSERT_TRUE(shown) << "no box came up";
    EXPECT_EQ(QString::fromStdString(Application->Title()), title);
    EXPECT_TRUE(text.startsWith("The document was saved, but no program could open it:"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromStdString(files[0].string()))) << text.toStdString();
}

} // namespace
