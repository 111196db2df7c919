/*
 * Builds dialogs from short XML texts, draws them into a memory image and checks the rectangles,
 * states and pixel colours of the display controls. Most tests go through the fixture: Load parses
 * the XML and hands the dialog to the manager, mouse input and ticks go in through the manager,
 * and DrawAll paints what At then reads. Nothing is painted in between, so a pixel check after a
 * change needs a new DrawAll. Each Load destroys the dialog before it, so control pointers must be
 * fetched again afterwards.
 */
#include "ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIAniImage.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUIFlash.h"
#include "libCore/controls/GUIHint.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/GUIList.h"
#include "libCore/controls/GUIPolytypicList.h"
#include "libCore/controls/GUIProgressBar.h"
#include "libCore/controls/GUIRect.h"
#include "libCore/controls/GUIScrollbar.h"
#include "libCore/controls/GUISlider.h"
#include "libCore/controls/GUITab.h"
#include "libCore/controls/SprAni.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Kit;
using namespace ControlTest;

namespace {

class DisplayTest : public ::testing::Test {
protected:
    DisplayTest() {
        images.Add("IMAGE_BAR", 100, 20, Green);
        images.Add("IMAGE_BACK", 100, 20, Blue);
        images.Add("IMAGE_TAB", 40, 20, Green);
        images.Add("IMAGE_LINE", 10, 4, Red);
        images.Add("IMAGE_POINTER", 8, 4, Blue);
        // Left half red, right half blue, two cels of 20 x 10 side by side.
        MemoryImage* halves = images.Add("IMAGE_HALVES", 40, 10, Red);
        // Only columns 10 to 19 turn blue, so the first cel is half red and half blue while the
        // second, columns 20 to 39, stays red.
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                halves->GetBits()[y * 40 + x] = Blue;
        halves->celColumns = 2;
        // The pixels were written straight into the buffer, so the image has to be told before it
        // is drawn.
        halves->BitsChanged();
        screen.Create(300, 200);
    }
    // Members are destroyed in reverse order, the dialog before the manager, so without this the
    // manager would be left holding a pointer to a dead dialog.
    ~DisplayTest() override { Unload(); }

    // The elements become children of a dialog at 0, 0 with the size of the screen, so top-level
    // offsets in the XML are also screen pixels. A parse failure is reported together with the XML
    // but does not end the test.
    ControlContainer& Load(const std::string& xml) {
        Unload();
        XmlDoc doc("<Dialog rect=\"0 0 300 200\">" + xml + "</Dialog>");
        EXPECT_TRUE(doc.Ok()) << xml;
        dialog = std::make_unique<ControlContainer>(ExtendedWidget::KindDialog);
        dialog->LoadControls(doc.Root());
        manager.AddWidget(dialog.get());
        return *dialog;
    }
    // The manager is given a raw pointer, so the dialog leaves it before being destroyed. Without
    // a dialog this does nothing, which lets Load and the destructor call it at any time.
    void Unload() {
        if (dialog)
            manager.RemoveWidget(dialog.get());
        dialog.reset();
    }
    template <class T> T* Get(const wchar_t* name) { return dialog->GetControlWidget<T>(name); }
    // Starts from black each time, so a pixel that no widget paints reads as Black and nothing is
    // left over from the draw before.
    void DrawAll() {
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < screen.GetWidth() * screen.GetHeight(); ++i)
            bits[i] = Black;
        screen.BitsChanged();
        Graphics g(&screen);
        manager.DrawWidgetsTo(&g);
    }
    uint32_t At(int x, int y) { return Pixel(screen, x, y); }

    TestImages images;
    TestFonts fonts;
    TestManager manager;
    MemoryImage screen;
    std::unique_ptr<ControlContainer> dialog;
};

} // namespace

