#pragma once

// The reply to one HTTP request: status line and headers read at once, the body read on
// demand from the connection, which closes with this object. The body is framed by its
// Content-Length, by chunked transfer coding, or else by the end of the connection.

#include "platform/HttpSocket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HttpAddress;
struct HttpRequest;

struct HttpHeader {
    std::string name;
    std::string value;
};

// The most ReadAll keeps in memory: a larger reply is a failed request, not an allocation.
inline constexpr std::size_t kMaxReplyInMemory = std::size_t{256} << 20;

class HttpReply {
public:
    int Status() const { return m_status; }
    const std::string& StatusLine() const { return m_statusLine; }
    const std::vector<HttpHeader>& Headers() const { return m_headers; }
    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
    // The announced body length; none for a chunked reply or one that ends with the connection.
    std::optional<std::uint64_t> ContentLength() const { return m_contentLength; }
    bool IsChunked() const { return m_framing == Framing::Chunked; }

    // The next bytes of the body, at most `size`; 0 at its end. Raises EHttpNoReply when the
    // connection breaks before the body's end or too few bytes arrive within the low-speed
    // time, EHttpError when chunked framing is damaged; EHttpAborted when the transfer was
    // aborted.
    std::size_t Read(char* buffer, std::size_t size);
    // The whole body; EHttpError when it is (or is announced as) longer than `limit`.
    std::string ReadAll(std::size_t limit = kMaxReplyInMemory);

private:
    friend HttpReply HttpSend(const HttpAddress&, const HttpRequest&);
    enum class Framing { Length, Chunked, UntilClose };

    explicit HttpReply(Socket socket) : m_socket(std::move(socket)) {}
    // Reads the status line and the headers. The request went out whole before: a connection
    // that breaks or falls silent now raises EHttpNoReply.
    void ReadHead();
    void ChooseFraming();
    // Receives from the connection; its failures (not an abort) are EHttpNoReply.
    std::size_t Receive(char* buffer, std::size_t size);
    // Appends what arrives to the unread bytes; false at the end of the stream.
    bool FillBuffer();
    // Body bytes as they come, without framing.
    std::size_t ReadRaw(char* buffer, std::size_t size);
    // One CR LF ended line of chunk framing, without its line break.
    std::string ReadFramingLine();
    // Reads the next chunk's size line; at the last chunk skips the trailer and ends the body.
    void StartChunk();

    Socket m_socket;
    std::string m_buffer; // bytes received but not yet handed out, from m_bufferPos
    std::size_t m_bufferPos = 0;
    int m_status = 0;
    std::string m_statusLine;
    std::vector<HttpHeader> m_headers;
    Framing m_framing = Framing::UntilClose;
    std::optional<std::uint64_t> m_contentLength;
    std::uint64_t m_bodyRead = 0;
    std::uint64_t m_chunkLeft = 0; // bytes of the current chunk still to come
    bool m_chunkDataEnded = false; // a chunk's data ended; its CR LF comes next
    bool m_atEnd = false;
};

} // namespace platform
