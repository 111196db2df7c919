// walkgraph: reads the walk graph of a screen's layout.xml and prints its shortest
// paths and the nearest nodes of points, for checking layout data by hand. With
// --png it draws the graph with one shortest path highlighted, and beside it the
// spline of --spline with its control points and samples.

#include "Game/Scene/PointsSet.h"
#include "Game/Scene/SplineXml.h"
#include "Game/Scene/WalkLayout.h"
#include "Picture.h"

#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// File names left empty mean the option was not given. Paths and queries keep their command-line
// order, and the first path is also the one the picture highlights. The spline file is read only
// while a picture is being written, so it matters only together with pngFile.
struct Options {
    std::string layoutFile;
    std::vector<std::pair<int, int>> paths;
    std::vector<Point> nearQueries;
    bool all = false;
    std::string pngFile;
    std::string splineFile;
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: walkgraph LAYOUT.xml [--path FROM TO]... [--near X Y]... [--all]\n"
                 "                 [--png OUT.png [--spline SPLINE.xml]]\n"
                 "  Prints the nodes and links of the layout's walk graph, the shortest path\n"
                 "  between the given nodes (every pair with --all, or when nothing is asked)\n"
                 "  and the node nearest each point within the screen's radius of %d pixels.\n",
                 WalkLayout::kScreenSnapRadius);
}

// Accepts a whole decimal number and nothing after it: "12" passes, while "", "abc" and "12px"
// fail. strtol clamps a number too big for long to that type's limits, so the range test rejects
// it too, and the range keeps the cast to int exact. On failure out is left as it was.
bool ReadInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000000 || value > 1000000)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Walks the arguments once and stops at the first one it can't use, which main answers with the
// usage text. False also means that no layout file was named.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--path" || arg == "--near") {
            int a = 0, b = 0;
            if (i + 2 >= argc || !ReadInt(argv[i + 1], a) || !ReadInt(argv[i + 2], b))
                return false;
            // Steps over both numbers, so a negative coordinate, as in --near -5 10, is never
            // looked at as an option.
            i += 2;
            if (arg == "--path")
                options.paths.emplace_back(a, b);
            else
                options.nearQueries.emplace_back(a, b);
        } else if (arg == "--all") {
            options.all = true;
        } else if ((arg == "--png" || arg == "--spline") && i + 1 < argc) {
            (arg == "--png" ? options.pngFile : options.splineFile) = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.layoutFile.empty()) {
            // Only the first bare word gets here. A second one finds layoutFile already filled and
            // falls through to the failure below, as does an unknown option or a --png with no
            // name after it.
            options.layoutFile = arg;
        } else {
            return false;
        }
    }
    return !options.layoutFile.empty();
}

