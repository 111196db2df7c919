/*
 * Times a 100-node walking graph, built and then queried for paths, and a twelve-point spline,
 * rebuilt and then queried by distance or by position. BuildGrid and MakeWave compute their input
 * without randomness, so runs are comparable, and they are called before the timed loops. The
 * query benchmarks make 10,000 queries an iteration and report them as items, so their rates can
 * be compared query for query.
 */
#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Game/Scene/PointsSet.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace Kit {
namespace {

// A 10 x 10 grid of walk nodes 60 px apart, each linked both ways to its right and
// lower neighbour, plus a few diagonals: the largest graph a screen may have.
void BuildGrid(std::deque<Point>& nodes, IntMatrix& links) {
    const int side = 10;
    nodes.clear();
    links.assign(side * side, std::vector<int>(side * side, 0));
    // Row by row, so node (i, j) has index j * side + i, which the linking loop below relies on.
    // The remainders shift nodes off a regular grid: i = 5, j = 4 is node 45 at (347, 285).
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            nodes.emplace_back(40 + i * 60 + (j % 3) * 7, 40 + j * 60 + (i % 4) * 5);
    auto link = [&](int a, int b) { links[a][b] = links[b][a] = 1; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int n = j * side + i;
            if (i + 1 < side)
                link(n, n + 1);
            if (j + 1 < side)
                link(n, n + side);
            // Of the 81 nodes with a lower right neighbour, 27 pass, which makes 90 + 90 + 27 =
            // 207 links in all.
            if (i + 1 < side && j + 1 < side && (i + j) % 3 == 0)
                link(n, n + side + 1);
        }
}

void BM_AllPairsPaths100Nodes(benchmark::State& state) {
    std::deque<Point> nodes;
    IntMatrix links;
    BuildGrid(nodes, links);
    PointsSet graph;
    for (auto _ : state) {
        graph.Build(nodes, links);
        benchmark::DoNotOptimize(graph.GetNodeCount());
    }
}
BENCHMARK(BM_AllPairsPaths100Nodes)->Unit(benchmark::kMicrosecond);

void BM_PathQueriesEveryPair(benchmark::State& state) {
    std::deque<Point> nodes;
    IntMatrix links;
    BuildGrid(nodes, links);
    PointsSet graph;
    graph.Build(nodes, links);
    // The bounds of 100 are BuildGrid's side * side and must change with it. Pairs of a node with
    // itself are included.
    for (auto _ : state)
        for (int a = 0; a < 100; ++a)
            for (int b = 0; b < 100; ++b)
                benchmark::DoNotOptimize(graph.GetPathPoints(a, b).size());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PathQueriesEveryPair)->Unit(benchmark::kMicrosecond);

// The points run from x = 40 to 920 on a sine 200 high around y = 300; k = 2 gives (200, 495).
NaturalCubicSpline MakeWave(bool closed) {
    NaturalCubicSpline spline;
    for (int k = 0; k < 12; ++k)
        spline.AddPoint(40 + k * 80, 300 + static_cast<int>(std::lround(std::sin(k * 0.9) * 200)));
    spline.SetClosed(closed);
    return spline;
}

// 10,000 queries spread over the curve (and a little beyond both ends).
void BM_SplinePointAtDistance10k(benchmark::State& state) {
    const NaturalCubicSpline spline = MakeWave(state.range(0) != 0);
    const float length = spline.GetLength();
    // q = 100 is the start of the curve and q = 9900 its end, so about 1% of the length is asked
    // for beyond each.
    for (auto _ : state)
        for (int q = 0; q < 10000; ++q)
            benchmark::DoNotOptimize(spline.PointAtDistance(length * (q - 100) / 9800.0f));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SplinePointAtDistance10k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SplineDirectionAtDistance10k(benchmark::State& state) {
    const NaturalCubicSpline spline = MakeWave(false);
    const float length = spline.GetLength();
    // Distances start at 0 and stop just short of the full length.
    for (auto _ : state)
        for (int q = 0; q < 10000; ++q)
            benchmark::DoNotOptimize(spline.DirectionAtDistance(length * q / 10000.0f));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SplineDirectionAtDistance10k)->Unit(benchmark::kMicrosecond);

// The reverse query walks every sample; 10,000 points near the curve.
void BM_SplineDistanceAlongCurve10k(benchmark::State& state) {
    const NaturalCubicSpline spline = MakeWave(false);
    const float length = spline.GetLength();
    std::vector<Point> points;
    for (int q = 0; q < 10000; ++q) {
        const Point p = spline.PointAtDistance(length * q / 10000.0f);
        // Moves each point by up to 3 across and 2 down or up, so that most queries miss the curve
        // slightly.
        points.emplace_back(p.x + q % 7 - 3, p.y + q % 5 - 2);
    }
    for (auto _ : state)
        for (const Point& p : points)
            benchmark::DoNotOptimize(spline.DistanceAlongCurve(p.x, p.y));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SplineDistanceAlongCurve10k)->Unit(benchmark::kMillisecond);

void BM_SplineRebuild12Points(benchmark::State& state) {
    NaturalCubicSpline spline = MakeWave(false);
    for (auto _ : state) {
        spline.Rebuild();
        benchmark::DoNotOptimize(spline.GetLength());
    }
}
BENCHMARK(BM_SplineRebuild12Points)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Kit
