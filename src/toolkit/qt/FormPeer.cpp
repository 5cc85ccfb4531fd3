#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/qt/CommandInput.h"
#include "toolkit/qt/KeyboardReturn.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <vector>

namespace toolkit::qt {

namespace {

// The offscreen platform of the tests has no stacking order to change.
bool CanRaise() {
    static const bool canRaise = QGuiApplication::platformName() != QStringLiteral("offscreen");
    return canRaise;
}

// Keeps user input away from the widgets of a disabled form. A disabled window on the desktop
// keeps its look (the red "Finish search" of the main window while the record window is open);
// a disabled Qt widget would grey every control in it.
class InputBlocker final : public QObject {
public:
    explicit InputBlocker(QWidget* window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsUserInput(event->type())) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && (widget == m_window || m_window->isAncestorOf(widget));
    }

private:
    QWidget* m_window;
};

// The area of a form that holds its controls, painted in the form's colour. The colour is
// painted rather than set in the palette: a palette of its own on a parent gives every child
// widget a palette of its own, under a new key each time, and the style keeps its pictures of
// combo boxes, pickers and buttons under those keys, so each showing of a window would leave
// a set of pictures that nothing asks for again.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(QWidget* parent)
        : QWidget(parent), m_color(palette().color(QPalette::Window)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void SetColor(const QColor& color) {
        if (color != m_color) {
            m_color = color;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), m_color);
    }

private:
    QColor m_color;
};

// A form on the screen: a top-level window, or, for the child of a multiple-document frame,
// an area inside the frame's window next to the frame's aligned panels. Its client area holds
// the controls; a vertical scroll bar appears at the right edge when they reach below it.
class FormPeer final : public WidgetPeer {
public:
    FormPeer(PeerHost& host, TForm& form)
        : WidgetPeer(host, form, new QWidget), m_form(form), m_client(new ClientArea(Widget())),
          m_scrollBar(new QScrollBar(Qt::Vertical, Widget())) {
        m_client->setObjectName(QStringLiteral("client"));
        m_scrollBar->hide();
        Connect(m_scrollBar, &QScrollBar::valueChanged, [this](int value) {
            if (!Applying()) {
                TForm& target = m_form;
                Deliver([&] { Application->Guard([&] { target.SetVertScrollPos(value); }); });
            }
        });
    }

    void Attach() override {
        if (m_form.FormStyle() == fsMDIChild) {
            if (auto* frame = dynamic_cast<FormPeer*>(Of(m_form.MDIFrame()))) {
                Widget()->setParent(frame->Container());
                m_embedded = true;
            }
        }
        WidgetPeer::Attach();
        Watch(m_client);
        if (m_form.FormStyle() == fsMDIForm) {
            for (TForm* form : Application->Screen()->FormList()) {
                if (form->MDIFrame() == &m_form) {
                    if (auto* child = dynamic_cast<FormPeer*>(Of(form))) {
                        child->EmbedInto(*this);
                    }
                }
            }
        }
        LayoutClient();
    }

    QWidget* Container() const override { return m_client; }

    void ApplicationStateChanged() override {
        if (!TopLevel() || BeingFreed()) {
            return;
        }
        ApplyingScope applying(*this);
        if (Application->Minimized()) {
            if (Widget()->isVisible()) {
                Widget()->showMinimized();
            }
        } else if (Widget()->isMinimized()) {
            ApplyShowing();
        }
    }