TEST_F(DisplayTest, EveryKeywordMakesItsControl) {
    Load(R"(<Checkbox name="a"/><Edit name="b"/><List name="c"/><Scrollbar name="d"/><Slider name="e"/>
            <PolytypicList name="f"/><Label name="g"/><Hint name="h"/><ProgressBar name="i"/>
            <AniImage name="j"/><GroupBox name="k"/><Tab name="l"/><Flash name="m"/><GUIRect name="n"/>
            <CakePlace name="o"/><WrapperPlace name="p"/>)");
    const struct {
        const wchar_t* name;
        const std::type_info& type;
    } rows[] = {
        {L"a", typeid(GUICheckbox)},     {L"b", typeid(GUIEdit)},     {L"c", typeid(GUIList)},
        {L"d", typeid(GUIScrollbar)},    {L"e", typeid(GUISlider)},   {L"f", typeid(GUIPolytypicList)},
        {L"g", typeid(GUILabel)},        {L"h", typeid(GUIHint)},     {L"i", typeid(GUIProgressBar)},
        {L"j", typeid(GUIAniImage)},     {L"k", typeid(GUIGroupBox)}, {L"l", typeid(GUITab)},
        {L"m", typeid(GUIFlash)},        {L"n", typeid(GUIRect)},     {L"o", typeid(GUICakePlace)},
        {L"p", typeid(GUIWrapperPlace)},
    };
    for (const auto& row : rows) {
        Control* control = dialog->GetControl(row.name);
        ASSERT_TRUE(control && control->widget) << Narrow(row.name);
        // Dereferencing gives the dynamic type, so the match is exact: a class derived from the
        // expected one would fail here.
        EXPECT_EQ(typeid(*control->widget), row.type) << Narrow(row.name);
    }
}

// The fill is the bar's length times (pos - min) / (max - min): for 10 to 20 at 15 that is 100 * 5
// / 10 = 50. A position beyond the maximum fills the whole length, and an empty range fills
// nothing. A minimum above the maximum is lowered to it, so 10 and 5 become 5 and 5.
TEST_F(DisplayTest, ProgressBarFillsTheShareOfItsRange) {
    struct Case {
        const char* value;
        const char* horizontal;
        double minimum;
        double maximum;
        int fill;
    };
    const Case cases[] = {
        {"<Min>10</Min><Max>20</Max><Pos>15</Pos>", "TRUE", 10, 20, 50},
        {"<Min>10</Min><Max>20</Max><Pos>10</Pos>", "TRUE", 10, 20, 0},
        {"<Min>10</Min><Max>20</Max><Pos>99</Pos>", "TRUE", 10, 20, 100},
        {"<Min>7</Min><Max>7</Max><Pos>7</Pos>", "TRUE", 7, 7, 0},
        {"<Min>10</Min><Max>5</Max><Pos>8</Pos>", "TRUE", 5, 5, 0},
        {"<Max>40</Max><Pos>10</Pos>", "FALSE", 0, 40, 5}, // a quarter of the 20 high
    };
    // The last case stays loaded after the loop, and the pixel checks that follow draw that
    // vertical bar with its fill of 5.
    for (const Case& c : cases) {
        Load(std::string(R"(<ProgressBar name="p" offset="10 10"><Width>100</Width><Height>20</Height>
                               <Horizontal>)") +
             c.horizontal + "</Horizontal><Value>" + c.value + "</Value></ProgressBar>");
        auto* bar = Get<GUIProgressBar>(L"p");
        EXPECT_EQ(bar->minimum, c.minimum) << c.value;
        EXPECT_EQ(bar->maximum, c.maximum) << c.value;
        EXPECT_EQ(bar->FillLength(), c.fill) << c.value;
    }
    // Vertically it fills from the bottom, in colour 1 without a bar picture.
    DrawAll();
    // The bar covers rows 10 to 29, so a fill of 5 takes rows 25 to 29, and row 24 is the first to
    // show the background.
    EXPECT_TRUE(SameColor(At(50, 29), 0xFFFF0000));
    EXPECT_TRUE(SameColor(At(50, 25), 0xFFFF0000));
    EXPECT_TRUE(SameColor(At(50, 24), Grey));
    // With pictures the bar shows its part of the bar picture over the back.
    Load(R"(<ProgressBar name="p" offset="10 10"><Back>IMAGE_BACK</Back><Bar>IMAGE_BAR</Bar>
              <Value><Max>4</Max><Pos>1</Pos></Value></ProgressBar>)");
    // The XML gives no width or height here, so the size comes from the 100 x 20 pictures.
    EXPECT_EQ(Get<GUIProgressBar>(L"p")->GetRect(), Rect(10, 10, 100, 20));
    DrawAll();
    // A quarter of 100 is 25, so the bar picture ends at x = 34: 30 lies on it and 40 on the back.
    EXPECT_TRUE(SameColor(At(30, 20), Green));
    EXPECT_TRUE(SameColor(At(40, 20), Blue));
}

