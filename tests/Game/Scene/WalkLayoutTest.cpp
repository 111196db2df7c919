/*
 * Checks a walk graph read from XML: its nodes, one-way links, error results and the path queries
 * answered from it. The layout parses and stores the data, then BuildGraph fills a PointsSet that
 * finds routes and nearest nodes. Most cases parse inline text; the last reads a fixture from the
 * test data folder.
 */
#include "Game/Scene/WalkLayout.h"
#include "Game/Scene/PointsSet.h"

#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace Kit {
namespace {

WalkLayout::Result ReadText(const std::string& text, WalkLayout& layout) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    return layout.Read(document.FirstChildElement());
}

TEST(WalkLayout, LinksAreOneWayAndOutOfRangeEntriesIgnored) {
    WalkLayout layout;
    ASSERT_EQ(
        ReadText("<L><Paths nodes=\"3\"><P id=\"0\" x=\"1\" y=\"2\" path=\"1,2\"/>"
                 "<P id=\"1\" x=\"3\" y=\"4\" path=\"0;7,-1\"/><P id=\"2\" x=\"5\" y=\"6x\"/></Paths></L>",
                 layout),
        WalkLayout::Result::Ok);
    EXPECT_EQ(layout.nodes, (std::deque<Point>{{1, 2}, {3, 4}, {5, 6}}));
    // The row is the source and the column the target: node 1 keeps only its link to 0, since 7
    // and -1 name no node.
    EXPECT_EQ(layout.links, (IntMatrix{{0, 1, 1}, {1, 0, 0}, {0, 0, 0}}));
}

// An id must lie in 0..nodes-1 and a missing one is bad too. The nodes are already sized when a
// bad id is met, so two remain; a count over the limit leaves none.
TEST(WalkLayout, ResultsOfOddFiles) {
    struct Case {
        const char* text;
        WalkLayout::Result result;
        size_t nodes;
    } cases[] = {
        {"<L/>", WalkLayout::Result::Ok, 0},
        {"<L><Paths nodes=\"0\"><P id=\"0\"/></Paths></L>", WalkLayout::Result::Ok, 0},
        {"<L><Paths><P id=\"0\"/></Paths></L>", WalkLayout::Result::Ok, 0},
        {"<L><Paths nodes=\"2\"><P id=\"0\" x=\"9\"/><P id=\"2\"/></Paths></L>",
         WalkLayout::Result::BadNodeId, 2},
        {"<L><Paths nodes=\"2\"><P x=\"9\"/></Paths></L>", WalkLayout::Result::BadNodeId, 2},
        {"<L><Paths nodes=\"2000000000\"/></L>", WalkLayout::Result::TooManyNodes, 0},
    };
    for (const Case& c : cases) {
        WalkLayout layout;
        EXPECT_EQ(ReadText(c.text, layout), c.result) << c.text;
        EXPECT_EQ(layout.nodes.size(), c.nodes) << c.text;
    }
}

TEST(WalkLayout, FixtureGraphRoundTripsAndAnswersPaths) {
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocumentA(std::string(KIT_TEST_DATA_DIR) + "/scene/layout.xml", document));
    WalkLayout layout;
    ASSERT_EQ(layout.Read(document.FirstChildElement()), WalkLayout::Result::Ok);
    ASSERT_EQ(layout.nodes.size(), 11u);

    WalkLayout copy;
    // Read looks for the paths below the element it is given, so the written text needs a root
    // around it.
    ASSERT_EQ(ReadText("<L>" + layout.ToXmlString() + "</L>", copy), WalkLayout::Result::Ok);
    EXPECT_EQ(copy.nodes, layout.nodes);
    EXPECT_EQ(copy.links, layout.links);

    PointsSet graph;
    layout.BuildGraph(graph);
    EXPECT_EQ(graph.GetSnapRadiusSquared(), 40000);
    // 181 + 170 + 180 + 120 through node 6, shorter than through node 4.
    EXPECT_EQ(graph.GetPath(0, 9), (std::vector<int>{0, 3, 6, 7, 9}));
    EXPECT_EQ(graph.GetPath(10, 0), (std::vector<int>{10, 9, 7, 6, 3, 0}));
    // Without a route the answer is just the two ends, the same as for a direct link.
    EXPECT_EQ(graph.GetPath(0, 10), (std::vector<int>{0, 10})); // nobody links to the store room
    EXPECT_EQ(graph.FindNearestPoint(330, 640), 9);
    // The snap radius is 200, the root of 40000, and no node lies that near.
    EXPECT_EQ(graph.FindNearestPoint(900, 100), -1);
}

} // namespace
} // namespace Kit
