#pragma once

// The toolkit's lists count with int, as the framework does; the containers behind them count
// with std::size_t.

#include <cstddef>
#include <limits>

namespace toolkit {

// The container position of a list index. A negative index becomes a position past any end, so
// at() rejects it with the same error as an index past the last item.
constexpr std::size_t Position(int index) {
    return index < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(index);
}

} // namespace toolkit
