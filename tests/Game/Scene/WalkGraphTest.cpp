/*
 * Checks the walking graph and the work spots of a scene. Build gets node positions and a matrix
 * of links, takes the length of a link from the positions, and fills tables from which GetPath and
 * GetPathPoints answer. FloydPaths is also tested alone with ready-made lengths. Much of the table
 * data concerns graphs without a way, for which a query gives length 0 with either the bare two
 * ends or an empty path.
 */
#include "Game/Scene/PointsSet.h"
#include "Game/Scene/WorkSpot.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

// One direction only; a way that can be walked both ways needs two entries.
struct Link {
    int from, to;
};

// Row is the start and column the end of a link, and 1 merely marks that it exists. Both indices
// must be below n, as they are not checked here.
IntMatrix Links(size_t n, const std::vector<Link>& links) {
    IntMatrix m(n, std::vector<int>(n, 0));
    for (const Link& l : links)
        m[static_cast<size_t>(l.from)][static_cast<size_t>(l.to)] = 1;
    return m;
}

// A path of just the two ends with length 0 means that no way was found, while a real direct link
// has its length in pixels.
struct PathCase {
    int from, to;
    std::vector<int> path;
    int length;
};

struct GraphCase {
    const char* name;
    std::deque<Point> nodes;
    std::vector<Link> links;
    std::vector<PathCase> paths;
};

// Square: 0 (0,0), 1 (100,0), 2 (100,100), 3 (0,100), linked both ways round.
const std::deque<Point> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::vector<Link> kSquareLinks = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 0}, {0, 3}};

// Lengths are whole pixels: the diagonal of the square is 141.4 and counts as 141, so 0 to 3
// through 2 is 141 + 100 = 241. In that graph 1 has no link back to 0 and must go round through 2
// and 3, which makes 300. Two nodes at one spot have distance 0, which the tables read as no link.
const GraphCase kGraphs[] = {
    {"three nodes",
     {{0, 0}, {100, 0}, {100, 100}},
     {{0, 1}, {1, 2}, {1, 0}, {2, 1}},
     {{0, 2, {0, 1, 2}, 200}, {2, 0, {2, 1, 0}, 200}, {0, 1, {0, 1}, 100}, {1, 2, {1, 2}, 100}}},
    {"one-way link", {{0, 0}, {100, 0}}, {{0, 1}}, {{0, 1, {0, 1}, 100}, {1, 0, {1, 0}, 0}}},
    {"nodes at the same spot count as unlinked",
     {{5, 5}, {5, 5}, {50, 5}},
     {{0, 1}, {1, 2}},
     {{0, 2, {0, 2}, 0}, {1, 2, {1, 2}, 45}}},
    // Two equally short ways from 0 to 2 (through 1 or through 3): the first
    // found, through the lower intermediate node, stays.
    {"four nodes, tie",
     kSquare,
     kSquareLinks,
     {{0, 2, {0, 1, 2}, 200},
      {2, 0, {2, 1, 0}, 200},
      {1, 3, {1, 0, 3}, 200},
      {3, 1, {3, 0, 1}, 200},
      {0, 3, {0, 3}, 100}}},
    // The diagonal 0-2 is shorter than either way round the square.
    {"four nodes, diagonal",
     kSquare,
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}},
     {{0, 2, {0, 2}, 141}, {0, 3, {0, 2, 3}, 241}, {1, 0, {1, 2, 3, 0}, 300}, {3, 2, {3, 0, 2}, 241}}},
    {"unlinked node",
     {{0, 0}, {100, 0}, {100, 100}, {400, 400}},
     {{0, 1}, {1, 0}, {1, 2}, {2, 1}},
     {{0, 3, {0, 3}, 0}, {3, 0, {3, 0}, 0}, {2, 0, {2, 1, 0}, 200}}},
};

TEST(PointsSet, ShortestPathsOfSmallGraphs) {
    for (const GraphCase& g : kGraphs) {
        PointsSet set;
        set.Build(g.nodes, Links(g.nodes.size(), g.links));
        EXPECT_EQ(set.GetNodeCount(), static_cast<int>(g.nodes.size())) << g.name;
        for (const PathCase& p : g.paths) {
            // Starts at -1, which no expected length equals, so a query that leaves it unset is
            // noticed.
            int length = -1;
            EXPECT_EQ(set.GetPath(p.from, p.to, &length), p.path) << g.name << ": " << p.from << "->" << p.to;
            EXPECT_EQ(length, p.length) << g.name << ": " << p.from << "->" << p.to;
            std::deque<Point> expected;
            for (int node : p.path)
                expected.push_back(g.nodes[static_cast<size_t>(node)]);
            EXPECT_EQ(set.GetPathPoints(p.from, p.to), expected) << g.name;
        }
    }
}

