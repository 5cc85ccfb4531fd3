// The GUI tests run on a real QApplication, on the offscreen platform unless told otherwise.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace {

// The offscreen screen as a desktop without a window manager: windows have no frame, and only
// the program places and sizes them (a maximised window included). Another platform asked for
// by name (xcb, to watch the tests) is left alone.
void UseBareOffscreenScreen(const QString& folder) {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (asked != nullptr && std::string_view(asked) != "offscreen") {
        return;
    }
    const QString config = folder + QStringLiteral("/offscreen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"windowFrameMargins": false, "screens": [{"name": "OffscreenScreen",
            "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96,
            "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    file.close();
    const QByteArray platform = "offscreen:configfile=" + config.toLocal8Bit();
    ::setenv("QT_QPA_PLATFORM", platform.constData(), 1);
}

} // namespace

int main(int argc, char** argv) {
    // Qt wants a private runtime folder; a temporary one keeps the tests off the user's.
    QTemporaryDir runtime;
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    UseBareOffscreenScreen(runtime.path());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
