/*
 * Drives edit, check box, list, scrollbar and slider controls, loaded from XML into a dialog,
 * through direct calls and through a test manager. Solid-coloured pictures let one pixel tell
 * which picture was drawn, while recording fonts turn drawn text into strings with positions. The
 * fixture holds one dialog at a time, and loading another destroys the one before, so loops take
 * the old dialog out of the manager first. Expected positions follow from the small font's 6 by 10
 * cells and a 4 pixel inset.
 */
#include "ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/TextTestFont.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUIList.h"
#include "libCore/controls/GUIPolytypicList.h"
#include "libCore/controls/GUIScrollbar.h"
#include "libCore/controls/GUISlider.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;

namespace {

// Recording fonts: "FONT_BIG" 10 wide and 20 high, every other "FONT_" id 6 wide
// and 10 high (ascent 8); both write into one log.
class RecordingFonts : public FontProvider {
public:
    // The fonts are members and so are already built when this body installs the provider. The
    // setting is global, so two of these objects must not be alive at once.
    RecordingFonts() {
        big.log = small.log;
        SetFontProvider(this);
    }
    // Runs before the font members are destroyed, so the provider is unset while its fonts still
    // exist.
    ~RecordingFonts() override { SetFontProvider(nullptr); }
    Font* GetFont(const std::string& id) override {
        if (id == "FONT_BIG")
            return &big;
        // The search is pinned to position 0, which makes it a prefix test; an id without "FONT_"
        // gets no font.
        return id.rfind("FONT_", 0) == 0 ? &small : nullptr;
    }
    // The copy is released to the caller, who has to hand it back through DeleteFont.
    Font* DuplicateFont(const Font* f) override { return f ? f->Duplicate().release() : nullptr; }
    void DeleteFont(Font* f) override { delete f; }
    // "text@x,y" of each string drawn since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        for (const DrawnText& d : small.Drawn())
            out.push_back(Narrow(d.text) + "@" + std::to_string(d.x) + "," + std::to_string(d.y));
        // Emptying the log is what makes the next call report just the strings drawn after this
        // one. Text in the big font shows up here as well, since the log is shared.
        small.Drawn().clear();
        return out;
    }

    TextTestFont small{6, 10, 8};
    TextTestFont big{10, 20, 16};
};

// The fixture supplies the pictures, fonts, manager and screen; a test calls Load first and then
// reaches its controls by name with Get.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        images.Add("IMAGE_RED", 20, 20, Red);
        images.Add("IMAGE_GREEN", 20, 20, Green);
        images.Add("IMAGE_BLUE", 20, 20, Blue);
        images.Add("IMAGE_GOLD", 20, 20, Gold);
        images.Add("IMAGE_TRACK", 100, 10, Green);
        images.Add("IMAGE_THUMB", 30, 30, Gold);
        screen.Create(300, 200);
    }
    ~InputTest() override {
        // The dialog is declared after the manager and is destroyed before it, so it has to leave
        // the manager here, while both still exist.
        if (dialog)
            manager.RemoveWidget(dialog.get());
    }

    // A dialog of the controls in `xml`, shown in the manager.
    ControlContainer& Load(const std::string& xml) {
        XmlDoc doc("<Dialog rect=\"0 0 300 200\">" + xml + "</Dialog>");
        EXPECT_TRUE(doc.Ok()) << xml;
        // This destroys the previous dialog together with its controls. It must be out of the
        // manager by now, and pointers obtained from Get before this call are no longer valid.
        dialog = std::make_unique<ControlContainer>(ExtendedWidget::KindDialog);
        dialog->LoadControls(doc.Root());
        manager.AddWidget(dialog.get());
        return *dialog;
    }
    template <class T> T* Get(const wchar_t* name) { return dialog->GetControlWidget<T>(name); }

    // Draws everything in the manager on a black screen, so Black in the result means that nothing
    // was painted at that point.
    uint32_t PixelAfterDraw(int x, int y) {
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < screen.GetWidth() * screen.GetHeight(); ++i)
            bits[i] = Black;
        screen.BitsChanged();
        Graphics g(&screen);
        manager.DrawWidgetsTo(&g);
        return Pixel(screen, x, y);
    }

    // The pictures and fonts come before the manager and the dialog, so they outlive the controls
    // that draw with them.
    TestImages images;
    RecordingFonts fonts;
    TestManager manager;
    MemoryImage screen;
    std::unique_ptr<ControlContainer> dialog;
};

} // namespace

