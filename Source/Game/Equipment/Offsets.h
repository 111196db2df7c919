#pragma once

#include <algorithm>
#include <climits>

namespace Kit {

// A position plus an offset from data, held within the int range.
inline int AddOffset(int position, int offset) {
    const long long sum = static_cast<long long>(position) + offset;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

} // namespace Kit
