#pragma once

#include <vector>

namespace Kit {

using IntMatrix = std::vector<std::vector<int>>;

// Shortest paths between every pair of nodes of a small graph, computed once by
// Floyd's method and answered from the tables afterwards. A distance of 0 means
// "no link"; among equally short paths the first one found is kept.
class FloydPaths {
public:
    static constexpr int kMaxNodes = 100;

    FloydPaths() = default;
    virtual ~FloydPaths() = default;

    // Builds the tables from a square matrix of link lengths (0 = no link). An
    // empty matrix, more than maxNodes nodes or a matrix that is not square leaves
    // the tables empty.
    void Compute(const IntMatrix& linkLengths);

    // Fills the path from `from` to `to`, both ends included. A pair without any
    // path gives just the two ends (and a length of 0). Empty tables or an index
    // outside the graph give an empty path: no path at all.
    void BuildPath(int from, int to);
    // BuildPath, and the path's length when asked (0 when there is none).
    std::vector<int> GetPath(int from, int to, int* lengthOut = nullptr);

    int GetNodeCount() const { return nodeCount; }
    int GetMaxNodes() const { return maxNodes; }
    bool IsValidNode(int index) const { return index >= 0 && index < nodeCount; }
    // The shortest distance, 0 for no path (and for a node to itself).
    int GetDistance(int from, int to) const;
    const std::vector<int>& GetLastPath() const { return path; }

protected:
    void ClearTables();

    IntMatrix distances;
    IntMatrix previous;
    int maxNodes = kMaxNodes;
    int nodeCount = 0;
    std::vector<int> path;
};

} // namespace Kit
