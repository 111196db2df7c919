#include "ControlTestSupport.h"

#include "Framework/App/AppBase.h"
#include "Framework/Graphics/Graphics.h"
#include "libCore/RichText.h"
#include "libCore/TextTestFont.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;

namespace {

// Recording fonts under every id that starts with "FONT_": characters 6 wide,
// lines 20 high.
class LabelFonts : public FontProvider {
public:
    LabelFonts() { SetFontProvider(this); }
    ~LabelFonts() override { SetFontProvider(nullptr); }
    Font* GetFont(const std::string& id) override { return id.rfind("FONT_", 0) == 0 ? &font : nullptr; }
    Font* DuplicateFont(const Font* f) override { return f ? f->Duplicate().release() : nullptr; }
    void DeleteFont(Font* f) override { delete f; }
    std::vector<DrawnText>& Drawn() { return font.Drawn(); }

    TextTestFont font{6, 20, 16};
};

std::unique_ptr<Font> SmallFont() {
    return std::make_unique<TextTestFont>(6, 10, 8);
}

// The texts one draw of the label writes, in order.
std::vector<std::wstring> DrawnTexts(GUILabel& label) {
    auto* font = static_cast<TextTestFont*>(label.GetFont());
    font->Drawn().clear();
    Graphics g;
    label.Draw(&g);
    std::vector<std::wstring> texts;
    for (const DrawnText& d : font->Drawn())
        texts.push_back(d.text);
    return texts;
}

const char* PagedLabel = R"(<Dialog rect="0 0 400 300">
  <Label name="story" offset="10 20">
    <Font>FONT_TEXT</Font><Width>100</Width><Height>40</Height>
    <Text>one^ENDLINE^two^ENDLINE^three^ENDLINE^four^ENDLINE^five</Text>
    <Next offset="120 20"><Width>20</Width><Height>20</Height></Next>
    <Prev offset="120 40"><Width>20</Width><Height>20</Height></Prev>
  </Label>
</Dialog>)";

} // namespace

// Pages: last page = rows x row height div label height, the buttons enabled only
// where they lead somewhere.
TEST(GUILabel, PagesClampAndTheButtonsFollow) {
    struct Case {
        const wchar_t* text;
        int height;
        int lastPage;
    };
    const Case cases[] = {
        {L"1^ENDLINE^2^ENDLINE^3^ENDLINE^4^ENDLINE^5", 40, 2}, // 100 div 40
        {L"1^ENDLINE^2^ENDLINE^3^ENDLINE^4", 40, 2},           // exactly two heights: page 2 is empty
        {L"1^ENDLINE^2", 40, 1},
        {L"1", 40, 0},
        {L"1^ENDLINE^2", 0, 0},
        {L"", 40, 0},
    };
    for (const Case& c : cases) {
        GUILabel label(1);
        GUIButton previous(2, &label);
        GUIButton next(3, &label);
        label.SetPagingButtons(&previous, &next);
        label.SetFont(std::make_unique<TextTestFont>(6, 20, 16));
        label.Resize(0, 0, 100, c.height);
        label.SetTextRect(Rect(0, 0, 100, 40));
        label.SetTextById(c.text);
        label.Relayout();
        EXPECT_EQ(label.GetLastPage(), c.lastPage) << label.GetRowCount() << " rows";
        for (int asked : {-3, 0, 1, 2, 7}) {
            label.ScrollToPage(asked);
            const int expected = std::clamp(asked, 0, c.lastPage);
            EXPECT_EQ(label.GetPage(), expected);
            EXPECT_EQ(label.GetScrollY(), c.height * expected);
            EXPECT_EQ(previous.disabled, expected < 1);
            EXPECT_EQ(next.disabled, expected + 1 > c.lastPage);
        }
    }
}

