#include "store/BridgeQueryReply.h"

#include "platform/CodePage.h"
#include "platform/XmlParse.h"
#include "store/BridgeReplyScanner.h"

#include <algorithm>

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

} // namespace

// The events of one reply: depth 1 is the document element, 2 a row, 3 a column and anything
// deeper an element nested in a column. The scanner reads the reply while it keeps to the bridge
// script's own form; the parser reads the rest, and all of a reply that never had that form.
class BridgeQueryReply::Reader final : private BridgeReplyScanner::Events {
public:
    Reader(BridgeQueryReply& reply, Loader::RowSink rows, Loader::Reading reading)
        : m_reply(reply), m_rows(std::move(rows)),
          m_stream(Handler(), this, XML_PARSE_NOERROR | XML_PARSE_NOWARNING), m_scanner(*this),
          m_scanning(reading == Loader::Reading::ScannerFirst) {}

    void Feed(std::string_view piece) {
        if (m_failed)
            return;
        m_fed += piece.size();
        if (m_fed > kMaxText) {
            m_failed = true;
        } else if (!m_scanning) {
            m_failed = !m_stream.Feed(piece);
        } else if (const auto takeover = m_scanner.Scan(piece)) {
            m_scanning = false;
            m_silentEvents = takeover->openingEvents;
            m_failed = !m_stream.Feed(takeover->opening) || !m_stream.Feed(takeover->held) ||
                       !m_stream.Feed(takeover->rest);
        }
    }

    bool Finish() {
        const bool loaded = !m_failed && (m_scanning ? m_scanner.Complete() : m_stream.Finish()) &&
                            m_sawDocumentElement;
        if (loaded && m_rowError)
            std::rethrow_exception(m_rowError);
        return loaded;
    }

private:
    static xmlSAXHandler Handler() {
        xmlSAXHandler handler{};
        handler.startElementNs = StartElement;
        handler.endElementNs = EndElement;
        handler.characters = Characters;
        handler.cdataBlock = Characters;
        handler.ignorableWhitespace = Characters;
        return handler;
    }

    static Reader& Of(void* context) { return platform::StreamState<Reader>(context); }

    static void StartElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int,
                             const xmlChar**, int, int, const xmlChar**) {
        Reader& reader = Of(context);
        if (!reader.Silenced())
            reader.Open();
    }
    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        Reader& reader = Of(context);
        if (!reader.Silenced())
            reader.Close();
    }
    static void Characters(void* context, const xmlChar* text, int size) {
        Reader& reader = Of(context);
        if (size > 0 && reader.m_silentEvents == 0) {
            reader.m_parsedText = true;
            reader.Text(std::string_view(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(size)));
        }
    }

    // The elements that the parser's opening text re-creates were reported by the scanner.
    bool Silenced() {
        if (m_silentEvents == 0)
            return false;
        --m_silentEvents;
        return true;
    }

    void StartElement() override { Open(); }
    void EndElement() override { Close(); }
    void ColumnText(std::string_view text) override { Text(text); }

    void Open() {
        switch (++m_depth) {
        case 1:
            m_sawDocumentElement = true;
            m_reply.m_rowStart.push_back(0);
            break;
        case 3:
            m_columnStart = m_reply.m_text.size();
            m_flags = 0;
            m_parsedText = false;
            break;
        case 4:
            // A column that holds elements has no text to read; what it held before the first
            // element still counts as text for HasValue.
            m_flags |= kNested;
            m_reply.m_text.resize(m_columnStart);
            break;
        default:
            break;
        }
    }

    void Close() {
        switch (m_depth--) {
        case 2:
            m_reply.m_rowStart.push_back(static_cast<std::uint32_t>(m_reply.m_columns.size()));
            if (m_rows)
                HandRowOver();
            break;
        case 3:
            EndColumn();
            break;
        default:
            break;
        }
    }

    void Text(std::string_view text) {
        if (m_depth != 3 || (m_flags & kNested))
            return;
        m_flags |= kHasText;
        m_reply.m_text.append(text);
    }

    void EndColumn() {
        std::string& all = m_reply.m_text;
        const std::string_view utf8 = std::string_view(all).substr(m_columnStart);
        // What the scanner read is ASCII already.
        if (m_parsedText && !IsAscii(utf8)) {
            const std::string program = platform::Utf8ToProgram(utf8);
            all.replace(m_columnStart, std::string::npos, program);
        }
        m_reply.m_columns.push_back(static_cast<std::uint32_t>(all.size()) | m_flags);
    }

    // Nothing may be raised through the parser: the sink's error waits for Finish, and no
    // further row is handed over.
    void HandRowOver() {
        if (!m_rowError) {
            try {
                m_rows(m_reply);
            } catch (...) {
                m_rowError = std::current_exception();
            }
        }
        m_reply.m_text.clear();
        m_reply.m_columns.clear();
        m_reply.m_rowStart.resize(1);
    }

    BridgeQueryReply& m_reply;
    const Loader::RowSink m_rows;
    std::exception_ptr m_rowError;
    platform::XmlStream m_stream;
    BridgeReplyScanner m_scanner;
    bool m_scanning;
    int m_silentEvents = 0;
    std::size_t m_fed = 0;
    bool m_failed = false;
    int m_depth = 0;
    bool m_sawDocumentElement = false;
    std::size_t m_columnStart = 0;
    std::uint32_t m_flags = 0;
    bool m_parsedText = false; // the column has text from the parser, which may not be ASCII
};

