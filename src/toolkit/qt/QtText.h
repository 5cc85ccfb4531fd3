#pragma once

// What the Qt layer converts at its edge: program text (GBK) to and from UTF-16, the toolkit's
// fonts and colours to Qt's, bitmaps to images, and dates to the day numbers of TDateTime.

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class TFont;

namespace toolkit::qt {

QString ToQString(std::string_view programText);
std::string FromQString(const QString& text);
// The same for typed text, telling the first character the program's code page lacks.
std::string FromQString(const QString& text, std::optional<char32_t>& unheld);

// Memo text keeps its lines apart with CR LF; Qt's text widgets with LF.
QString MemoTextToQString(std::string_view programText);
std::string MemoTextFromQString(const QString& text);
std::string MemoTextFromQString(const QString& text, std::optional<char32_t>& unheld);

// "MS Sans Serif" and "Arial" become the desktop's sans serif font, narrowed where it is wider
// than they are, so that captions laid out for them fit; heights are 96-dpi pixels.
QFont ToQFont(const TFont& font);

// A plain colour as it is; a system colour as the desktop palette's colour of that role; none
// for clDefault and clNone.
std::optional<QColor> ToQColor(TColor color, const QPalette& palette);

QImage ToQImage(const TBitmap& bitmap);
TBitmap FromQImage(const QImage& image);
// A glyph as an icon (none for an empty bitmap); transparent pixels stay transparent.
QIcon ToQIcon(const TBitmap& glyph);

QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

// A date-time picker's display pattern ("yyyy-MM-dd", "HH:mm:ss", "yyyy'年'M'月'd'日'") in
// Qt's pattern language, which differs only in the AM/PM marker.
QString ToQtDateTimePattern(std::string_view pattern);

} // namespace toolkit::qt
