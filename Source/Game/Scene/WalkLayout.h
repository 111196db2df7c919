#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/FloydPaths.h"

#include <deque>
#include <string>

class TiXmlElement;

namespace Kit {

class PointsSet;

// The walk graph of a screen's layout.xml: the "Paths" element with its "nodes"
// count and one child per node ("id", "x", "y" and the "path" list of the nodes it
// links to, one way).
struct WalkLayout {
    // More nodes than this are refused outright: the link table grows with the
    // square of the count. (The walk graph itself takes at most 100.)
    static constexpr int kMaxNodes = 1000;
    // The radius within which a screen snaps points to walk nodes.
    static constexpr int kScreenSnapRadius = 200;

    std::deque<Point> nodes;
    IntMatrix links; // nodes x nodes, 1 = link

    enum class Result {
        Ok,          // read (an absent "Paths" or fewer than 1 node gives no graph)
        BadNodeId,   // a child's "id" is missing or outside 0 .. nodes-1; what was
                     // read before it stays
        TooManyNodes // "nodes" above kMaxNodes; nothing read
    };

    // Reads the "Paths" child of the layout's root element.
    Result Read(const TiXmlElement* root);
    // Builds the graph as a screen does: the nodes and links, snap radius 200.
    void BuildGraph(PointsSet& graph) const;
    // The "Paths" element for these nodes and links.
    std::string ToXmlString() const;
};

const char* WalkLayoutResultText(WalkLayout::Result result);

} // namespace Kit