    void ChildLayoutChanged() override {
        if (BeingFreed()) {
            return;
        }
        UpdateScrollBar();
        if (m_form.FormStyle() == fsMDIForm) {
            for (TForm* form : Application->Screen()->FormList()) {
                if (form->MDIFrame() == &m_form) {
                    if (auto* child = dynamic_cast<FormPeer*>(Of(form));
                        child && child->m_embedded) {
                        child->PropertyChanged(Property::Bounds);
                    }
                }
            }
        }
    }

protected:
    void Apply(Property property) override {
        if (BeingFreed()) {
            return;
        }
        switch (property) {
        case Property::Style:
            ApplyWindowFlags();
            break;
        case Property::Visible:
        case Property::AlphaBlend:
        case Property::WindowState:
            ApplyShowing();
            break;
        case Property::Scroll:
            UpdateScrollBar();
            break;
        case Property::Enabled:
            ApplyEnabled();
            break;
        case Property::Caption:
            Widget()->setWindowTitle(ToQString(m_form.Caption()));
            break;
        case Property::Bounds:
            ApplyGeometry();
            ChildLayoutChanged();
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }

    void ApplyGeometry() override {
        QWidget* window = Widget();
        if (m_form.FormStyle() == fsMDIChild) {
            if (!m_embedded) {
                return;
            }
            const TForm* frame = m_form.MDIFrame();
            if (m_form.WindowState() == wsMaximized && frame != nullptr) {
                const TRect free = frame->AlignRemainder();
                window->setGeometry(free.Left, free.Top, free.Width(), free.Height());
            } else {
                window->setGeometry(m_form.Left(), m_form.Top(), m_form.Width(), m_form.Height());
            }
        } else if (!window->isMaximized()) {
            window->move(m_form.Left(), m_form.Top());
            window->resize(std::max(1, m_form.ClientWidth()), std::max(1, m_form.ClientHeight()));
        }
        LayoutClient();
    }

    void ApplyColor() override {
        // The form's colour always paints its client area (clBtnFace dialogs, the white canvas).
        if (auto color = ToQColor(m_form.Color(), m_client->palette())) {
            m_client->SetColor(*color);
        }
    }

    // The controls show the form's font colour through their own fonts.
    void ApplyFont() override { Widget()->setFont(ToQFont(*m_form.Font())); }

    bool Filter(QObject* watched, QEvent* event) override {
        if (watched == Widget()) {
            switch (event->type()) {
            case QEvent::Close: {
                // The peer itself only ever hides the window: a close is the user's.
                event->ignore();
                TForm& form = m_form;
                Deliver([&] { form.UserClose(); });
                return true;
            }
            case QEvent::Resize:
                LayoutClient();
                if (TopLevel() && !Applying()) {
                    ReportSize();
                } else if (TopLevel()) {
                    // A size the window took while showing the form's state (the work area of
                    // a maximised window where no window manager maximises it) is the form's
                    // too, once the toolkit call that showed it has returned.
                    Later([this] { ReportSize(); });
                }
                return false;
            case QEvent::Move:
                if (TopLevel() && !Applying()) {
                    const QPoint position = Widget()->pos();
                    TForm& form = m_form;
                    Deliver([&] {
                        Application->Guard([&] {
                            form.SetBounds(position.x(), position.y(), form.Width(), form.Height());
                        });
                    });
                }
                return false;
            case QEvent::WindowStateChange:
                if (TopLevel() && !Applying()) {
                    WindowManagerChangedState(static_cast<QWindowStateChangeEvent*>(event));
                }
                return false;
            case QEvent::WindowActivate:
                // Before Qt gives the keyboard to the first control of a window that has none.
                ApplyTabOrder();
                if (!Applying()) {
                    TForm& form = m_form;
                    Deliver([&] { form.UserActivate(); });
                }
                return false;
            default:
                break;
            }
        }
        if (watched == m_client && event->type() == QEvent::Wheel && m_scrollBar->isVisible()) {
            QCoreApplication::sendEvent(m_scrollBar, event);
            return true;
        }
        return WidgetPeer::Filter(watched, event);
    }

private:
    // The form's own destructor has run and its children are going: the peer only waits for
    // its turn, as the controls they realign on their way out are gone with the form.
    bool BeingFreed() const { return dynamic_cast<const TForm*>(&Control()) == nullptr; }

    bool TopLevel() const { return m_form.FormStyle() != fsMDIChild; }

    // Tells the form the window's client size when it is not the form's.
    void ReportSize() {
        if (BeingFreed()) {
            return;
        }
        const QSize size = Widget()->size();
        TForm& form = m_form;
        // A form without area has a window of one pixel.
        if (size.width() == std::max(1, form.ClientWidth()) &&
            size.height() == std::max(1, form.ClientHeight())) {
            return;
        }
        const int width = size.width() + form.Width() - form.ClientWidth();
        const int height = size.height() + form.Height() - form.ClientHeight();
        Deliver([&] { form.UserResized(width, height); });
    }

    // The user minimised the window through the window manager: the form hears the command.
    // Restoring one window of a minimised application restores the application.
    void WindowManagerChangedState(const QWindowStateChangeEvent* event) {
        const bool wasMinimized = (event->oldState() & Qt::WindowMinimized) != 0;
        const bool minimized = Widget()->isMinimized();
        TForm& form = m_form;
        if (minimized && !wasMinimized && !Application->Minimized()) {
            Deliver([&] { form.UserSysCommand(SC_MINIMIZE); });
        } else if (!minimized && wasMinimized && Application->Minimized()) {
            Deliver([] { Application->Guard([] { Application->Restore(); }); });
        }
    }

    void EmbedInto(FormPeer& frame) {
        if (m_embedded) {
            return;
        }
        ApplyingScope applying(*this);
        Widget()->setParent(frame.Container());
        m_embedded = true;
        ApplyGeometry();
        ApplyShowing();
    }

    void ApplyWindowFlags() {
        if (!TopLevel()) {
            return;
        }
        Qt::WindowFlags flags = Qt::Window;
        switch (m_form.BorderStyle()) {
        case bsNone:
            flags |= Qt::FramelessWindowHint;
            break;
        case bsDialog:
            flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            break;
        default:
            break;
        }
        if (m_form.FormStyle() == fsStayOnTop) {
            flags |= Qt::WindowStaysOnTopHint;
        }
        if (Widget()->windowFlags() != flags) {
            const bool shown = Widget()->isVisible();
            Widget()->setWindowFlags(flags);
            if (shown) {
                ApplyShowing();
            }
        }
    }

    // Shown when visible, except at blend value 0: a fully transparent window is not there.
    void ApplyShowing() {
        QWidget* window = Widget();
        if (!TopLevel()) {
            window->setVisible(m_embedded && m_form.Visible());
            return;
        }
        const bool transparent = m_form.AlphaBlend() && m_form.AlphaBlendValue() == 0;
        if (!m_form.Visible() || transparent) {
            if (window->isActiveWindow()) {
                // A modal form that closes: the window it came from takes the keyboard back.
                ReturnKeyboardLater();
            }
            window->hide();
            return;
        }
        window->setWindowOpacity(m_form.AlphaBlend() ? m_form.AlphaBlendValue() / 255.0 : 1.0);
        switch (m_form.WindowState()) {
        case wsMaximized:
            // Without a window manager nothing maximises the window: it takes the work area
            // itself first, which a window manager's maximise then confirms.
            if (const QScreen* screen = window->screen()) {
                window->setGeometry(screen->availableGeometry());
            }
            window->showMaximized();
            break;
        case wsMinimized:
            window->showMinimized();
            break;
        default:
            if (window->isMaximized() || window->isMinimized()) {
                window->showNormal();
                ApplyGeometry();
            } else {
                window->show();
            }
            break;
        }
        if (!CanRaise()) {
            return;
        }
        if (m_form.Enabled()) {
            window->raise();
            window->activateWindow();
        }
        // A box opened before this window showed stays above it, also where no window
        // manager keeps a transient window above its owner.
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box != window) {
            box->raise();
            box->activateWindow();
        }
    }