TEST_F(InputTest, EditTakesOnlyTheCharactersItsListsAllow) {
    struct Case {
        const char* settings;
        const wchar_t* typed;
        const wchar_t* kept;
    };
    // Typed characters are filtered one at a time: with the digits allowed, "a1b2 3" loses its
    // letters and also its space. The accented pair is UTF-8 in the XML and has to match the wide
    // characters typed.
    const Case cases[] = {
        {"<AllowChars>0123456789</AllowChars>", L"a1b2 3", L"123"},
        {"<DenyChars>x</DenyChars>", L"axbx", L"ab"},
        {"<AllowChars>abc</AllowChars><DenyChars>b</DenyChars>", L"abcd", L"ac"}, // in both: refused
        {"<AllowChar>xyz</AllowChar>", L"wxyz", L"xyz"},                          // the container's list
        {"<AllowChars>\xC3\xA9\xC3\xA8</AllowChars>", L"e\xE9\xE8", L"\xE9\xE8"},
        {"", L"any thing", L"any thing"},
    };
    for (const Case& c : cases) {
        Load(std::string("<Edit name=\"e\"><Width>100</Width><Height>20</Height><Font>FONT_X</Font>") +
             c.settings + "</Edit>");
        auto* edit = Get<GUIEdit>(L"e");
        ASSERT_TRUE(edit) << c.settings;
        // Keys go straight to the control, so the case does not depend on which widget has the
        // focus.
        for (const wchar_t* ch = c.typed; *ch; ++ch)
            edit->KeyChar(*ch);
        EXPECT_EQ(edit->text, c.kept) << c.settings;
        manager.RemoveWidget(dialog.get());
    }
}

TEST_F(InputTest, EditShowsItsCaretAsABarOfTheSelectionColour) {
    Load(R"(<Edit name="e" offset="10 10"><Width>100</Width><Height>20</Height><Font>FONT_X</Font>
              <Colors><Bkg>0xFF0000C8</Bkg><HiLite>0xFFF0B400</HiLite></Colors></Edit>)");
    auto* edit = Get<GUIEdit>(L"e");
    edit->SetText(L"abc", false);
    // With no selection, the highlight colour can come from nothing but the caret.
    edit->hilitePos = -1;
    edit->cursorPos = 2; // after "ab": the bar at 4 + 12
    manager.SetFocus(edit);
    // Setting the blink phase by hand makes the result independent of the time that has passed.
    edit->showingCursor = true;
    // The text starts 4 pixels in and two characters take 12, so the caret covers columns 16 and
    // 17, and column 18 is background again.
    EXPECT_TRUE(SameColor(PixelAfterDraw(10 + 16, 20), Gold));
    EXPECT_TRUE(SameColor(PixelAfterDraw(10 + 17, 20), Gold));
    EXPECT_TRUE(SameColor(PixelAfterDraw(10 + 18, 20), Blue));
    edit->showingCursor = false; // off phase: no bar
    EXPECT_TRUE(SameColor(PixelAfterDraw(10 + 16, 20), Blue));
}

TEST_F(InputTest, CheckBoxShowsThePictureOfItsStateAndOfTheHover) {
    struct Case {
        const char* overImages;
        bool checked;
        bool hovered;
        uint32_t shown;
    };
    const char* withOver = "<Over>IMAGE_BLUE</Over><OverChecked>IMAGE_GOLD</OverChecked>";
    const Case cases[] = {
        {withOver, false, false, Red}, {withOver, true, false, Green},
        {withOver, false, true, Blue}, {withOver, true, true, Gold},
        {"", false, true, Red},        {"", true, true, Green}, // without "Over" the hover changes nothing
    };
    for (const Case& c : cases) {
        Load(std::string("<Checkbox name=\"c\" offset=\"50 50\"><Unchecked>IMAGE_RED</Unchecked>"
                         "<Checked>IMAGE_GREEN</Checked>") +
             c.overImages + "</Checkbox>");
        auto* box = Get<GUICheckbox>(L"c");
        // The XML gives no size, so the box takes the 20 pixels of its picture.
        EXPECT_EQ(box->width, 20);
        box->SetChecked(c.checked, false);
        // 60, 60 lies inside the box, which covers 50 to 69; 200, 150 is well away from it.
        manager.MouseMove(c.hovered ? 60 : 200, c.hovered ? 60 : 150);
        EXPECT_TRUE(SameColor(PixelAfterDraw(60, 60), c.shown)) << c.overImages << c.checked << c.hovered;
        manager.RemoveWidget(dialog.get());
    }
}

