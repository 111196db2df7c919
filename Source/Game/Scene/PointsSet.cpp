/*
 * Turns node positions and links into a table of lengths for the FloydPaths base, then answers
 * questions about the graph. FindNearestPoint maps a position to a node index, and GetPathPoints
 * takes two such indices and returns the positions along the path between them.
 */
#include "Game/Scene/PointsSet.h"

#include "Framework/Geometry/Geometry.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Kit {

namespace {

// The straight distance between two nodes in single precision, truncated.
int LinkLength(const Point& a, const Point& b) {
    // Widened to 64 bits first, so the subtraction cannot overflow int. Nodes (0, 0) and (3, 5)
    // are 5.83 apart, which gives 5.
    const float dx = static_cast<float>(std::llabs(std::int64_t(a.x) - b.x));
    const float dy = static_cast<float>(std::llabs(std::int64_t(a.y) - b.y));
    return TruncToInt(std::sqrt(dx * dx + dy * dy));
}

} // namespace

void PointsSet::Build(const std::deque<Point>& newNodes, const IntMatrix& links) {
    // This empties the set's own node list before the copy, so newNodes must not be the list
    // GetNodes returns.
    Clear();
    nodes = newNodes;
    IntMatrix lengths(links.size());
    for (size_t a = 0; a < links.size(); ++a) {
        lengths[a].assign(links[a].size(), 0);
        for (size_t b = 0; b < links[a].size(); ++b) {
            // A link to or from a node without a position links nothing.
            if (links[a][b] > 0 && a < nodes.size() && b < nodes.size())
                lengths[a][b] = LinkLength(nodes[a], nodes[b]);
        }
    }
    Compute(lengths);
}

void PointsSet::SetSnapRadius(int radius) {
    const std::int64_t squared = std::int64_t(radius) * radius;
    // Capped to fit an int: a radius of 50000 squares to 2500000000 and is stored as INT_MAX.
    snapRadiusSquared = squared > INT_MAX ? INT_MAX : static_cast<int>(squared);
}

void PointsSet::Clear() {
    ClearTables();
    nodes.clear();
    pathPoints.clear();
}

int PointsSet::FindNearestPoint(int x, int y) const {
    int best = -1;
    std::int64_t bestDistance = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::int64_t dx = std::int64_t(x) - nodes[i].x;
        const std::int64_t dy = std::int64_t(y) - nodes[i].y;
        const std::int64_t d = dx * dx + dy * dy;
        // Squares are compared, which needs no root; a node exactly on the radius is accepted.
        if (snapRadiusSquared != 0 && d > snapRadiusSquared)
            continue;
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

const std::deque<Point>& PointsSet::GetPathPoints(int from, int to) {
    // The result is a member that the next call overwrites, so callers must copy what they want to
    // keep.
    pathPoints.clear();
    if (from == to)
        return pathPoints;
    BuildPath(from, to);
    for (int node : path) {
        if (node < 0 || static_cast<size_t>(node) >= nodes.size()) {
            // One index outside the node list discards the whole path rather than returning part
            // of it.
            pathPoints.clear();
            break;
        }
        pathPoints.push_back(nodes[static_cast<size_t>(node)]);
    }
    return pathPoints;
}

} // namespace Kit
