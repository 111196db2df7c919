#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/FloydPaths.h"

#include <deque>

namespace Kit {

// A walk graph: node positions, one-way links, shortest paths between every pair
// and a search for the node nearest to a point within a snap radius.
class PointsSet : public FloydPaths {
public:
    PointsSet() = default;
    ~PointsSet() override = default;

    // Replaces everything with these nodes; links[a][b] > 0 links a to b (one
    // way) with the straight distance, truncated to whole pixels.
    virtual void Build(const std::deque<Point>& nodes, const IntMatrix& links);
    // The largest distance at which FindNearestPoint accepts a node; 0 = no limit.
    virtual void SetSnapRadius(int radius);
    virtual void Clear();

    // Index of the nearest node (the lower index among equally near ones), -1
    // when there are no nodes or none lies within the snap radius.
    int FindNearestPoint(int x, int y) const;
    // The positions of the nodes of the shortest path, ends included; empty when
    // from equals to, and when there is no path at all (see FloydPaths::BuildPath).
    const std::deque<Point>& GetPathPoints(int from, int to);

    const std::deque<Point>& GetNodes() const { return nodes; }
    int GetSnapRadiusSquared() const { return snapRadiusSquared; }

private:
    std::deque<Point> nodes;
    std::deque<Point> pathPoints;
    int snapRadiusSquared = 10000;
};

} // namespace Kit
