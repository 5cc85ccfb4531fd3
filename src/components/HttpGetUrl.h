#pragma once

// Where the downloader connects: its own reading of a download address.

#include "platform/HttpClient.h"

#include <string>
#include <string_view>

// Splits a download address: a leading "http://" (any letter case) is dropped, the host is
// the text before the first "/" and the path the rest from that "/". A ":" in the host ends
// it, and what follows replaces `port`. An address without a path asks for "/", and a "?"
// straight after the host starts the path too.
void ParseUrl(std::string_view url, std::string& host, std::string& path, std::string& port);

namespace components {

// The address a download connects to. The port text becomes a number, 80 when it is not one;
// bytes that may not stand in a request line (non-ASCII, blanks, control characters) are
// percent-encoded. Raises platform::EHttpError for a scheme other than http or an empty host.
platform::HttpAddress DownloadAddress(std::string_view url);

// Where a redirect's Location sends a request made to `from`: an http address of its own, an
// address without scheme ("//host/path"), a path from the root ("/path") or a path beside the
// request's ("name"); a fragment is dropped. Raises platform::EHttpError for another scheme
// (https included) or an empty Location.
platform::HttpAddress RedirectAddress(const platform::HttpAddress& from, std::string_view location);

} // namespace components