    // Tab walks the controls by their tab order, container by container, each container's
    // controls right after it; Qt's own chain follows the order in which the widgets were made.
    // Set each time the window becomes active, when its controls are all there, so that the
    // first to take the keyboard is also the first enabled one in that order. A multiple-
    // document frame shares its window with the controls of its children and keeps Qt's chain.
    void ApplyTabOrder() {
        if (!TopLevel() || m_form.FormStyle() == fsMDIForm || BeingFreed()) {
            return;
        }
        QWidget* previous = nullptr;
        ChainTabOrder(m_form, previous);
    }

    static void ChainTabOrder(const TWinControl& parent, QWidget*& previous) {
        std::vector<const TWinControl*> children;
        for (int i = 0; i < parent.ControlCount(); ++i) {
            if (const auto* child = dynamic_cast<const TWinControl*>(parent.Controls(i))) {
                children.push_back(child);
            }
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const TWinControl* a, const TWinControl* b) {
                             return a->TabOrder() < b->TabOrder();
                         });
        for (const TWinControl* child : children) {
            const WidgetPeer* peer = Of(child);
            if (peer == nullptr) {
                continue;
            }
            if (QWidget* widget = peer->Widget(); widget->focusPolicy() != Qt::NoFocus) {
                if (previous != nullptr) {
                    QWidget::setTabOrder(previous, widget);
                }
                previous = widget;
            }
            ChainTabOrder(*child, previous);
        }
    }

    void ApplyEnabled() {
        if (m_form.Enabled()) {
            m_inputBlocker.reset();
        } else if (m_inputBlocker == nullptr) {
            m_inputBlocker = std::make_unique<InputBlocker>(Widget());
            QCoreApplication::instance()->installEventFilter(m_inputBlocker.get());
        }
    }

    void LayoutClient() {
        m_client->setGeometry(Widget()->rect());
        UpdateScrollBar();
    }

    void UpdateScrollBar() {
        const int page = std::max(0, m_form.ClientHeight());
        const int maximum = std::max(0, m_form.VertScrollRange() - page);
        ApplyingScope applying(*this);
        m_scrollBar->setRange(0, maximum);
        m_scrollBar->setPageStep(std::max(1, page));
        m_scrollBar->setSingleStep(16);
        m_scrollBar->setValue(m_form.VertScrollPos());
        const int width = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QRect area = Widget()->rect();
        m_scrollBar->setGeometry(area.right() - width + 1, 0, width, area.height());
        m_scrollBar->setVisible(maximum > 0);
        m_scrollBar->raise();
    }

    TForm& m_form;
    ClientArea* m_client;
    QScrollBar* m_scrollBar;
    bool m_embedded = false;
    std::unique_ptr<InputBlocker> m_inputBlocker;
};

} // namespace

std::unique_ptr<WidgetPeer> MakeFormPeer(PeerHost& host, TForm& form) {
    return std::make_unique<FormPeer>(host, form);
}

} // namespace toolkit::qt