TEST_F(DisplayTest, HintShowsOverItsControlWithOnlyItsBackgroundWithoutText) {
    Load(
        R"(<ProgressBar name="r" offset="10 10"><Width>40</Width><Height>40</Height><AllowMouse>TRUE</AllowMouse>
              <Hint>tip</Hint></ProgressBar>
            <Hint name="tip" offset="100 100"><Width>60</Width><Height>30</Height><DrawOutline>TRUE</DrawOutline>
              <Colors><Bkg>0xFF0000C8</Bkg></Colors></Hint>)");
    auto* hint = Get<GUIHint>(L"tip");
    EXPECT_FALSE(hint->visible);
    // The layout rectangle is relative to the hint itself, so the offset of 100, 100 does not
    // appear in it.
    EXPECT_EQ(hint->GetLayoutRect(), Rect(0, 0, 60, 30));
    DrawAll();
    EXPECT_TRUE(SameColor(At(120, 110), Black));
    // This point is inside the progress bar, whose Hint element names the hint to show. The hint
    // appears at its own offset, not at the mouse.
    manager.MouseMove(20, 20);
    EXPECT_TRUE(hint->visible);
    DrawAll();
    EXPECT_TRUE(SameColor(At(120, 110), Blue));
    EXPECT_TRUE(SameColor(At(100, 110), White)); // the outline
    manager.MouseMove(200, 20);
    EXPECT_FALSE(hint->visible);
}

TEST_F(DisplayTest, AnimatedImageWrapsRoundWhenScrolled) {
    Load(
        R"(<AniImage name="a" offset="50 50"><Image>IMAGE_HALVES</Image><Ani><Frame>0</Frame></Ani></AniImage>
            <AniImage name="none" offset="0 0"><Ani/></AniImage>)");
    auto* ani = Get<GUIAniImage>(L"a");
    EXPECT_EQ(ani->GetRect(), Rect(50, 50, 20, 10)); // one cel
    EXPECT_EQ(Get<GUIAniImage>(L"none")->GetAnimation(), nullptr);
    struct Case {
        float offsetX;
        uint32_t at55; // what shows 5 pixels into the widget
        uint32_t at65;
    };
    const Case cases[] = {
        {0, Red, Blue},    // drawn once
        {10, Blue, Red},   // at 10 - 20 and at 10
        {-10, Blue, Red},  // at -10 and at 10
        {0.5f, Red, Blue}, // the main copy at 1 (rounded up), the other at -19
    };
    // With an offset of 10, the copy at 10 puts its red half on widget columns 10 to 19, and the
    // copy at 10 - 20 = -10 brings its blue half to columns 0 to 9. Screen x 55 and 65 are columns
    // 5 and 15, one in each half.
    for (const Case& c : cases) {
        ani->scrollOffset = Vector2{c.offsetX, 0};
        DrawAll();
        EXPECT_TRUE(SameColor(At(55, 55), c.at55)) << c.offsetX;
        EXPECT_TRUE(SameColor(At(65, 55), c.at65)) << c.offsetX;
    }
}