TEST_F(InputTest, ListLinesAreRichTextInStepWithTheLines) {
    Load(R"(<List name="l" offset="20 30"><Font>FONT_X</Font><Width>200</Width><Height>100</Height></List>)");
    auto* list = Get<GUIList>(L"l");
    list->AddLine(L"one", false);
    list->AddLine(L"two^ENDLINE^2b", false);
    list->AddLine(L"^FONT:FONT_BIG^three", false);
    Graphics g;
    // Drawing without the manager applies no offset, so the recorded positions are relative to the
    // list.
    list->Draw(&g);
    // From each line's top-left at its baseline; an unbounded line end moves the
    // pen back to the left and up a pixel.
    EXPECT_EQ(fonts.Take(), (std::vector<std::string>{"one@4,12", "two@4,22", "2b@4,21", "three@4,32"}));
    // Removing a line moves the later ones up, so index 1 is now the former third line, and "new"
    // replaces "three".
    list->RemoveLine(0);
    list->SetLine(1, L"new");
    list->Draw(&g);
    EXPECT_EQ(fonts.Take(), (std::vector<std::string>{"two@4,12", "2b@4,11", "new@4,22"}));
    list->RemoveAll();
    list->AddLine(L"alone", true);
    // The text is back on the first baseline, which shows that RemoveAll dropped the rich text
    // along with the lines.
    list->Draw(&g);
    EXPECT_EQ(fonts.Take(), std::vector<std::string>{"alone@4,12"});
}

TEST_F(InputTest, ListScrollbarsSitBesideTheList) {
    struct Case {
        const char* horizontal;
        Point offset;
        Rect placed;
    };
    // A horizontal bar goes below the list (30 + 100 = 130) and takes its width of 200; a vertical
    // one goes to its right (20 + 200 = 220) and takes its height of 100. The 16 from the XML sets
    // just the thickness.
    const Case cases[] = {
        {"TRUE", Point(20, 130), Rect(20, 130, 200, 16)},
        {"FALSE", Point(220, 30), Rect(220, 30, 16, 100)},
    };
    for (const Case& c : cases) {
        Load(std::string(
                 R"(<List name="l" offset="20 30"><Font>FONT_X</Font><Width>200</Width><Height>100</Height>
                   <Scrollbar><Horizontal>)") +
             c.horizontal + "</Horizontal><Width>16</Width><Height>16</Height></Scrollbar></List>");
        Control* control = dialog->GetControl(L"l");
        ASSERT_EQ(control->subControls.size(), 1u);
        const Control& bar = *control->subControls[0];
        EXPECT_EQ(bar.id, control->id + 1);
        EXPECT_EQ(bar.offset, c.offset);
        EXPECT_EQ(bar.widget->GetRect(), c.placed);
        auto* list = control->WidgetAs<GUIList>();
        EXPECT_EQ(list->scrollbar, bar.widget.get());
        // At 10 pixels a line, a list 100 high shows at most ten, so 30 lines leave room to scroll
        // to 4.
        for (int i = 0; i < 30; ++i)
            list->AddLine(L"line", false);
        // The list scrolls with its bar.
        static_cast<GUIScrollbar*>(list->scrollbar)->SetValue(4);
        EXPECT_EQ(list->position, 4);
        manager.RemoveWidget(dialog.get());
    }
}

