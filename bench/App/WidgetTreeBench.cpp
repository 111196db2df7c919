// The per-tick cost of an idle widget tree of 1,000 widgets: one update (every
// widget visited, nothing changes) and one draw pass with nothing dirty. A full
// redraw of the same tree is measured beside them for scale.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Tile : public Kit::Widget {
public:
    void Draw(Kit::Graphics* g) override {
        g->SetColor(Kit::Color(40 + x % 200, 60, 90 + y % 150));
        g->FillRect(0, 0, width, height);
    }
};

// 100 top-level panels in a 10 x 10 grid, each holding 9 tiles: 1,000 widgets.
struct Tree {
    Tree() : manager(nullptr) {
        screen.Create(1024, 768);
        manager.image = &screen;
        manager.width = 1024;
        manager.height = 768;
        manager.SetViewRects(Kit::Rect(0, 0, 1024, 768), Kit::Rect(0, 0, 1024, 768));
        for (int i = 0; i < 100; ++i) {
            auto panel = std::make_unique<Tile>();
            panel->Resize((i % 10) * 102, (i / 10) * 76, 100, 74);
            for (int j = 0; j < 9; ++j) {
                auto tile = std::make_unique<Tile>();
                tile->Resize(4 + (j % 3) * 32, 4 + (j / 3) * 23, 30, 21);
                panel->AddWidget(tile.get());
                widgets.push_back(std::move(tile));
            }
            manager.AddWidget(panel.get());
            widgets.push_back(std::move(panel));
        }
        manager.DrawScreen();
    }
    ~Tree() { manager.RemoveAllWidgets(false, true); }

    Kit::MemoryImage screen;
    Kit::WidgetManager manager;
    std::vector<std::unique_ptr<Kit::Widget>> widgets;
};

void BM_IdleUpdate(benchmark::State& state) {
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.manager.UpdateFrame());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_IdleUpdate);

void BM_IdleDraw(benchmark::State& state) {
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.manager.DrawScreen());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_IdleDraw);

void BM_FullRedraw(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        tree.manager.MarkAllDirty();
        benchmark::DoNotOptimize(tree.manager.DrawScreen());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FullRedraw);

} // namespace