TEST(PointsSet, AHundredNodesIsTheLimit) {
    // Each graph is a chain with links of 10 pixels. With 100 nodes the path visits all of them
    // over 99 links, hence 990.
    for (size_t n : {100u, 101u}) {
        std::deque<Point> nodes;
        std::vector<Link> links;
        for (size_t i = 0; i < n; ++i) {
            nodes.emplace_back(static_cast<int>(i) * 10, 0);
            if (i > 0)
                links.push_back({static_cast<int>(i - 1), static_cast<int>(i)});
        }
        PointsSet set;
        set.Build(nodes, Links(n, links));
        int length = -1;
        const std::vector<int> path = set.GetPath(0, static_cast<int>(n) - 1, &length);
        if (n == 100) {
            EXPECT_EQ(set.GetNodeCount(), 100);
            EXPECT_EQ(path.size(), 100u);
            EXPECT_EQ(length, 990);
        } else {
            // Too many nodes: no tables, and every query answers "no path".
            EXPECT_EQ(set.GetNodeCount(), 0);
            EXPECT_TRUE(path.empty());
            EXPECT_EQ(length, 0);
            EXPECT_TRUE(set.GetPathPoints(0, 5).empty());
            // Node 5 stands at (50, 0), close to the asked point. The nearest-node search needs
            // positions alone, so it works without the path tables.
            EXPECT_EQ(set.FindNearestPoint(52, 3), 5); // the nodes themselves are kept
        }
    }
}

TEST(PointsSet, QueriesOutsideTheGraphAnswerNoPath) {
    PointsSet set;
    int length = -1;
    EXPECT_TRUE(set.GetPath(0, 1, &length).empty()); // never built
    EXPECT_EQ(length, 0);
    EXPECT_EQ(set.FindNearestPoint(0, 0), -1);

    set.Build(kSquare, Links(4, kSquareLinks));
    // Covers negative indices, the first index past the end, which is 4, and pairs with both ends
    // out of range.
    struct Case {
        int from, to;
    } cases[] = {{-1, 2}, {0, 4}, {4, 0}, {100, 100}, {-5, -5}};
    for (const Case& c : cases) {
        EXPECT_TRUE(set.GetPath(c.from, c.to, &length).empty()) << c.from << "->" << c.to;
        EXPECT_EQ(length, 0);
        EXPECT_TRUE(set.GetPathPoints(c.from, c.to).empty());
    }
    // A way from a node to itself has no points, although the node is a valid one.
    EXPECT_TRUE(set.GetPathPoints(3, 3).empty());

    set.Clear();
    EXPECT_EQ(set.GetNodeCount(), 0);
    EXPECT_TRUE(set.GetNodes().empty());
    // After Clear the set answers as if it had never been built. The length argument may be left
    // out.
    EXPECT_TRUE(set.GetPath(0, 2).empty());
}

TEST(FloydPaths, MalformedTablesStayEmpty) {
    struct Case {
        const char* name;
        IntMatrix m;
    } cases[] = {
        {"no rows", {}},
        {"empty first row", {{}}},
        {"unequal rows", {{0, 1}, {1}}},
        {"more rows than columns", {{0, 1}, {1, 0}, {1, 1}}},
        {"fewer rows than columns", {{0, 1, 1}, {1, 0, 1}}},
    };
    for (const Case& c : cases) {
        FloydPaths f;
        f.Compute(c.m);
        EXPECT_EQ(f.GetNodeCount(), 0) << c.name;
        EXPECT_TRUE(f.GetPath(0, 1).empty()) << c.name;
    }
    // Huge link lengths: a detour that would overflow is no improvement.
    FloydPaths f;
    // Going from 0 to 2 through 1 would add up to 4,000,000,000, more than the largest int of
    // 2,147,483,647. The detour is refused, and 0 and 2 stay unlinked with length 0.
    f.Compute({{0, 2000000000, 0}, {0, 0, 2000000000}, {5, 0, 0}});
    int length = -1;
    EXPECT_EQ(f.GetPath(0, 2, &length), (std::vector<int>{0, 2}));
    EXPECT_EQ(length, 0);
}