TEST_F(InputTest, ScrollbarWithThumbDisabledIsInvisibleAndInert) {
    Load(R"(<Scrollbar name="s" offset="10 10"><Width>20</Width><Height>150</Height>
              <Thumb rect="0 0 20 30">IMAGE_GOLD</Thumb><Bkg>IMAGE_BLUE</Bkg><ThumbDisable>TRUE</ThumbDisable>
              <ButtonUp><Normal>IMAGE_RED</Normal></ButtonUp></Scrollbar>
            <Scrollbar name="t" offset="60 10"><Width>20</Width><Height>150</Height>
              <Thumb rect="0 0 20 30">IMAGE_GOLD</Thumb><Bkg>IMAGE_BLUE</Bkg>
              <ButtonUp><Normal>IMAGE_RED</Normal></ButtonUp></Scrollbar>)");
    for (const wchar_t* name : {L"s", L"t"}) {
        auto* bar = Get<GUIScrollbar>(name);
        bar->SetMaxValue(10);
        bar->SetPageSize(2);
        // The Thumb rectangle makes the 20 pixel picture 30 long, and the range and page size do
        // not change that.
        EXPECT_EQ(bar->GetThumbSize(), 30); // the picture's length
    }
    auto* off = Get<GUIScrollbar>(L"s");
    // The arrow at the top, the background between the arrows, the thumb on it.
    EXPECT_TRUE(SameColor(PixelAfterDraw(70, 15), Red));
    EXPECT_TRUE(SameColor(PixelAfterDraw(70, 35), Gold));
    EXPECT_TRUE(SameColor(PixelAfterDraw(70, 100), Blue));
    // These are the same three heights on "s", which differs from "t" in its place and in
    // ThumbDisable.
    for (int y : {15, 35, 100})
        EXPECT_TRUE(SameColor(PixelAfterDraw(20, y), Black)) << y;
    // The first click lands on the background below where the thumb would be, the second where the
    // arrow would be.
    manager.Click(20, 100);
    manager.Click(20, 15);
    EXPECT_EQ(off->value, 0);
}

TEST_F(InputTest, SliderIsAsLargeAsItsTrackUnlessGivenASize) {
    Load(R"(<Slider name="a"><Track>IMAGE_TRACK</Track><Thumb>IMAGE_THUMB</Thumb></Slider>
            <Slider name="b"><Track rect="0 0 80 10">IMAGE_TRACK</Track><Width>150</Width></Slider>)");
    // The 30 by 30 thumb is taller than the track but does not enlarge the slider.
    EXPECT_EQ(Get<GUISlider>(L"a")->GetRect(), Rect(0, 0, 100, 10));
    // Width overrides the track's 80, while the height, which is not given, still comes from the
    // track.
    EXPECT_EQ(Get<GUISlider>(L"b")->GetRect(), Rect(0, 0, 150, 10));
}

TEST_F(InputTest, PolytypicListFindsItsItemsWhereTheyShow) {
    Load(R"(<PolytypicList name="p" offset="10 10"><Width>120</Width><Height>108</Height>
              <Scrollbar><Width>16</Width></Scrollbar></PolytypicList>)");
    auto* list = Get<GUIPolytypicList>(L"p");
    for (int i = 0; i < 8; ++i) {
        auto item = std::make_unique<Widget>();
        item->Resize(4, i * 20, 100, 20);
        list->AddItem(std::move(item));
    }
    // Resizing to the same rectangle makes the list work out its page size now that it has items.
    list->Resize(list->x, list->y, list->width, list->height);
    EXPECT_EQ(list->pageSize, 5); // (108 - 8) div 20
    struct Case {
        double position;
        int y;
        int item;
        int offsetOfItem2;
    };
    // An item's offset is 4 + 20 * (index - position), so item 2 at position 1.5 is at 14. Going
    // back, y = 104 gives 100 / 20 + 1.5 = 6.5, item 6. Position 7 with y = 30 points past the
    // eighth item and gives -1, while y = 2, in the top inset, still counts as item 0.
    const Case cases[] = {
        {0, 4, 0, 44},   {0, 23, 0, 44},    {0, 24, 1, 44},   {0, 2, 0, 44},
        {1.5, 4, 1, 14}, {1.5, 104, 6, 14}, {7, 30, -1, -96}, {0, -30, -1, 44},
    };
    for (const Case& c : cases) {
        list->OnScrollPosition(0, c.position);
        EXPECT_EQ(list->ItemAt(c.y), c.item) << c.position << " " << c.y;
        EXPECT_EQ(list->ItemOffset(2), c.offsetOfItem2) << c.position;
    }
    list->OnScrollPosition(0, 0);
    // The list starts at 10, so this is y = 50 inside it: 46 / 20 falls in item 2.
    manager.MouseMove(20, 10 + 50);
    EXPECT_EQ(list->hilitedItem, 2);
    // A selection is made first so that the removal has one to reset.
    list->SetSelect(3);
    list->RemoveAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->selectedItem, -1);
    EXPECT_EQ(list->scrollbar->maxValue, 0);
}