TEST(GUILabel, ButtonsFromXmlTurnThePagesAndShowTheRowsOfEach) {
    LabelFonts fonts;
    TestManager manager;
    ControlContainer dialog(ExtendedWidget::KindDialog);
    XmlDoc doc(PagedLabel);
    ASSERT_TRUE(dialog.LoadControls(doc.Root()));
    manager.AddWidget(&dialog);
    Control* control = dialog.GetControl(L"story");
    ASSERT_NE(control, nullptr);
    auto* label = control->WidgetAs<GUILabel>();
    ASSERT_EQ(control->subControls.size(), 2u);
    EXPECT_EQ(control->subControls[0]->id, control->id + 1);
    auto* next = label->GetNextButton();
    auto* previous = label->GetPreviousButton();
    EXPECT_EQ(next->x, 120);
    EXPECT_EQ(previous->y, 40);
    EXPECT_EQ(label->x, 10);
    EXPECT_EQ(label->width, 100);
    EXPECT_EQ(label->GetLastPage(), 2);
    EXPECT_TRUE(previous->disabled);
    EXPECT_FALSE(next->disabled);

    struct Step {
        int clickX;
        int clickY;
        int page;
        std::vector<std::wstring> shown; // rows drawn: those whose top or bottom is inside
    };
    const Step steps[] = {
        {0, 0, 0, {L"one", L"two", L"three"}},
        {125, 25, 1, {L"two", L"three", L"four", L"five"}},
        {125, 25, 2, {L"four", L"five"}},
        {125, 25, 2, {L"four", L"five"}}, // disabled at the end
        {125, 45, 1, {L"two", L"three", L"four", L"five"}},
    };
    for (const Step& step : steps) {
        manager.Ticks(GUIButton::DefaultCooldown + 1); // a button swallows clicks that come too soon
        if (step.clickX)
            manager.Click(step.clickX, step.clickY);
        EXPECT_EQ(label->GetPage(), step.page);
        fonts.Drawn().clear();
        Graphics g;
        label->Draw(&g);
        std::vector<std::wstring> shown;
        for (const DrawnText& d : fonts.Drawn())
            shown.push_back(d.text);
        EXPECT_EQ(shown, step.shown) << "page " << step.page;
    }
    manager.RemoveWidget(&dialog);
}

TEST(GUILabel, NewTextStartsAtPageZeroWithTheRevealRestarted) {
    GUILabel label(1);
    label.SetFont(SmallFont());
    label.Resize(0, 0, 100, 10);
    label.SetTextRect(Rect(0, 0, 100, 10));
    label.symbolBySymbol = true;
    label.SetTextById(L"abc^ENDLINE^def");
    EXPECT_EQ(DrawnTexts(label), std::vector<std::wstring>{L"a"});
    label.Update();
    EXPECT_EQ(DrawnTexts(label), std::vector<std::wstring>{L"ab"});
    label.ScrollToPage(1);
    EXPECT_EQ(label.GetPage(), 1);
    label.SetTextById(L"xyz");
    // One character more at each update, from the first.
    for (const wchar_t* shown : {L"x", L"xy", L"xyz", L"xyz"}) {
        EXPECT_EQ(DrawnTexts(label), std::vector<std::wstring>{shown});
        label.Update();
    }
    EXPECT_EQ(label.GetPage(), 0);
}

TEST(GUILabel, WithoutFontOrSizeShowsLittle) {
    // No font: no rows, the background only, the buttons disabled.
    GUILabel bare(1);
    GUIButton next(2, &bare);
    next.SetDisabled(false);
    bare.SetPagingButtons(nullptr, &next);
    bare.Resize(0, 0, 50, 20);
    bare.SetTextById(L"hello");
    bare.Relayout();
    EXPECT_EQ(bare.GetRowCount(), 0);
    EXPECT_TRUE(next.disabled);
    MemoryImage screen;
    screen.Create(60, 30);
    Graphics g(&screen);
    bare.Draw(&g);
    EXPECT_TRUE(SameColor(Pixel(screen, 10, 10), 0xFF808080));

    // No "Width" or "Height": an unbounded text that never wraps.
    GUILabel wide(3);
    wide.SetFont(SmallFont());
    wide.SetTextById(L"a long line that would wrap");
    EXPECT_EQ(DrawnTexts(wide), std::vector<std::wstring>{L"a long line that would wrap"});
}

