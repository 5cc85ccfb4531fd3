// Peers of buttons (plain, with a glyph, flat speed buttons) and check boxes.

#include "toolkit/StdCtrls.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/QtText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace toolkit::qt {

namespace {

// A glyph is shown at its own size, as the framework draws it: the style's icon size would
// shrink a large one and blur a small one.
template <class Widget> void ShowGlyph(Widget& widget, const TBitmap& glyph) {
    widget.setIcon(ToQIcon(glyph));
    if (!glyph.Empty()) {
        widget.setIconSize(QSize(glyph.Width(), glyph.Height()));
    }
}

Qt::LayoutDirection DirectionOf(TButtonLayout layout) {
    return layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight;
}

class ButtonPeer final : public WidgetPeer {
public:
    ButtonPeer(PeerHost& host, TButton& button)
        : WidgetPeer(host, button, new QPushButton), m_button(button),
          m_widget(static_cast<QPushButton*>(Widget())) {
        // Enter and Escape reach the default and cancel buttons through the toolkit's key path.
        m_widget->setAutoDefault(false);
        Connect(m_widget, &QPushButton::clicked, [this] {
            TButton& target = m_button;
            Deliver([&] { target.UserClick(); });
        });
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Default:
            m_widget->setDefault(m_button.Default());
            break;
        case Property::Picture:
        case Property::Style:
            if (auto* bitButton = dynamic_cast<TBitBtn*>(&m_button)) {
                ShowGlyph(*m_widget, *bitButton->Glyph());
                m_widget->setLayoutDirection(DirectionOf(bitButton->Layout()));
            }
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    void ApplyText() override { m_widget->setText(ToQString(m_button.Caption())); }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Button; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::ButtonText; }

private:
    TButton& m_button;
    QPushButton* m_widget;
};

Qt::ToolButtonStyle StyleOf(const TSpeedButton& button) {
    if (button.Glyph()->Empty()) {
        return Qt::ToolButtonTextOnly;
    }
    if (button.Caption().empty()) {
        return Qt::ToolButtonIconOnly;
    }
    // Qt sets text only under a picture, so a glyph below the caption is shown above it too.
    const bool stacked = button.Layout() == blGlyphTop || button.Layout() == blGlyphBottom;
    return stacked ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon;
}

class SpeedButtonPeer final : public WidgetPeer {
public:
    SpeedButtonPeer(PeerHost& host, TSpeedButton& button)
        : WidgetPeer(host, button, new QToolButton), m_button(button),
          m_widget(static_cast<QToolButton*>(Widget())) {
        m_widget->setFocusPolicy(Qt::NoFocus);
        m_widget->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        Connect(m_widget, &QToolButton::clicked, [this] {
            TSpeedButton& speedButton = m_button;
            Deliver([&] { speedButton.UserClick(); });
        });
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Picture:
        case Property::Style:
            ShowGlyph(*m_widget, *m_button.Glyph());
            m_widget->setAutoRaise(m_button.Flat());
            m_widget->setToolButtonStyle(StyleOf(m_button));
            m_widget->setLayoutDirection(DirectionOf(m_button.Layout()));
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    void ApplyText() override {
        m_widget->setText(ToQString(m_button.Caption()));
        Apply(Property::Style);
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Button; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::ButtonText; }

private:
    TSpeedButton& m_button;
    QToolButton* m_widget;
};

class CheckBoxPeer final : public WidgetPeer {
public:
    CheckBoxPeer(PeerHost& host, TCheckBox& checkBox)
        : WidgetPeer(host, checkBox, new QCheckBox), m_checkBox(checkBox),
          m_widget(static_cast<QCheckBox*>(Widget())) {
        // The toolkit toggles the mark (and runs OnClick); the widget then shows its answer.
        Connect(m_widget, &QCheckBox::clicked, [this] {
            if (Applying()) {
                return;
            }
            TCheckBox& box = m_checkBox;
            if (Deliver([&] { box.UserClick(); })) {
                ApplyingScope applying(*this);
                m_widget->setChecked(m_checkBox.Checked());
            }
        });
    }

protected:
    void Apply(Property property) override {
        if (property == Property::Checked) {
            m_widget->setChecked(m_checkBox.Checked());
        } else {
            WidgetPeer::Apply(property);
        }
    }
    void ApplyText() override { m_widget->setText(ToQString(m_checkBox.Caption())); }

private:
    TCheckBox& m_checkBox;
    QCheckBox* m_widget;
};

} // namespace

std::unique_ptr<WidgetPeer> MakeButtonPeer(PeerHost& host, TButton& button) {
    return std::make_unique<ButtonPeer>(host, button);
}

std::unique_ptr<WidgetPeer> MakeSpeedButtonPeer(PeerHost& host, TSpeedButton& button) {
    return std::make_unique<SpeedButtonPeer>(host, button);
}

std::unique_ptr<WidgetPeer> MakeCheckBoxPeer(PeerHost& host, TCheckBox& checkBox) {
    return std::make_unique<CheckBoxPeer>(host, checkBox);
}

} // namespace toolkit::qt
