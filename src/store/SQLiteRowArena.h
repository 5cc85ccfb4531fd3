#pragma once

// The bytes of a query result's rows, kept in a few large blocks rather than one heap object
// per value. A stored row never moves, so its address stays valid while the arena lives (also
// when the arena itself is moved).

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace store {

class RowArena {
public:
    // Copies the row's bytes into the arena and gives where they now stand.
    const char* Store(std::string_view row);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockSize = 0;
    std::size_t m_blockUsed = 0;
};

} // namespace store
