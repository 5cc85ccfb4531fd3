// Peers of the controls that show without taking text: labels, panels, group boxes, bevels,
// images, and the plain holder of any other control.

#include "toolkit/StdCtrls.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/QtText.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <functional>
#include <utility>

namespace toolkit::qt {

namespace {

Qt::Alignment HorizontalAlignment(TAlignment alignment) {
    switch (alignment) {
    case taCenter:
        return Qt::AlignHCenter;
    case taRightJustify:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

class LabelPeer final : public WidgetPeer {
public:
    LabelPeer(PeerHost& host, TLabel& label)
        : WidgetPeer(host, label, new QLabel), m_label(label),
          m_widget(static_cast<QLabel*>(Widget())) {
        m_widget->setTextFormat(Qt::PlainText);
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Alignment:
        case Property::Style:
            m_widget->setAlignment(HorizontalAlignment(m_label.Alignment()) | Qt::AlignTop);
            m_widget->setWordWrap(m_label.WordWrap());
            ApplyPalette();
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    void ApplyText() override { m_widget->setText(ToQString(m_label.Caption())); }
    bool Opaque() const override { return !m_label.Transparent(); }
    bool ClicksOnRelease() const override { return true; }

private:
    TLabel& m_label;
    QLabel* m_widget;
};

// A frame that writes a caption in its middle, as panels do.
class CaptionFrame final : public QFrame {
public:
    void SetCaption(const QString& caption) {
        m_caption = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (!m_caption.isEmpty()) {
            QPainter painter(this);
            painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
        }
    }

private:
    QString m_caption;
};

QFrame::Shadow ShadowOf(TBevelCut cut) {
    return cut == bvLowered ? QFrame::Sunken : QFrame::Raised;
}

class PanelPeer final : public WidgetPeer {
public:
    PanelPeer(PeerHost& host, TPanel& panel)
        : WidgetPeer(host, panel, new CaptionFrame), m_panel(panel),
          m_widget(static_cast<CaptionFrame*>(Widget())) {
        m_widget->setAutoFillBackground(true);
    }

protected:
    void Apply(Property property) override {
        if (property == Property::Style) {
            const TBevelCut outer = m_panel.BevelOuter();
            const TBevelCut inner = m_panel.BevelInner();
            const int bevels = (outer != bvNone ? 1 : 0) + (inner != bvNone ? 1 : 0);
            m_widget->setFrameShape(bevels > 0 ? QFrame::Panel : QFrame::NoFrame);
            m_widget->setFrameShadow(ShadowOf(outer != bvNone ? outer : inner));
            m_widget->setLineWidth(std::max(1, bevels));
        } else {
            WidgetPeer::Apply(property);
        }
    }
    void ApplyText() override { m_widget->SetCaption(ToQString(m_panel.Caption())); }
    bool ClicksOnRelease() const override { return true; }

private:
    TPanel& m_panel;
    CaptionFrame* m_widget;
};

class GroupBoxPeer final : public WidgetPeer {
public:
    GroupBoxPeer(PeerHost& host, TGroupBox& groupBox)
        : WidgetPeer(host, groupBox, new QGroupBox), m_groupBox(groupBox) {}

protected:
    void ApplyText() override {
        static_cast<QGroupBox*>(Widget())->setTitle(ToQString(m_groupBox.Caption()));
    }

private:
    TGroupBox& m_groupBox;
};

class BevelPeer final : public WidgetPeer {
public:
    BevelPeer(PeerHost& host, TBevel& bevel) : WidgetPeer(host, bevel, new QFrame), m_bevel(bevel) {
        Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void Apply(Property property) override {
        if (property != Property::Style) {
            WidgetPeer::Apply(property);
            return;
        }
        auto* frame = static_cast<QFrame*>(Widget());
        switch (m_bevel.Shape()) {
        case bsTopLine:
        case bsBottomLine:
            frame->setFrameShape(QFrame::HLine);
            break;
        case bsLeftLine:
        case bsRightLine:
            frame->setFrameShape(QFrame::VLine);
            break;
        case bsSpacer:
            frame->setFrameShape(QFrame::NoFrame);
            break;
        default:
            frame->setFrameShape(QFrame::Box);
            break;
        }
        frame->setFrameShadow(m_bevel.Style() == bsLowered ? QFrame::Sunken : QFrame::Raised);
    }

private:
    TBevel& m_bevel;
};

// Paints a picture at its own size, centred, or stretched (keeping its ratio when proportional).
class PictureWidget final : public QWidget {
public:
    // Runs at each paint, before the picture is drawn.
    explicit PictureWidget(std::function<void()> beforePaint)
        : m_beforePaint(std::move(beforePaint)) {}
    // The image went: the widget may outlive it until the peer host frees it.
    void ForgetImage() {
        m_beforePaint = [] {};
    }

    void SetPicture(QImage image, bool stretch, bool center, bool proportional) {
        m_image = std::move(image);
        m_stretch = stretch;
        m_center = center;
        m_proportional = proportional;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        m_beforePaint();
        if (m_image.isNull()) {
            return;
        }
        QPainter painter(this);
        QSize size = m_image.size();
        if (m_stretch) {
            size = m_proportional ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
        } else if (m_proportional && (size.width() > width() || size.height() > height())) {
            size = size.scaled(this->size(), Qt::KeepAspectRatio);
        }
        QPoint origin(0, 0);
        if (m_center) {
            origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch || m_proportional);
        painter.drawImage(QRect(origin, size), m_image);
    }

private:
    std::function<void()> m_beforePaint;
    QImage m_image;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
};

class ImagePeer final : public WidgetPeer {
public:
    ImagePeer(PeerHost& host, TImage& image)
        : WidgetPeer(host, image, new PictureWidget([&image] { image.ScreenPaint(); })),
          m_image(image) {}
    ~ImagePeer() override {
        if (auto* widget = static_cast<PictureWidget*>(Widget())) {
            widget->ForgetImage();
        }
    }

protected:
    void Apply(Property property) override {
        if (property == Property::Picture || property == Property::Stretch) {
            static_cast<PictureWidget*>(Widget())->SetPicture(
                ToQImage(*m_image.Picture()->Bitmap()), m_image.Stretch(), m_image.Center(),
                m_image.Proportional());
        } else {
            WidgetPeer::Apply(property);
        }
    }
    bool ClicksOnRelease() const override { return true; }

private:
    TImage& m_image;
};

class GenericPeer final : public WidgetPeer {
public:
    GenericPeer(PeerHost& host, TControl& control) : WidgetPeer(host, control, new QWidget) {}
};

} // namespace

std::unique_ptr<WidgetPeer> MakeLabelPeer(PeerHost& host, TLabel& label) {
    return std::make_unique<LabelPeer>(host, label);
}

std::unique_ptr<WidgetPeer> MakePanelPeer(PeerHost& host, TPanel& panel) {
    return std::make_unique<PanelPeer>(host, panel);
}

std::unique_ptr<WidgetPeer> MakeGroupBoxPeer(PeerHost& host, TGroupBox& groupBox) {
    return std::make_unique<GroupBoxPeer>(host, groupBox);
}

std::unique_ptr<WidgetPeer> MakeBevelPeer(PeerHost& host, TBevel& bevel) {
    return std::make_unique<BevelPeer>(host, bevel);
}

std::unique_ptr<WidgetPeer> MakeImagePeer(PeerHost& host, TImage& image) {
    return std::make_unique<ImagePeer>(host, image);
}

std::unique_ptr<WidgetPeer> MakeGenericPeer(PeerHost& host, TControl& control) {
    return std::make_unique<GenericPeer>(host, control);
}

} // namespace toolkit::qt
