#include "toolkit/qt/QtText.h"

#include "platform/CodePage.h"
#include "toolkit/Control.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPixmap>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace toolkit::qt {

QString ToQString(std::string_view programText) {
    return QString::fromStdU16String(platform::ProgramToUtf16(programText));
}

std::string FromQString(const QString& text) {
    return platform::Utf16ToProgram(text.toStdU16String());
}

QString MemoTextToQString(std::string_view programText) {
    QString text = ToQString(programText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string FromQString(const QString& text, std::optional<char32_t>& unheld) {
    return platform::Utf16ToProgram(text.toStdU16String(), unheld);
}

std::string MemoTextFromQString(const QString& text) {
    std::optional<char32_t> unheld;
    return MemoTextFromQString(text, unheld);
}

std::string MemoTextFromQString(const QString& text, std::optional<char32_t>& unheld) {
    QString withBreaks = text;
    withBreaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(withBreaks, unheld);
}

namespace {

// The advance of the lower-case alphabet in the design fonts, in character heights: the widths
// every fixed-size caption of the windows was laid out with.
constexpr double kDesignAlphabetWidth = 12.726;
constexpr double kDesignBoldAlphabetWidth = 14.003;
const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
// Narrower still would be a different font, not a narrower one.
constexpr int kNarrowestStretch = 70;

// The horizontal stretch (percent) that narrows the desktop's sans font to the design widths;
// 100 when it is not wider. Measured once per height and weight.
int DesignStretch(const QFont& font) {
    static std::map<std::pair<int, bool>, int> stretches;
    const std::pair key{font.pixelSize(), font.bold()};
    if (auto found = stretches.find(key); found != stretches.end()) {
        return found->second;
    }
    const double design =
        (font.bold() ? kDesignBoldAlphabetWidth : kDesignAlphabetWidth) * font.pixelSize();
    // Advances round to whole pixels on the screen, so the narrowing is checked as drawn.
    QFont narrowed = font;
    int stretch = 100;
    while (stretch > kNarrowestStretch &&
           QFontMetricsF(narrowed).horizontalAdvance(kAlphabet) > design) {
        narrowed.setStretch(--stretch);
    }
    stretches.emplace(key, stretch);
    return stretch;
}

} // namespace

QFont ToQFont(const TFont& font) {
    QFont result;
    const std::string& name = font.Name();
    const bool designSans = name == "MS Sans Serif" || name == "Arial" || name.empty();
    if (designSans) {
        result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        result.setStyleHint(QFont::SansSerif);
    } else {
        result.setFamily(ToQString(name));
    }
    // A negative height is the character height, a positive one the cell height, which holds
    // the internal leading too (about a fifth of it).
    const int height = font.Height();
    const int pixels =
        height < 0 ? -height : std::max(1, static_cast<int>(std::lround(height * 0.8)));
    result.setPixelSize(std::max(1, pixels));
    const TFontStyles style = font.Style();
    result.setBold((style & fsBold) != 0);
    result.setItalic((style & fsItalic) != 0);
    result.setUnderline((style & fsUnderline) != 0);
    result.setStrikeOut((style & fsStrikeOut) != 0);
    if (designSans) {
        // Captions sized for the design fonts must fit: a wider desktop font is narrowed.
        result.setStretch(DesignStretch(result));
    }
    return result;
}

std::optional<QColor> ToQColor(TColor color, const QPalette& palette) {
    if (color == clDefault || color == clNone) {
        return std::nullopt;
    }
    if ((color & kSystemColor) == 0) {
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    }
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnText:
        return palette.color(QPalette::ButtonText);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

QImage ToQImage(const TBitmap& bitmap) {
    if (bitmap.Empty()) {
        return {};
    }
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y),
                    static_cast<std::size_t>(bitmap.Width()) * sizeof(std::uint32_t));
    }
    return image;
}

QIcon ToQIcon(const TBitmap& glyph) {
    return glyph.Empty() ? QIcon() : QIcon(QPixmap::fromImage(ToQImage(glyph)));
}

TBitmap FromQImage(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TBitmap bitmap(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        std::memcpy(bitmap.ScanLine(y), argb.constScanLine(y),
                    static_cast<std::size_t>(argb.width()) * sizeof(std::uint32_t));
    }
    return bitmap;
}

namespace {

// Day 0 of TDateTime.
qint64 EpochJulianDay() {
    return QDate(1899, 12, 30).toJulianDay();
}

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

} // namespace

QDateTime ToQDateTime(TDateTime value) {
    const double days = std::floor(value);
    auto ms = static_cast<qint64>(std::llround((value - days) * kMsPerDay));
    ms = std::min(ms, kMsPerDay - 1);
    const QDate date = QDate::fromJulianDay(EpochJulianDay() + static_cast<qint64>(days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime FromQDateTime(const QDateTime& value) {
    const double days = static_cast<double>(value.date().toJulianDay() - EpochJulianDay());
    return days + static_cast<double>(value.time().msecsSinceStartOfDay()) / kMsPerDay;
}

QString ToQtDateTimePattern(std::string_view pattern) {
    // Converted first, so that a trail byte of a double-byte character is never read as a letter.
    const QString source = ToQString(pattern);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('t') || c == QLatin1Char('T'))) {
            // "t" and "tt" are the AM/PM marker of the desktop's pickers.
            while (i + 1 < source.size() &&
                   (source[i + 1] == QLatin1Char('t') || source[i + 1] == QLatin1Char('T'))) {
                ++i;
            }
            result += QStringLiteral("AP");
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace toolkit::qt
