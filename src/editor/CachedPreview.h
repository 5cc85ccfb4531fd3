#pragma once

// Whether a cached preview still shows the server's file. Record IDs start again after a
// register is cleared, so a cached "<ID>_x_<field>" file may belong to a record that is gone.
// A cached file keeps the server's Last-Modified value as its modification time; one HEAD
// request tells whether the server's file still has that date and the cached file's length.

#include <string>

namespace editor {

enum class CachedCopy {
    Same,    // the server's file has the cached file's length and date
    Changed, // it differs, the server has no such file any more, or it names neither length
             // nor date
    Unknown, // the server could not be asked (offline), or did not answer within a few
             // seconds: the cached file is all there is
};

CachedCopy CompareWithServer(const std::string& url, const std::string& cachedFile);

// After a download into the cache ended well: the file takes the Last-Modified value of its
// side file as its modification time, and the side file goes.
void KeepServerDate(const std::string& cachedFile);

} // namespace editor
