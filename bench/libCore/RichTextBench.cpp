// Rich text: laying out a 2,000-character dialog text with markup (font changes,
// alignments, line ends) in a dialog's text rectangle, with a system font and with
// the sample image font; the same layout for longer texts on long lines, which
// stays linear in the length; and redrawing a full dialog of twenty labels at
// 1024 x 768. Items per second are characters laid out, or labels drawn.
#include "Framework/Fonts/FontHost.h"
#include "Framework/Fonts/ImageFont.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/FontManager.h"
#include "libCore/RichText.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUILabel.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>

using namespace Kit;

namespace {

// The fonts of the markup: "FONT_BODY" and "FONT_TITLE" system fonts,
// "FONT_SAMPLE" the sample image font.
class BenchFonts : public FontProvider {
public:
    BenchFonts() {
        fonts["FONT_BODY"] = std::make_unique<SysFont>("DejaVu Sans", 14);
        fonts["FONT_TITLE"] = std::make_unique<SysFont>("DejaVu Sans", 22, true);
        fonts["FONT_SAMPLE"] = ImageFont::ConstructFromFile(
            GetDefaultFontHost(), std::string(KIT_SOURCE_DIR) + "/Data/Fonts/SampleFont.txt");
        SetFontProvider(this);
    }
    Font* GetFont(const std::string& id) override {
        auto found = fonts.find(id);
        return found == fonts.end() ? nullptr : found->second.get();
    }
    Font* DuplicateFont(const Font* font) override { return font ? font->Duplicate().release() : nullptr; }
    void DeleteFont(Font* font) override { delete font; }

    std::map<std::string, std::unique_ptr<Font>> fonts;
};

BenchFonts& Fonts() {
    static BenchFonts fonts;
    return fonts;
}

// A dialog text of about `length` characters: paragraphs of a day's outro with a
// title, font changes and line ends.
std::wstring DialogText(size_t length) {
    const std::wstring title =
        L"^ALIGN:CENTER^^FONT:FONT_TITLE^A busy day!^ENDLINE^^FONT:FONT_BODY^^ALIGN:LEFT^";
    const std::wstring paragraph =
        L"Customers came early and the ovens never cooled: croissants, baguettes and ^FONT:FONT_SAMPLE^"
        L"fresh pies^FONT:FONT_BODY^ left the counter as fast as they were baked. Tips were generous "
        L"and nobody waited too long.^ENDLINE^";
    std::wstring text = title;
    while (text.size() < length)
        text += paragraph;
    return text.substr(0, length);
}

MemoryImage& Screen() {
    static MemoryImage* screen = [] {
        auto* image = new MemoryImage();
        image->Create(1024, 768);
        image->GetBits();
        return image;
    }();
    return *screen;
}

void Layout(benchmark::State& state, const char* fontId, const std::wstring& text, const Rect& rect) {
    Font* font = Fonts().GetFont(fontId);
    for (auto _ : state) {
        Document document(text);
        document.SetRect(rect);
        document.SetFont(font);
        benchmark::DoNotOptimize(document.GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_LayoutDialogText(benchmark::State& state) {
    Layout(state, state.range(0) == 0 ? "FONT_BODY" : "FONT_SAMPLE", DialogText(2000), Rect(0, 0, 420, 300));
}
// 0: the system font; 1: the sample image font.
BENCHMARK(BM_LayoutDialogText)->Arg(0)->Arg(1);

// One text without markup wrapped into lines 100,000 pixels long (thousands of
// words each): the time per character stays the same as the text grows.
void BM_LayoutLongLines(benchmark::State& state) {
    std::wstring text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += L"Croissants and baguettes left the counter as fast as they were baked. ";
    Layout(state, "FONT_SAMPLE", text.substr(0, static_cast<size_t>(state.range(0))),
           Rect(0, 0, 100000, 300));
}
BENCHMARK(BM_LayoutLongLines)->Arg(2000)->Arg(20000)->Arg(200000);

// Twenty labels of a dialog, laid out once, drawn whole every frame as the widget
// manager does.
void BM_RedrawDialogOfLabels(benchmark::State& state) {
    Fonts();
    std::string xml = "<Dialog rect=\"0 0 1024 768\">";
    for (int i = 0; i < 20; ++i) {
        const int column = i % 2;
        const int row = i / 2;
        xml += "<Label offset=\"" + std::to_string(20 + column * 500) + " " + std::to_string(20 + row * 74) +
               "\"><Font>FONT_BODY</Font><Width>480</Width><Height>70</Height>"
               "<Colors><Bkg>0xFFFFF5DC</Bkg><Text>0xFF4A3021</Text></Colors><Text>" +
               std::string(i % 3 == 0 ? "^ALIGN:CENTER^^FONT:FONT_TITLE^Label " : "Label ") +
               std::to_string(i) +
               "^ENDLINE^^FONT:FONT_BODY^Fresh bread, ^FONT:FONT_SAMPLE^pies^FONT:FONT_BODY^ and cakes for "
               "every customer of the day.</Text></Label>";
    }
    xml += "</Dialog>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    WidgetManager manager(nullptr);
    manager.width = 1024;
    manager.height = 768;
    ControlContainer dialog(ExtendedWidget::KindDialog);
    dialog.LoadControls(document.RootElement());
    manager.AddWidget(&dialog);
    Graphics g(&Screen());
    manager.DrawWidgetsTo(&g); // the layout, once
    for (auto _ : state)
        manager.DrawWidgetsTo(&g);
    state.SetItemsProcessed(state.iterations() * 20);
    manager.RemoveWidget(&dialog);
}
BENCHMARK(BM_RedrawDialogOfLabels);

} // namespace
