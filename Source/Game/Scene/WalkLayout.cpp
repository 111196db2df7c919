/*
 * Converts between the "Paths" element of a screen's layout and two tables: node positions, and a
 * square matrix of one-way links. Read fills the tables from XML, BuildGraph hands them to a
 * PointsSet, and ToXmlString writes them out as the element again. The last two use whatever the
 * tables hold at that moment, which after a bad node id is the part read up to it.
 */
#include "Game/Scene/WalkLayout.h"

#include "Game/Scene/PointsSet.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <sstream>

namespace Kit {

namespace {

// The standard decimal conversion of an attribute: sign, digits, 0 without digits.
bool ReadDecimal(const TiXmlElement* element, const char* name, int& out) {
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return false;
    out = ParseIntW(text, 0);
    return true;
}

int DecimalOrZero(const TiXmlElement* element, const char* name) {
    int value = 0;
    ReadDecimal(element, name, value);
    return value;
}

} // namespace

WalkLayout::Result WalkLayout::Read(const TiXmlElement* root) {
    // Clearing comes before every check, so an early return leaves an empty layout and not the
    // previous screen's nodes.
    nodes.clear();
    links.clear();
    const TiXmlElement* paths = root ? root->FirstChildElement("Paths") : nullptr;
    if (!paths)
        return Result::Ok;
    const int count = DecimalOrZero(paths, "nodes");
    if (count < 1)
        return Result::Ok;
    if (count > kMaxNodes)
        return Result::TooManyNodes;

    const size_t n = static_cast<size_t>(count);
    nodes.assign(n, Point(0, 0));
    // The table is made full size at once, so an id checked against count can index it in either
    // direction.
    links.assign(n, std::vector<int>(n, 0));
    for (const TiXmlElement* node = paths->FirstChildElement(); node; node = node->NextSiblingElement()) {
        int id = -1;
        // With a count of 3, ids 0 to 2 pass. A repeated id overwrites the position, while its
        // links add to the earlier ones.
        if (!ReadDecimal(node, "id", id) || id < 0 || id >= count)
            return Result::BadNodeId;
        const size_t from = static_cast<size_t>(id);
        nodes[from] = Point(DecimalOrZero(node, "x"), DecimalOrZero(node, "y"));
        std::wstring list;
        GetXmlStringAttr(node, "path", list);
        for (int to : ParseIntListW(list))
            if (to >= 0 && to < count)
                links[from][static_cast<size_t>(to)] = 1;
    }
    return Result::Ok;
}

void WalkLayout::BuildGraph(PointsSet& graph) const {
    graph.Build(nodes, links);
    graph.SetSnapRadius(kScreenSnapRadius);
}

std::string WalkLayout::ToXmlString() const {
    std::ostringstream out;
    out << "<Paths nodes=\"" << nodes.size() << "\">\n";
    for (size_t a = 0; a < nodes.size(); ++a) {
        out << "    <Point id=\"" << a << "\" x=\"" << nodes[a].x << "\" y=\"" << nodes[a].y << "\" path=\"";
        const char* separator = "";
        // The tables are public and may differ in size, so a node without a link row gets an empty
        // path.
        for (size_t b = 0; a < links.size() && b < links[a].size(); ++b)
            if (links[a][b] > 0) {
                out << separator << b;
                separator = ",";
            }
        out << "\"/>\n";
    }
    out << "</Paths>\n";
    return out.str();
}

const char* WalkLayoutResultText(WalkLayout::Result result) {
    switch (result) {
    case WalkLayout::Result::Ok:
        return "ok";
    case WalkLayout::Result::BadNodeId:
        return "a node's id is missing or outside the node count";
    case WalkLayout::Result::TooManyNodes:
        return "more nodes than a layout may hold";
    }
    return "unknown";
}

} // namespace Kit