namespace {

struct ScaleFixture {
    ScaleFixture(const Vector2& from, const Vector2& to, bool direct) {
        label.Resize(100, 50, 40, 20);
        label.SetTextRect(Rect(0, 0, 40, 20));
        label.SetFont(SmallFont());
        label.SetTextById(L"Hello"); // 30 wide
        label.effectWanted = true;
        label.scaleSizes = {from, to};
        label.speed = 10;
        label.shift = 0.05f; // five ticks
        label.direct = direct;
        label.StartArrivalEffect();
        scale = std::static_pointer_cast<LabelScale>(label.GetEffect());
    }
    Rect LabelRect() const { return Rect(label.x, label.y, label.width, label.height); }

    SoundLog sounds;
    GUILabel label{1};
    std::shared_ptr<LabelScale> scale;
};

} // namespace

// The fly-in in its integer arithmetic: after the shift the size moves 10 a tick
// from (160, 80) to (40, 20) and arrives when the rest is no longer than a step.
TEST(LabelScale, PositionsAtGivenTicks) {
    ScaleFixture f(Vector2{40, 20}, Vector2{160, 80}, false); // not direct: from size 1 to size 0
    ASSERT_TRUE(f.scale);
    // Shrinking from a size larger than the label: the label grows to the start size.
    EXPECT_EQ(f.LabelRect(), Rect(55, 20, 160, 80));
    struct Case {
        int ticks; // updates so far
        bool started;
        Rect image;
    };
    const Case cases[] = {
        {4, false, Rect()},
        {5, true, Rect(15, 2, 151, 75)},
        {9, true, Rect(30, 11, 115, 57)},
        {13, true, Rect(45, 20, 79, 39)},
        {17, true, Rect(45, 29, 43, 21)},
    };
    int ticks = 0;
    for (const Case& c : cases) {
        for (; ticks < c.ticks; ++ticks)
            f.label.Update();
        EXPECT_EQ(f.scale->IsStarted(), c.started) << c.ticks;
        if (c.started) {
            EXPECT_EQ(f.scale->GetImageRect(), c.image) << c.ticks;
        }
        EXPECT_FALSE(f.scale->IsFinished()) << c.ticks;
    }
    f.label.Update(); // the rest is shorter than a step: arrived
    EXPECT_TRUE(f.scale->IsFinished());
    EXPECT_EQ(f.sounds.played, std::vector<std::string>{"nopause:SOUND_END_LETTERFLYIN"});
    EXPECT_EQ(f.LabelRect(), Rect(100, 50, 40, 20));
    EXPECT_FALSE(f.label.effectWanted);
    EXPECT_EQ(DrawnTexts(f.label), std::vector<std::wstring>{L"Hello"});
}

TEST(LabelScale, GrowingEnlargesTheLabelByTheTextAndOtherEffectsOnlyWait) {
    ScaleFixture grow(Vector2{40, 20}, Vector2{160, 80}, true);
    EXPECT_EQ(grow.LabelRect(), Rect(98, 50, 120, 40)); // (160 div 40) x 30 wide, (80 div 20) x 10 high
    for (int i = 0; i < 5; ++i)
        grow.label.Update();
    EXPECT_EQ(grow.scale->GetImageRect(), Rect(0, -2, 48, 24));

    // No sizes (an effect type other than "scale"): after the shift it finishes.
    ScaleFixture none(Vector2{}, Vector2{}, false);
    none.label.scaleSizes.clear();
    none.label.StartArrivalEffect();
    auto effect = none.label.GetEffect();
    EXPECT_EQ(none.LabelRect(), Rect(100, 50, 40, 20));
    for (int i = 0; i < 4; ++i)
        none.label.Update();
    EXPECT_FALSE(effect->IsFinished());
    // While it waits only the effect draws: nothing.
    EXPECT_TRUE(DrawnTexts(none.label).empty());
    none.label.Update();
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_EQ(DrawnTexts(none.label), std::vector<std::wstring>{L"Hello"});

    // A label of no width scales without dividing by it.
    ScaleFixture flat(Vector2{40, 20}, Vector2{160, 80}, false);
    flat.label.Resize(100, 50, 0, 0);
    flat.label.StartArrivalEffect();
    for (int i = 0; i < 40; ++i)
        flat.label.Update();
    EXPECT_TRUE(flat.label.GetEffect()->IsFinished());
}

