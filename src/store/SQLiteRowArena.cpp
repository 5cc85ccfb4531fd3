#include "store/SQLiteRowArena.h"

#include <algorithm>
#include <cstring>

namespace store {

namespace {

// Blocks double from small (a one-row answer wastes little) to large (a big register needs few
// allocations and leaves at most one partly used block).
constexpr std::size_t kFirstBlock = 1024;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

} // namespace

const char* RowArena::Store(std::string_view row) {
    if (m_blocks.empty() || m_blockUsed + row.size() > m_blockSize) {
        const std::size_t next =
            m_blocks.empty() ? kFirstBlock : std::min(m_blockSize * 2, kLargestBlock);
        m_blockSize = std::max(next, row.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* place = m_blocks.back().get() + m_blockUsed;
    if (!row.empty()) {
        std::memcpy(place, row.data(), row.size());
    }
    m_blockUsed += row.size();
    return place;
}

} // namespace store