// Puts a blank before each number except the first: 0, 4, 7 becomes "0 4 7", and an empty list
// gives an empty string.
std::string JoinNodes(const std::vector<int>& nodes) {
    std::string text;
    for (int n : nodes)
        text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// links is a matrix read as links[from][to], so a connection that works both ways counts as two
// one-way links and shows up in the lists of both its nodes.
void PrintGraph(const WalkLayout& layout, const PointsSet& graph) {
    int linkCount = 0;
    for (const auto& row : layout.links)
        linkCount += static_cast<int>(std::count(row.begin(), row.end(), 1));
    std::printf("%zu nodes, %d one-way links\n", layout.nodes.size(), linkCount);
    for (size_t a = 0; a < layout.nodes.size(); ++a) {
        std::vector<int> targets;
        for (size_t b = 0; b < layout.links[a].size(); ++b)
            if (layout.links[a][b] > 0)
                targets.push_back(static_cast<int>(b));
        std::printf("  node %zu (%d, %d) -> %s\n", a, layout.nodes[a].x, layout.nodes[a].y,
                    targets.empty() ? "(no links)" : JoinNodes(targets).c_str());
    }
    // The layout has nodes but the graph reports none, which is how a layout beyond the node limit
    // shows itself here.
    if (!layout.nodes.empty() && graph.GetNodeCount() == 0)
        std::printf("more than %d nodes: the walk graph holds no paths\n", FloydPaths::kMaxNodes);
}

// Tells three outcomes apart by the path and its length. An empty path means an unknown node. A
// filled path of length 0 between different nodes means that no links join them. The rest is a
// real path. The empty case must be tested first, because its length is 0 as well.
void PrintPath(PointsSet& graph, int from, int to) {
    int length = 0;
    const std::vector<int> path = graph.GetPath(from, to, &length);
    if (path.empty()) {
        std::printf("path %d -> %d: no path (no such node)\n", from, to);
        return;
    }
    if (length == 0 && from != to) {
        std::printf("path %d -> %d: not connected (a walker would go straight)\n", from, to);
        return;
    }
    std::printf("path %d -> %d: length %d: %s\n", from, to, length, JoinNodes(path).c_str());
}

// The pair whose shortest path has the most nodes (then the greatest length).
std::pair<int, int> LongestPath(PointsSet& graph) {
    // This pair is returned unchanged when no two nodes are connected, and DrawGraph takes a
    // negative first node as "no highlight".
    std::pair<int, int> best(-1, -1);
    size_t bestNodes = 0;
    int bestLength = 0;
    for (int a = 0; a < graph.GetNodeCount(); ++a)
        for (int b = 0; b < graph.GetNodeCount(); ++b) {
            int length = 0;
            const size_t nodes = graph.GetPath(a, b, &length).size();
            // A length of 0 marks a pair that isn't connected, even though its path may hold
            // nodes, so it must not compete.
            if (a == b || length == 0)
                continue;
            // Node count decides before length: a path of 4 nodes and length 300 beats one of 3
            // nodes and length 900. Both comparisons are strict, so among equals the first pair
            // found stays, the one with the lowest start and then the lowest end.
            if (nodes > bestNodes || (nodes == bestNodes && length > bestLength)) {
                best = {a, b};
                bestNodes = nodes;
                bestLength = length;
            }
        }
    return best;
}

// Draws a spline through SplineCanvas, shifted into its panel.
class PictureCanvas : public SplineCanvas {
public:
    PictureCanvas(Picture& picture, float dx, float dy) : picture(picture), dx(dx), dy(dy) {}
    void SetColor(int r, int g, int b) override {
        // The colour is kept for the rectangles and lines that follow. The casts keep just the low
        // eight bits, so components should lie in 0 to 255.
        colour = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    }
    // The height is ignored because Picture draws squares only, so w sets both sides. The shift is
    // cut to whole pixels here, while lines keep its fraction.
    void FillRect(int x, int y, int w, int /*h*/) override {
        picture.Square(x + static_cast<int>(dx), y + static_cast<int>(dy), w, colour);
    }
    void DrawLineAA(float x1, float y1, float x2, float y2) override {
        picture.Line(x1 + dx, y1 + dy, x2 + dx, y2 + dy, colour, 1.5f);
    }

private:
    // Held by reference, so the picture must outlive the canvas. DrawSpline keeps the canvas on
    // its stack for one drawing.
    Picture& picture;
    float dx, dy;
    Rgb colour;
};

// All edges start at zero, so a default Box has no size. WritePicture relies on that to give a
// missing spline no room.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};

// Works for any range whose elements have x and y, such as the layout's nodes and the spline's
// samples. The points (10, 20) and (110, 60) with margin 40 give left -30, top -20, right 150 and
// bottom 100, a box of 180 x 120.
template <typename Points> Box BoundsOf(const Points& points, float margin) {
    // The box starts inside out, so the first point replaces all four edges.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& p : points) {
        box.left = std::min(box.left, static_cast<float>(p.x));
        box.top = std::min(box.top, static_cast<float>(p.y));
        box.right = std::max(box.right, static_cast<float>(p.x));
        box.bottom = std::max(box.bottom, static_cast<float>(p.y));
    }
    // Still inside out means there were no points. A box at the origin takes its place, and the
    // margin then gives it a size: 80 x 80 for a margin of 40.
    if (box.left > box.right)
        box = Box{0, 0, 0, 0};
    return Box{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

// Paints in layers: links first, then the highlighted path over them, then discs and numbers on
// top, so that no line crosses a node. dx and dy turn layout coordinates into picture coordinates.
void DrawGraph(Picture& picture, const WalkLayout& layout, PointsSet& graph, std::pair<int, int> highlight,
               float dx, float dy) {
    const Rgb twoWay{120, 130, 150}, oneWay{90, 95, 110}, arrow{150, 160, 180};
    const auto at = [&](size_t n) {
        return std::pair<float, float>(layout.nodes[n].x + dx, layout.nodes[n].y + dy);
    };
    for (size_t a = 0; a < layout.nodes.size(); ++a)
        for (size_t b = 0; b < layout.nodes.size(); ++b) {
            if (layout.links[a][b] <= 0)
                continue;
            const bool both = layout.links[b][a] > 0;
            // A two-way link turns up twice in the matrix, so it is drawn only from its
            // lower-numbered end.
            if (both && b < a)
                continue;
            const auto [x1, y1] = at(a);
            const auto [x2, y2] = at(b);
            picture.Line(x1, y1, x2, y2, both ? twoWay : oneWay, both ? 3.0f : 1.5f);
            if (!both) { // an arrowhead 12 px before the target
                const float len = std::hypot(x2 - x1, y2 - y1);
                // Nodes on nearly the same spot give no usable direction, and a length of 0 would
                // be divided by below.
                if (len < 1)
                    continue;
                const float ux = (x2 - x1) / len, uy = (y2 - y1) / len;
                // The discs have a radius of 7, so stopping 12 short leaves the tip visible 5
                // pixels outside the target's disc.
                const float tipX = x2 - ux * 12, tipY = y2 - uy * 12;
                // Each wing runs 9 back along the link and 5 to one side, (-uy, ux) being the
                // direction at right angles to it. For a link from (0, 0) to (100, 0) the tip is
                // (88, 0) and the wings end at (79, 5) and (79, -5).
                picture.Line(tipX, tipY, tipX - ux * 9 - uy * 5, tipY - uy * 9 + ux * 5, arrow, 1.5f);
                picture.Line(tipX, tipY, tipX - ux * 9 + uy * 5, tipY - uy * 9 - ux * 5, arrow, 1.5f);
            }
        }
    if (highlight.first >= 0) {
        const std::deque<Point> points = graph.GetPathPoints(highlight.first, highlight.second);
        // Starts at the second point because each step joins a point to the one before it. With
        // fewer than two points nothing is drawn.
        for (size_t i = 1; i < points.size(); ++i)
            picture.Line(points[i - 1].x + dx, points[i - 1].y + dy, points[i].x + dx, points[i].y + dy,
                         Rgb{230, 60, 60}, 5.0f);
    }
    for (size_t n = 0; n < layout.nodes.size(); ++n) {
        const auto [x, y] = at(n);
        Rgb fill{235, 235, 240};
        // The start is tested first, so a path from a node to itself shows that node in the start
        // colour. With no highlight both numbers are -1 and no node matches.
        if (static_cast<int>(n) == highlight.first)
            fill = Rgb{80, 210, 90};
        else if (static_cast<int>(n) == highlight.second)
            fill = Rgb{250, 160, 40};
        picture.Disc(x, y, 7, fill);
        picture.Number(static_cast<int>(x) + 9, static_cast<int>(y) - 16, static_cast<int>(n),
                       Rgb{255, 255, 255});
    }
}

// The curve goes down first, then the small sample dots, then the larger control points with their
// indices, so the control points stay readable where they meet the curve.
void DrawSpline(Picture& picture, const NaturalCubicSpline& spline, float dx, float dy) {
    PictureCanvas canvas(picture, dx, dy);
    spline.Draw(canvas);
    for (const Vec2& s : spline.GetSamples())
        picture.Disc(s.x + dx, s.y + dy, 1.6f, Rgb{250, 220, 80});
    for (int i = 0; i < spline.GetPointCount(); ++i) {
        const Point p = spline.GetControlPoint(i);
        picture.Disc(p.x + dx, p.y + dy, 5, Rgb{170, 255, 170});
        picture.Number(p.x + static_cast<int>(dx) + 8, p.y + static_cast<int>(dy) + 6, i, Rgb{170, 255, 170});
    }
}

// Puts the graph on the left and the spline, if there is one, on the right. The size is worked out
// and checked before the picture is made, and each failure is reported here, so main only has to
// pass on the exit code.
bool WritePicture(const Options& options, const WalkLayout& layout, PointsSet& graph) {
    NaturalCubicSpline spline;
    if (!options.splineFile.empty() && !LoadSplineXmlStreamFile(spline, options.splineFile)) {
        std::fprintf(stderr, "walkgraph: cannot read the spline %s\n", options.splineFile.c_str());
        return false;
    }
    // With several --path options only the first is highlighted. With none, the path with the most
    // nodes is.
    std::pair<int, int> highlight = options.paths.empty() ? LongestPath(graph) : options.paths.front();
    const Box graphBox = BoundsOf(layout.nodes, 40);
    const Box splineBox = spline.GetSampleCount() ? BoundsOf(spline.GetSamples(), 40) : Box{};
    // The panels stand side by side, so widths add up while the taller one sets the height. A
    // graph box of 640 x 480 and a spline box of 300 x 500 give a picture of 941 x 501.
    const int width = static_cast<int>(graphBox.Width() + splineBox.Width()) + 1;
    const int height = static_cast<int>(std::max(graphBox.Height(), splineBox.Height())) + 1;
    // Coordinates come from the files, so one stray node could ask for a huge picture. At the
    // limit, 8000 x 8000 pixels of three bytes already take 192 MB.
    if (width > 8000 || height > 8000) {
        std::fprintf(stderr, "walkgraph: the drawing would be %d x %d pixels; too large\n", width, height);
        return false;
    }
    Picture picture(width, height, Rgb{28, 30, 38});
    DrawGraph(picture, layout, graph, highlight, -graphBox.left, -graphBox.top);
    if (spline.GetSampleCount()) {
        const float left = graphBox.Width();
        picture.Line(left, 0, left, static_cast<float>(height), Rgb{60, 64, 76}, 1.0f);
        // Moves the left edge of the spline's box onto the dividing line: with a graph 640 wide
        // and a box starting at -10, the shift is 650 and -10 lands on 640.
        DrawSpline(picture, spline, left - splineBox.left, -splineBox.top);
    }
    std::string error;
    if (!picture.SavePng(options.pngFile, error)) {
        std::fprintf(stderr, "walkgraph: %s\n", error.c_str());
        return false;
    }
    std::printf("picture: %s (%d x %d), highlighted path %d -> %d\n", options.pngFile.c_str(), width, height,
                highlight.first, highlight.second);
    return true;
}

} // namespace

// Returns 2 for a bad command line, 1 when a file can't be read or written, and 0 otherwise. A
// query that finds no path or no node is an answer, not a failure.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    TiXmlDocument document;
    if (!LoadXmlDocumentA(options.layoutFile, document)) {
        std::fprintf(stderr, "walkgraph: cannot read %s\n", options.layoutFile.c_str());
        return 1;
    }
    WalkLayout layout;
    const WalkLayout::Result result = layout.Read(document.FirstChildElement());
    if (result != WalkLayout::Result::Ok) {
        // A screen stops reading here too; it builds no walk graph from this file.
        std::fprintf(stderr, "walkgraph: %s: %s\n", options.layoutFile.c_str(), WalkLayoutResultText(result));
        return 1;
    }
    PointsSet graph;
    layout.BuildGraph(graph);
    PrintGraph(layout, graph);

    // --png alone asks for no path or point, so it prints every pair too.
    const bool everyPair = options.all || (options.paths.empty() && options.nearQueries.empty());
    if (everyPair)
        for (int a = 0; a < graph.GetNodeCount(); ++a)
            for (int b = 0; b < graph.GetNodeCount(); ++b)
                if (a != b)
                    PrintPath(graph, a, b);
    for (const auto& [from, to] : options.paths)
        PrintPath(graph, from, to);
    for (const Point& p : options.nearQueries) {
        const int node = graph.FindNearestPoint(p.x, p.y);
        if (node < 0) {
            std::printf("nearest to (%d, %d): none within %d px\n", p.x, p.y, WalkLayout::kScreenSnapRadius);
            continue;
        }
        // The graph's node numbers are used as indices into the layout's nodes, so the two must
        // keep the same order.
        const Point& n = layout.nodes[static_cast<size_t>(node)];
        std::printf("nearest to (%d, %d): node %d (%.1f px)\n", p.x, p.y, node,
                    std::hypot(static_cast<double>(n.x - p.x), static_cast<double>(n.y - p.y)));
    }
    // The picture comes last, so the printed answers are complete even if drawing fails.
    if (!options.pngFile.empty() && !WritePicture(options, layout, graph))
        return 1;
    return 0;
}
