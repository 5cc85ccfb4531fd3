#pragma once

// A GUI test: the test kit's environment (simulated clock, scripted prompter, exit catcher) with
// the Qt peers installed, so that forms appear on the offscreen screen and Qt input reaches the
// toolkit through the peers.

#include "kit/Environment.h"
#include "toolkit/qt/QtInstall.h"
#include "toolkit/qt/WidgetPeer.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace guitest {

// Pixel measures of a widget's picture.
inline int CountPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += wanted(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

inline bool IsRed(QColor color) {
    return color.red() > 160 && color.green() < 90 && color.blue() < 90;
}

// The lightness (0 to 255) of the darkest pixel.
inline int DarkestLightness(const QImage& image) {
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
        }
    }
    return darkest;
}

class GuiTest : public kit::ToolkitTest {
protected:
    GuiTest() : m_qt(toolkit::qt::InstallQtPeers(*Application)) {
        // Boxes are answered by the script; the Qt prompter has tests of its own.
        Application->SetPrompter(&env.prompter);
    }

    // The widget that shows a control, cast to its Qt class.
    template <class Widget = QWidget> static Widget* WidgetOf(const TControl& control) {
        const toolkit::qt::WidgetPeer* peer = toolkit::qt::WidgetPeer::Of(&control);
        if (peer == nullptr) {
            ADD_FAILURE() << "no Qt peer for " << control.Name();
            return nullptr;
        }
        auto* widget = qobject_cast<Widget*>(peer->Widget());
        EXPECT_NE(nullptr, widget) << control.Name() << " is not shown by the expected widget";
        return widget;
    }

    // Types text as the keyboard does: one key event carrying the text (it may hold Chinese).
    static void TypeText(QWidget* widget, const QString& text, Qt::Key key = Qt::Key_unknown) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }

    // What a widget shows on the screen now.
    static QImage Shot(QWidget* widget) { return widget->grab().toImage(); }

    // Lets the toolkit's loop (and so Qt) handle what is waiting.
    static void Pump() {
        for (int i = 0; i < 3; ++i) {
            Application->ProcessMessages();
        }
    }

    // Keeps a picture as a test artifact in the build tree.
    static void SaveArtifact(const QImage& shot, const QString& fileName) {
        ASSERT_FALSE(shot.isNull());
        const QString folder = QStringLiteral(QV_ARTIFACT_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + fileName;
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }

private:
    std::unique_ptr<toolkit::qt::QtInstallation> m_qt;
};

} // namespace guitest
