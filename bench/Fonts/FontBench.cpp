// Drawing a 200-character paragraph, wrapped into a 600-pixel column, with the
// sample layered image font and with system fonts; items per second are glyphs
// per second.
#include "Framework/Fonts/FontHost.h"
#include "Framework/Fonts/ImageFont.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Kit;

namespace {

// 200 characters.
const std::wstring Paragraph =
    L"Customers arrive on a schedule, read the menu, order through a speech bubble and wait "
    L"with a row of hearts that drain as their patience runs out; served, they pay, tip and leave. "
    L"Next customer, please";

// Loaded once and shared by the image font benchmarks, so a point size set by one stays in force
// for the next.
ImageFont& SampleFont() {
    static std::unique_ptr<ImageFont> font = ImageFont::ConstructFromFile(
        GetDefaultFontHost(), std::string(KIT_SOURCE_DIR) + "/Data/Fonts/SampleFont.txt");
    return *font;
}

MemoryImage& Screen() {
    // The lambda runs on the first call only. The image is never deleted and lives until the
    // process ends.
    static MemoryImage* screen = [] {
        auto* image = new MemoryImage();
        image->Create(1024, 768);
        image->GetBits();
        return image;
    }();
    return *screen;
}

void DrawParagraph(benchmark::State& state, Font& font) {
    Graphics g(&Screen());
    g.SetFont(&font);
    g.SetColor(Color(255, 230, 180));
    // The screen is not cleared between passes, so each paragraph is drawn over the one before.
    // The font and colour are set outside the timing.
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteWordWrapped(g, Rect(20, 20, 600, 0), Paragraph));
    // Spaces count as items too: 1,000 passes give 200,000.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph.size()));
}

void BM_ImageFontParagraph(benchmark::State& state) {
    ImageFont& font = SampleFont();
    font.SetPointSize(static_cast<int>(state.range(0)));
    // Done ahead of the loop, so that preparing the font at the new size is not timed as drawing.
    font.EnsurePrepared();
    DrawParagraph(state, font);
    // The font is shared, and BM_ImageFontMeasure sets no size of its own: without this it would
    // measure at whatever size ran last.
    font.SetPointSize(font.GetDefaultPointSize());
}
// 18 points draws from the layer images, 12 from scaled copies.
BENCHMARK(BM_ImageFontParagraph)->Arg(18)->Arg(12);

void BM_ImageFontMeasure(benchmark::State& state) {
    ImageFont& font = SampleFont();
    for (auto _ : state)
        benchmark::DoNotOptimize(font.StringWidth(Paragraph));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph.size()));
}
BENCHMARK(BM_ImageFontMeasure);

void BM_SysFontParagraph(benchmark::State& state) {
    // The size comes from the registered argument. The font is built before the loop, so its
    // construction is not timed.
    SysFont font("DejaVu Sans", static_cast<int>(state.range(0)));
    DrawParagraph(state, font);
}
BENCHMARK(BM_SysFontParagraph)->Arg(10)->Arg(12)->Arg(14);

// Has its own loop because DrawParagraph sets an opaque colour. Alpha 128 of 255 is about half,
// and size 12 allows a comparison with the opaque run at 12.
void BM_SysFontParagraphTranslucent(benchmark::State& state) {
    SysFont font("DejaVu Sans", 12);
    Graphics g(&Screen());
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255, 128));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteWordWrapped(g, Rect(20, 20, 600, 0), Paragraph));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph.size()));
}
BENCHMARK(BM_SysFontParagraphTranslucent);

void BM_SysFontMeasure(benchmark::State& state) {
    // The same size as the translucent run, so the cost of measuring can be set against that of
    // drawing.
    SysFont font("DejaVu Sans", 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.StringWidth(Paragraph));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph.size()));
}
BENCHMARK(BM_SysFontMeasure);

} // namespace
