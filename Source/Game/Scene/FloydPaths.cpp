/*
 * Works out the shortest paths between all pairs of nodes and rebuilds node lists from the result.
 * Compute fills two tables: distances, and previous, whose entry [a][b] is the node just before b
 * on the way from a. BuildPath and GetDistance read them, so Compute must come first; until then
 * nodeCount is 0 and every index is refused.
 */
#include "Game/Scene/FloydPaths.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace Kit {

void FloydPaths::ClearTables() {
    distances.clear();
    previous.clear();
    nodeCount = 0;
    path.clear();
}

void FloydPaths::Compute(const IntMatrix& linkLengths) {
    ClearTables();
    if (linkLengths.empty() || linkLengths.front().empty())
        return;
    const std::size_t n = linkLengths.front().size();
    // Every row must be as long as the first, and there must be as many rows as
    // columns: the tables are walked as n x n.
    if (n > static_cast<std::size_t>(maxNodes) || linkLengths.size() != n)
        return;
    for (const std::vector<int>& row : linkLengths)
        if (row.size() != n)
            return;

    nodeCount = static_cast<int>(n);
    distances = linkLengths;
    previous.assign(n, std::vector<int>(n));
    // Each pair starts as if linked directly, even when it is not; an unreachable pair therefore
    // yields just its two ends.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            previous[a][b] = static_cast<int>(a);

    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t a = 0; a < n; ++a) {
            // 0 means no link, so without this test it would count as a free one.
            if (i == a || distances[a][i] < 1)
                continue;
            for (std::size_t b = 0; b < n; ++b) {
                if (b == a || b == i || distances[i][b] < 1)
                    continue;
                // Summed wide so that huge link lengths cannot overflow; a detour
                // that does not fit an int is no improvement.
                const std::int64_t detour = std::int64_t(distances[a][i]) + distances[i][b];
                if (detour > INT_MAX)
                    continue;
                if (distances[a][b] == 0 || detour < distances[a][b]) {
                    distances[a][b] = static_cast<int>(detour);
                    // With links 0-1 of 2 and 1-2 of 3, distances[0][2] becomes 5 and
                    // previous[0][2] becomes previous[1][2], which is 1.
                    previous[a][b] = previous[i][b];
                }
            }
        }
    }
}

void FloydPaths::BuildPath(int from, int to) {
    path.clear();
    if (!IsValidNode(from) || !IsValidNode(to))
        return;
    const std::vector<int>& before = previous[static_cast<std::size_t>(from)];
    std::vector<int> middle;
    int c = to;
    // Bounds the walk, so that it ends even if `from` is never met.
    const int limit = nodeCount * nodeCount;
    for (int step = 0; step < limit; ++step) {
        const int p = before[static_cast<std::size_t>(c)];
        if (p == from)
            break;
        c = p;
        middle.push_back(c);
    }
    path.push_back(from);
    // The walk ran backwards from `to`, so the nodes between go in reversed.
    path.insert(path.end(), middle.rbegin(), middle.rend());
    path.push_back(to);
}

std::vector<int> FloydPaths::GetPath(int from, int to, int* lengthOut) {
    BuildPath(from, to);
    if (lengthOut)
        *lengthOut = GetDistance(from, to);
    return path;
}

int FloydPaths::GetDistance(int from, int to) const {
    if (!IsValidNode(from) || !IsValidNode(to))
        return 0;
    return distances[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

} // namespace Kit