TEST(PointsSet, LinksToNodesWithoutPositionsLinkNothing) {
    PointsSet set;
    // The matrix speaks of three nodes but only two have positions. The links to and from node 2
    // are ignored, and the one between 0 and 1 keeps its length of 50, from 30 across and 40 down.
    set.Build({{0, 0}, {30, 40}}, Links(3, {{0, 1}, {1, 2}, {2, 0}}));
    int length = -1;
    EXPECT_EQ(set.GetPath(0, 1, &length), (std::vector<int>{0, 1}));
    EXPECT_EQ(length, 50);
    EXPECT_TRUE(set.GetPathPoints(0, 2).empty()); // node 2 has no position
}

TEST(PointsSet, NearestNodeWithinTheSnapRadius) {
    // The radius is inclusive: from (300, 0) node 1 is exactly 200 away and is found, from (301,
    // 0) it is not. At (50, 0) nodes 0 and 1 are both 50 away and the lower index wins. With
    // radius 0 even (5000, 5000) gets the closest node, which is 2.
    const std::deque<Point> nodes = {{0, 0}, {100, 0}, {50, 300}};
    struct Case {
        int radius; // -1: the default of 100
        int x, y;
        int nearest;
    } cases[] = {
        {-1, 50, 0, 0},                        // equally near 0 and 1: the lower index
        {-1, 51, 0, 1},     {-1, 50, 150, -1}, // 158 px from the nearest: beyond the default radius
        {200, 50, 150, 2},                     // 150 px from node 2
        {200, 301, 0, -1},                     // 201 px from node 1
        {200, 300, 0, 1},                      // exactly 200 px
        {0, 5000, 5000, 2},                    // no limit
    };
    for (const Case& c : cases) {
        PointsSet set;
        set.Build(nodes, Links(3, {}));
        // A radius of -1 in the table leaves the setter uncalled, so the default is what gets
        // tested.
        if (c.radius >= 0)
            set.SetSnapRadius(c.radius);
        EXPECT_EQ(set.FindNearestPoint(c.x, c.y), c.nearest) << c.x << "," << c.y << " r " << c.radius;
    }
    PointsSet far;
    // The square would be 2 to the power of 40. Cut to 32 bits it would come out as 0, which as a
    // radius means no limit, so it is held at the largest int.
    far.SetSnapRadius(1 << 20); // squares beyond the int range stay the largest int
    EXPECT_EQ(far.GetSnapRadiusSquared(), 2147483647);
}

TEST(WorkSpot, SetAndAllowList) {
    WorkSpot spot;
    // Set before the call so that the checks below show Set clearing both, as a spot that is
    // filled anew must not keep an old reservation.
    spot.flip = true;
    spot.reserved = 3;
    spot.Set(4, Point(10, 20), Point(30, 40), {1, 2}, {L"oven", L"Mixer"}, WorkSpot::TopLeft);
    EXPECT_EQ(spot.layer, 4);
    EXPECT_EQ(spot.x, 10);
    EXPECT_EQ(spot.y1, 40);
    EXPECT_EQ(spot.nearest, (std::vector<int>{1, 2}));
    EXPECT_EQ(spot.orientation, 0);
    EXPECT_FALSE(spot.flip);
    EXPECT_EQ(spot.reserved, 0);

    // Names match whatever their case, on either side: the list holds a small oven and a capital
    // Mixer. An empty name matches nothing.
    struct Case {
        const wchar_t* name;
        bool allowed;
    } cases[] = {{L"Oven", true}, {L"oven", true}, {L"MIXER", true}, {L"tray", false}, {L"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(spot.Allows(c.name), c.allowed);
        EXPECT_EQ(WStringListContains(c.name, spot.allow), c.allowed);
    }
    // A fresh spot has orientation 1, unlike the 0 that TopLeft gave above, and layer -1.
    EXPECT_EQ(WorkSpot().orientation, 1);
    EXPECT_EQ(WorkSpot().layer, -1);
}

} // namespace
} // namespace Kit