TEST(GUILabel, WantingAnEffectShowsOnlyTheBackgroundUntilItIsMade) {
    LabelFonts fonts;
    XmlDoc doc(R"(<Label><Font>FONT_X</Font><Width>60</Width><Height>20</Height><Text>Hi</Text>
        <Efx type="scale"><Size from="10 5" to="60,20" direct="true"/><Speed shift="0.5">4</Speed></Efx></Label>)");
    Control control;
    control.id = 9;
    CreateLabel(&control, nullptr);
    ASSERT_TRUE(LoadLabel(doc.Root(), &control));
    auto* label = control.WidgetAs<GUILabel>();
    EXPECT_TRUE(label->effectWanted);
    EXPECT_EQ(label->GetScaleSize(0).x, 10);
    EXPECT_EQ(label->GetScaleSize(1).y, 20);
    EXPECT_EQ(label->GetScaleSize(2).x, 0);
    EXPECT_EQ(label->speed, 4);
    EXPECT_FLOAT_EQ(label->shift, 0.5f);
    EXPECT_TRUE(label->direct);
    label->Update(); // no effect yet: its actions do not run either
    EXPECT_EQ(label->actionTime, 0);
    EXPECT_TRUE(DrawnTexts(*label).empty());
}

// A size from data far beyond any screen (a fuzzed file asked for 911,320 pixels)
// is read as the largest the effect draws; the label then flies in quickly.
TEST(GUILabel, EffectSizesFromDataAreClampedWhereRead) {
    LabelFonts fonts;
    XmlDoc doc(R"(<Label><Font>FONT_X</Font><Width>60</Width><Height>20</Height><Text>Hi</Text>
        <Efx type="scale"><Size from="911320 240" to="-1e30,nan"/></Efx></Label>)");
    Control control;
    CreateLabel(&control, nullptr);
    ASSERT_TRUE(LoadLabel(doc.Root(), &control));
    auto* label = control.WidgetAs<GUILabel>();
    EXPECT_EQ(label->GetScaleSize(0).x, 4096);
    EXPECT_EQ(label->GetScaleSize(0).y, 240);
    EXPECT_EQ(label->GetScaleSize(1).x, -4096);
    EXPECT_EQ(label->GetScaleSize(1).y, 0);
}

TEST(GUILabel, TextsFromXmlKeepTheirCharactersAndTheVersion) {
    struct Case {
        const char* xml;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Label><Text>Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e</Text></Label>",
         L"Crème brûlée"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Label><Text>Caf&#233;</Text></Label>", L"Café"},
        {"<Label><Text>Caf&#233; \xC3\xA0 la carte</Text></Label>", L"Caf\xE9 \xC3\xA0 la carte"},
        {"<Label><Text>Caf\xE9</Text></Label>", L"Café"},
        {"<Label><Text>v{str:version} and {str:version}</Text></Label>", L"v1.2.3 and {str:version}"},
    };
    struct VersionApp : AppBase {
    } app;
    app.productVersion = "1.2.3";
    LabelFonts fonts;
    for (const Case& c : cases) {
        XmlDoc doc(c.xml);
        TiXmlElement font("Font");
        font.InsertEndChild(TiXmlText("FONT_X"));
        doc.Root()->InsertEndChild(font);
        Control control;
        CreateLabel(&control, nullptr);
        ASSERT_TRUE(LoadLabel(doc.Root(), &control)) << c.xml;
        auto* label = control.WidgetAs<GUILabel>();
        EXPECT_EQ(label->GetText(), c.text) << c.xml;
        // Through the layout to the font, character for character.
        EXPECT_EQ(DrawnTexts(*label), std::vector<std::wstring>{c.text}) << c.xml;
    }
}