void BridgeQueryReply::Clear() {
    m_text = {};
    m_columns = {};
    m_rowStart = {};
}

BridgeQueryReply::Loader::Loader() : Loader(RowSink()) {
}

BridgeQueryReply::Loader::Loader(RowSink rows, Reading reading)
    : m_rows(std::make_unique<BridgeQueryReply>()),
      m_reader(std::make_unique<Reader>(*m_rows, std::move(rows), reading)) {
}

BridgeQueryReply::Loader::~Loader() = default;

void BridgeQueryReply::Loader::Feed(std::string_view piece) {
    m_reader->Feed(piece);
}

bool BridgeQueryReply::Loader::Finish(BridgeQueryReply& into) {
    into.Clear();
    const bool loaded = m_reader->Finish();
    if (loaded)
        std::swap(into, *m_rows);
    return loaded;
}

bool BridgeQueryReply::Load(std::string_view replyText) {
    Loader loader;
    loader.Feed(replyText);
    return loader.Finish(*this);
}

std::size_t BridgeQueryReply::ColumnCount(std::size_t row) const {
    if (row >= RowCount())
        throw platform::EXmlError("The reply has no row " + std::to_string(row));
    return m_rowStart[row + 1] - m_rowStart[row];
}

std::size_t BridgeQueryReply::ColumnIndex(std::size_t row, std::size_t column) const {
    if (column >= ColumnCount(row))
        throw platform::EXmlError("Row " + std::to_string(row) + " of the reply has no column " +
                                  std::to_string(column));
    return m_rowStart[row] + column;
}

std::uint32_t BridgeQueryReply::Column(std::size_t row, std::size_t column) const {
    return m_columns[ColumnIndex(row, column)];
}

bool BridgeQueryReply::HasValue(std::size_t row, std::size_t column) const {
    return (Column(row, column) & kHasText) != 0;
}

std::string BridgeQueryReply::Value(std::size_t row, std::size_t column) const {
    const std::size_t index = ColumnIndex(row, column);
    // A column of elements is an error of its own, whether or not text came before them.
    if (!(m_columns[index] & (kHasText | kNested)))
        throw EVariantError(platform::kNullToStringMessage);
    return std::string(TextAt(row, column, index));
}

std::string BridgeQueryReply::ValueOrEmpty(std::size_t row, std::size_t column) const {
    return std::string(ValueOrEmptyView(row, column));
}

std::string_view BridgeQueryReply::ValueOrEmptyView(std::size_t row, std::size_t column) const {
    const std::size_t index = ColumnIndex(row, column);
    if (!(m_columns[index] & kHasText))
        return {};
    return TextAt(row, column, index);
}

std::string_view BridgeQueryReply::TextAt(std::size_t row, std::size_t column,
                                          std::size_t index) const {
    const std::uint32_t entry = m_columns[index];
    if (entry & kNested)
        throw platform::EXmlError("Column " + std::to_string(column) + " of row " +
                                  std::to_string(row) + " holds elements, not a text");
    const std::size_t start = index == 0 ? 0 : (m_columns[index - 1] & kEndMask);
    return std::string_view(m_text).substr(start, (entry & kEndMask) - start);
}