TEST_F(DisplayTest, TabStripStartsOnDefaultAndDisablesTheCurrentTab) {
    const std::string tabs =
        R"(<Button name="first" offset="0 0"><Width>40</Width><Height>20</Height></Button>
                                <Button name="%s" offset="50 0"><Width>40</Width><Height>20</Height></Button>
                                <Button name="third" offset="100 0"><Width>40</Width><Height>20</Height></Button>)";
    struct Case {
        const char* secondName;
        const wchar_t* initial;
    };
    // The tab named exactly "Default" is the one opened. The match is case-sensitive, so "default"
    // counts as an ordinary name and the first tab opens instead.
    for (const Case& c : {Case{"second", L"first"}, Case{"Default", L"Default"}, Case{"default", L"first"}}) {
        std::string buttons = tabs;
        buttons.replace(buttons.find("%s"), 2, c.secondName);
        Load(R"(<Tab name="t" offset="20 30"><Width>200</Width><Height>30</Height>
                  <Line rect="0 0 10 4">IMAGE_LINE</Line><Pointer rect="0 0 8 4">IMAGE_POINTER</Pointer>
                  <Tabs>)" +
             buttons + "</Tabs></Tab>");
        auto* tab = Get<GUITab>(L"t");
        const Control* current = tab->FindControlById(tab->GetCurrentTab());
        ASSERT_TRUE(current);
        EXPECT_EQ(current->name, c.initial) << c.secondName;
        // Exactly one tab is disabled, the current one.
        for (const auto& control : tab->GetControls())
            EXPECT_EQ(control->widget->disabled, control.get() == current) << Narrow(control->name);
    }
    // A click shows the clicked tab; the strip's pointer sits centred under it.
    auto* tab = Get<GUITab>(L"t");
    // Waits longer than a whole button cooldown, so that none can swallow the click.
    manager.Ticks(GUIButton::DefaultCooldown + 1);
    // The strip's corner, plus the third button's offset, plus 5 to land inside it.
    manager.Click(20 + 100 + 5, 30 + 5);
    EXPECT_EQ(tab->FindControlById(tab->GetCurrentTab())->name, L"third");
    EXPECT_TRUE(tab->GetControl(L"third")->widget->disabled);
    EXPECT_FALSE(tab->GetControl(L"first")->widget->disabled);
    // The third button's middle is 100 + 40 / 2 = 120, so the 8 wide pointer starts at 116, and
    // its 4 rows end at the strip's height of 30. The lines stop 2 pixels short of it on both
    // sides: the left one ends at 114, the right one runs from 126 to 200.
    EXPECT_EQ(tab->GetPointerRect(), Rect(116, 26, 8, 4));
    EXPECT_EQ(tab->GetLeftLine(), Rect(0, 26, 114, 4));
    EXPECT_EQ(tab->GetRightLine(), Rect(126, 26, 74, 4));
    DrawAll();
    EXPECT_TRUE(SameColor(At(20 + 120, 30 + 27), Blue));
    EXPECT_TRUE(SameColor(At(20 + 50, 30 + 27), Red));
}

// A rectangle's fill may be a see-through veil (a fader's): when it changes, the
// widget below it is drawn again, or the veil would darken its own last picture.
TEST_F(DisplayTest, ARectsChangeHasTheWidgetBelowItDrawnAgain) {
    Widget below;
    below.Resize(0, 0, 300, 200);
    GUIRect veil(1);
    veil.Resize(0, 0, 300, 200);
    manager.AddWidget(&below);
    manager.AddWidget(&veil);
    // Cleared by hand after both widgets are in place, so that only the colour change below can
    // set the flags again.
    below.dirty = veil.dirty = false;
    veil.SetColor(0, Color(0, 0, 0, 100));
    EXPECT_TRUE(veil.dirty);
    EXPECT_TRUE(below.dirty);
    // Both widgets are locals and die before the fixture's manager, so they have to leave it here.
    manager.RemoveWidget(&veil);
    manager.RemoveWidget(&below);
}

TEST_F(DisplayTest, GroupBoxPlacesItsControlsWithItself) {
    Load(R"(<GroupBox name="g" offset="40 50"><Width>100</Width><Height>60</Height>
              <Controls><GUIRect name="inner" offset="10 5"><Width>20</Width><Height>20</Height></GUIRect></Controls>
            </GroupBox>)");
    auto* box = Get<GUIGroupBox>(L"g");
    EXPECT_EQ(box->GetRect(), Rect(40, 50, 100, 60));
    // The inner offset counts from the box: 40 + 10 and 50 + 5.
    EXPECT_EQ(box->GetControl(L"inner")->widget->GetRect(), Rect(50, 55, 20, 20));
    DrawAll();
    EXPECT_TRUE(SameColor(At(55, 60), Grey));
    // Moving the dialog by 100 has to reach the inner control through the box, two levels down: 50
    // + 100 = 150.
    dialog->Resize(100, 0, 300, 200);
    EXPECT_EQ(box->GetControl(L"inner")->widget->GetRect(), Rect(150, 55, 20, 20));
}
