// The sample book drawn in software at 1,024 x 768 as a shop draws it: the open
// book with two full pages (four recipes on the left page, the one under the mouse
// described on the right, its price paper), and one frame of a page turn (both
// pages under the leaf, the leaf's mesh carrying a whole page and its shadow).
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "common/SampleBook.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// The staged book, or null when the sample data does not load.
Kit::Tools::SampleBook* Book() {
    static std::unique_ptr<Kit::Tools::SampleBook> book = [] {
        std::filesystem::current_path(KIT_SOURCE_DIR);
        auto staged = std::make_unique<Kit::Tools::SampleBook>();
        if (!staged->Load())
            return std::unique_ptr<Kit::Tools::SampleBook>();
        const Kit::Point over = staged->ItemCentre(1);
        staged->MouseMove(over.x, over.y);
        for (int tick = 0; tick < 60; ++tick)
            staged->Update();
        return staged;
    }();
    return book.get();
}

void DrawFrames(benchmark::State& state, const Kit::Tools::SampleBook& book) {
    Kit::MemoryImage frame;
    frame.Create(Kit::Tools::SampleBook::kWidth, Kit::Tools::SampleBook::kHeight);
    frame.SetImageMode(false, false); // opaque, as the screen is
    Kit::Graphics g(&frame);
    for (auto _ : state) {
        book.Draw(&g);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}

void BM_BookTwoPages(benchmark::State& state) {
    Kit::Tools::SampleBook* book = Book();
    if (!book || book->IsTurning()) {
        state.SkipWithError("the sample book does not load");
        return;
    }
    DrawFrames(state, *book);
}
BENCHMARK(BM_BookTwoPages)->Unit(benchmark::kMillisecond);

void BM_BookTurnFrame(benchmark::State& state) {
    Kit::Tools::SampleBook* book = Book();
    if (!book || !book->TurnForward()) {
        state.SkipWithError("the sample book has no page to turn to");
        return;
    }
    // Half way: the leaf stands up over the spine.
    for (int tick = 0; tick < 20; ++tick)
        book->Update();
    DrawFrames(state, *book);
    while (book->IsTurning())
        book->Update();
    book->TurnBackward();
    while (book->IsTurning())
        book->Update();
}
BENCHMARK(BM_BookTurnFrame)->Unit(benchmark::kMillisecond);

} // namespace
