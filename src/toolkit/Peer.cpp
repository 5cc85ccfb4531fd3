#include "toolkit/Peer.h"

#include "toolkit/Control.h"

#include <cstdlib>

namespace toolkit {

TSize HeadlessTextExtent(const TFont& font, const std::string& text) {
    const int height = font.Height() < 0 ? -font.Height() + 2 : font.Height();
    return {static_cast<int>(text.size()) * 6, height};
}

} // namespace toolkit
