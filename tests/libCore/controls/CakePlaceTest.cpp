/*
 * Drives a cake place control as a player would, with mouse moves, clicks and ticks sent through a
 * widget manager, and checks its state and the pixels it draws. The control is loaded from a
 * dialog in XML and handed a fake decoration, which it copies; clicks then either choose a piece
 * button or ask the copy to place the chosen piece. Fakes for pictures, sounds and cursor log or
 * supply what the control asks for. Drawing is checked by painting a known backdrop into a memory
 * image and reading single pixels back.
 */
#include "ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetHost.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUICakePlace.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;

namespace {

// The blended colours expected in the overlay and segment tests are worked out from this value, so
// changing it means changing them too.
constexpr uint32_t Backdrop = 0xFF405060;

// A decoration as the cakes will give one: segments 20 wide around their
// positions, a placement that fills the first segment under the point that takes
// the piece, and a log of what the cake place asked.
class FakeDecoration : public CakeDecoration {
public:
    std::shared_ptr<CakeDecoration> Copy() const override {
        // Copies every member, segments included, while the images stay shared pointers. The new
        // object starts its own count at 0, and the call is counted on the original.
        auto copy = std::make_shared<FakeDecoration>(*this);
        copy->copies = 0;
        ++copies;
        return copy;
    }
    void Update() override { ++updates; }
    void Draw(Graphics* g) override {
        // The base goes first so that the segments lie on top of it.
        if (base)
            g->DrawImage(base, basePosition.x, basePosition.y);
        for (const CakeSegment& segment : segments)
            segment.Draw(g, 0, 0);
    }
    // Only empties the segments; a picture set by an earlier placement stays in pieceImage.
    void Reset() override {
        for (CakeSegment& segment : segments)
            segment.filled = false;
    }
    void SetBaseImage(Image* image, const Point& position) override {
        base = image;
        basePosition = position;
    }
    std::wstring GetDefaultPieceName() const override { return defaultPiece; }
    void SetPlacementSound(const std::wstring& alias) override { sound = alias; }
    void SetSegmentImage1(Image* image, const Point& offset) override {
        for (CakeSegment& segment : segments) {
            segment.pieceImage = image;
            segment.imageOffset = offset;
        }
    }
    void SetSegmentImage2(Image*, const Point&) override {}
    void SetSegmentImage3(Image* image, const Point& offset) override {
        for (CakeSegment& segment : segments) {
            segment.emptyImage = image;
            // The filled and the empty picture share this one offset, so the later of the two
            // setters decides it.
            segment.imageOffset = offset;
        }
    }
    bool PlacePiece(int x, int y, const std::wstring& name, const Point& shift, Image* piece) override {
        // Logged before any check, so refused placements show up in the list as well.
        placements.push_back(Narrow(name) + "@" + std::to_string(x) + "," + std::to_string(y));
        if (!piece)
            return false;
        for (CakeSegment& segment : segments) {
            // The range is half open: a segment at 100 takes 90 to 109, and 110 is already
            // outside.
            const bool under = x >= segment.position.x - 10 && x < segment.position.x + 10 &&
                               y >= segment.position.y - 10 && y < segment.position.y + 10;
            if (under && !segment.filled && (segment.takesAnyPiece || segment.name == name)) {
                segment.filled = true;
                segment.pieceImage = piece;
                // The shift passed in becomes the offset at which the filled segment draws its
                // picture.
                segment.imageOffset = shift;
                Sounds().PlaySound(sound);
                return true;
            }
        }
        return false;
    }

    std::vector<CakeSegment> segments;
    std::wstring defaultPiece = L"Cherry";
    std::wstring sound;
    Image* base = nullptr;
    Point basePosition;
    int updates = 0;
    // Mutable because Copy() is const and still has to count its calls.
    mutable int copies = 0;
    std::vector<std::string> placements;
};

// The cursor numbers the widgets ask for.
class CursorHost : public WidgetHost {
public:
    // Registers itself as the default host for its lifetime, so only one should exist at a time:
    // destroying either of two would leave no default.
    CursorHost() { SetDefaultWidgetHost(this); }
    ~CursorHost() override { SetDefaultWidgetHost(nullptr); }
    void SafeDeleteWidget(Widget*) override {}
    bool UpdateAppStep(bool*) override { return false; }
    void SetCursor(int number) override { cursors.push_back(number); }
    void SetClipboard(const std::string&) override {}
    std::string GetClipboard() override { return std::string(); }
    bool Is3DMode() override { return false; }
    bool HasFocus() const override { return true; }
    bool EditAllowsHighChars() const override { return true; }
    DialogListener* GetDefaultDialogListener() override { return nullptr; }
    std::vector<int> cursors;
};

// Candle and Sugar, with pictures 20 wide at x 70 and 75, overlap on purpose. Ghost names a
// picture that the fixture never adds, so its button has none.
const char* CakeDialog = R"(<Dialog rect="0 0 400 300">
  <CakePlace name="CakePlace" offset="0 0">
    <Size>0 0 400 300</Size>
    <SegmentSound>SOUND_PLOP</SegmentSound>
    <Buttons>
      <Cherry imageID="IMAGE_RED" x="10" y="250" cursorShift="-5 -6" imageShift="-10,-10"/>
      <Leaf imageID="IMAGE_GREEN" x="40" y="250" disabled="true"/>
      <Candle imageID="IMAGE_BLUE" x="70" y="250" cursorShift="1 2"/>
      <Ghost imageID="IMAGE_NONE" x="100" y="250"/>
      <Sugar imageID="IMAGE_GOLD" x="75" y="250"/>
    </Buttons>
  </CakePlace>
</Dialog>)";

class CakePlaceTest : public ::testing::Test {
protected:
    CakePlaceTest() {
        images.Add("IMAGE_RED", 20, 20, Red);
        images.Add("IMAGE_GREEN", 20, 20, Green);
        images.Add("IMAGE_BLUE", 20, 20, Blue);
        images.Add("IMAGE_GOLD", 20, 20, Gold);
        overlay = images.Add("IMAGE_OVERLAY", 50, 50, 0xFFFFFFFF);
        XmlDoc doc(CakeDialog);
        dialog.LoadControls(doc.Root());
        place = dialog.GetControlWidget<GUICakePlace>(L"CakePlace");
        // Must come before AddWidget: the control takes the mouse position from the manager when
        // it joins, and a test expects (5, 5).
        manager.MouseMove(5, 5);
        manager.AddWidget(&dialog);
        // The first segment takes only Cherry, the second any piece.
        decorationTemplate->segments = {Segment(L"Cherry", 100, 100), Segment(L"any", 200, 100, true)};
        screen.Create(400, 300);
    }
    // The dialog is a member, so it has to leave the manager before either of them is destroyed.
    ~CakePlaceTest() override { manager.RemoveWidget(&dialog); }

    static CakeSegment Segment(const wchar_t* name, int x, int y, bool any = false) {
        CakeSegment segment;
        segment.name = name;
        segment.position = Point(x, y);
        segment.takesAnyPiece = any;
        return segment;
    }
    // Gives the control's own copy, not decorationTemplate. Valid only after SetDecoration with a
    // decoration, because the pointer is dereferenced unchecked.
    FakeDecoration& Decoration() { return static_cast<FakeDecoration&>(*place->GetDecoration()); }
    // Repaints the whole screen on each call, so nothing drawn by an earlier call can pass for a
    // new result. It sends no tick, so a running fade stands still.
    uint32_t DrawnAt(int x, int y) {
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < 400 * 300; ++i)
            bits[i] = Backdrop;
        screen.BitsChanged();
        Graphics g(&screen);
        manager.DrawWidgetsTo(&g);
        return Pixel(screen, x, y);
    }

    // Members are destroyed in reverse order, so the dialog and the manager go before the host,
    // sounds and images they use. Keep these three in front.
    TestImages images;
    SoundLog sounds;
    CursorHost host;
    TestManager manager;
    ControlContainer dialog{ExtendedWidget::KindDialog};
    GUICakePlace* place = nullptr;
    MemoryImage* overlay = nullptr;
    std::shared_ptr<FakeDecoration> decorationTemplate = std::make_shared<FakeDecoration>();
    MemoryImage screen;
};

} // namespace

TEST_F(CakePlaceTest, ReadsItsButtonsAndWorksOnACopyOfTheDecoration) {
    EXPECT_EQ(place->GetRect(), Rect(0, 0, 400, 300));
    ASSERT_EQ(place->GetButtons().size(), 5u);
    EXPECT_EQ(place->GetButtons()[0]->GetCursorShift(), Point(-5, -6));
    EXPECT_EQ(place->GetButtons()[0]->GetImageShift(), Point(-10, -10));
    EXPECT_TRUE(place->GetButtons()[1]->IsDisabled());
    place->SetDecoration(decorationTemplate);
    EXPECT_EQ(decorationTemplate->copies, 1);
    EXPECT_NE(place->GetDecoration().get(), decorationTemplate.get());
    EXPECT_EQ(Decoration().sound, L"SOUND_PLOP");
    EXPECT_EQ(place->GetSelectedName(), L"Cherry"); // the default piece
    EXPECT_EQ(place->GetButtons()[3]->GetImage(), nullptr);
    manager.Ticks(3);
    // The ticks reach the copy alone; the template stays at 0, so one template can serve again
    // with its state untouched.
    EXPECT_EQ(Decoration().updates, 3);
    EXPECT_EQ(decorationTemplate->updates, 0);
}

TEST_F(CakePlaceTest, ClicksPlaceTheChosenPieceAndChooseButtons) {
    place->SetDecoration(decorationTemplate);
    struct Step {
        int x;
        int y;
        const char* chosen; // afterwards
        bool cherryFilled;
    };
    const Step steps[] = {
        {100, 100, "Cherry", true}, // placed; the choice stays
        {45, 255, "Cherry", true},  // a disabled button is ignored
        {110, 255, "Cherry", true}, // a button without picture cannot be clicked
        {90, 260, "Sugar", true},   // overlapping buttons: the last one wins
        {70, 250, "Candle", true},  // its corner counts
        {300, 200, "Candle", true}, // nothing there
    };
    // The steps build on each other: the choice and the filled segment carry over, so their order
    // is part of the test.
    for (const Step& step : steps) {
        manager.Ticks(1);
        manager.Click(step.x, step.y);
        EXPECT_EQ(Narrow(place->GetSelectedName()), step.chosen) << step.x << "," << step.y;
        EXPECT_EQ(Decoration().segments[0].filled, step.cherryFilled);
    }
    EXPECT_EQ(Decoration().placements.front(), "Cherry@100,100");
    // Only the first click fills a segment, so the sound is heard once, however many clicks asked
    // for a placement.
    EXPECT_EQ(sounds.played, std::vector<std::string>{"SOUND_PLOP"});
    // This is Cherry's imageShift; its cursorShift of (-5, -6) applies only to the piece at the
    // mouse.
    EXPECT_EQ(Decoration().segments[0].imageOffset, Point(-10, -10));
}

TEST_F(CakePlaceTest, EnablesTheListedButtonsLetterCaseAside) {
    struct Case {
        std::vector<std::wstring> names;
        std::vector<bool> disabled;
    };
    const Case cases[] = {
        {{}, {true, true, true, true, true}},
        {{L"cherry", L"LEAF"}, {false, false, true, true, true}},
        {{L"Sugar", L"Nothing"}, {true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        // Sets every button, not just the listed ones: Cherry and Leaf, enabled by the second
        // case, are disabled again by the third. Names without a button are ignored.
        place->EnableButtons(c.names);
        std::vector<bool> disabled;
        for (const auto& button : place->GetButtons())
            disabled.push_back(button->IsDisabled());
        EXPECT_EQ(disabled, c.disabled);
    }
    place->SelectButton(L"nothing such");
    EXPECT_EQ(place->GetSelectedName(), L"");
    place->SetDecoration(decorationTemplate);
    place->SelectButton(L"CANDLE");
    // The name comes back as the XML spells it, not as the caller wrote it.
    EXPECT_EQ(place->GetSelectedName(), L"Candle");
}

TEST_F(CakePlaceTest, OverlayFadesInOverItsTicks) {
    struct Case {
        int fade;
        int ticks;
        int alpha;
    };
    // The values fit 255 x (200 - r) / 200, cut to a whole number, with r the ticks left: 100
    // gives 127, 50 gives 191 and 190 gives 12. From r = 200 upwards nothing shows, and ticks
    // beyond the end keep 255.
    const Case cases[] = {{100, 0, 127}, {100, 50, 191}, {100, 100, 255}, {100, 150, 255},
                          {0, 0, 255},   {250, 0, 0},    {250, 50, 0},    {250, 60, 12}};
    for (const Case& c : cases) {
        place->SetFade(c.fade);
        manager.Ticks(c.ticks);
        // Any value below zero counts as 0 here, so the test does not fix how far below it may go.
        EXPECT_EQ(place->OverlayAlpha() > 0 ? place->OverlayAlpha() : 0, c.alpha) << c.fade << " " << c.ticks;
    }
    place->SetOverlayImage(overlay, Point(300, 10));
    place->SetFade(100);
    // Red, for example, is 64 + (255 - 64) x 127 / 255 = 159, which is 0x9F.
    EXPECT_TRUE(SameColor(DrawnAt(320, 30), 0xFF9FA7AF)); // white at 127 over the backdrop
    place->SetFade(0);
    EXPECT_TRUE(SameColor(DrawnAt(320, 30), 0xFFFFFFFF));
}

TEST_F(CakePlaceTest, PieceFollowsTheMouseWhichHidesThePointerOnceMoved) {
    EXPECT_EQ(place->GetMousePosition(), Point(5, 5)); // from the manager when it joined
    place->SetDecoration(decorationTemplate);
    // Drops the cursor numbers of the setup, so that the last one can only come from the move
    // below.
    host.cursors.clear();
    manager.MouseMove(150, 60);
    EXPECT_EQ(host.cursors.back(), GUICakePlace::NoPointerCursor);
    // Cherry's picture with its shift (-5, -6) from the mouse.
    EXPECT_TRUE(SameColor(DrawnAt(145, 54), Red));
    EXPECT_TRUE(SameColor(DrawnAt(144, 54), Backdrop));
    place->SelectButton(L"Candle");
    // Candle's shift is (1, 2), so from the mouse at (150, 60) its picture begins at (151, 62);
    // the next check looks one pixel outside that corner.
    EXPECT_TRUE(SameColor(DrawnAt(151, 62), Blue));
    EXPECT_TRUE(SameColor(DrawnAt(150, 61), Backdrop));
}

TEST_F(CakePlaceTest, SegmentsDrawWhatTheirStateCallsForAtTheirOffset) {
    MemoryImage* piece = images.Add("IMAGE_PIECE", 10, 10, Green);
    MemoryImage* empty = images.Add("IMAGE_EMPTY", 10, 10, Gold);
    struct Case {
        bool filled;
        bool any;
        Image* pieceImage;
        Image* emptyImage;
        uint32_t atCorner; // (80, 70): the offset position
        uint32_t atSquare; // (75, 65): inside the black square only
    };
    // The offset position is 100 - 20 = 80 and 100 - 30 = 70. Pictures start there, while the
    // black square is centred on it, so (75, 65) tells the two apart. In the half transparent case
    // the backdrop's 0x40 and 0x60 are halved to 0x20 and 0x30.
    const Case cases[] = {
        {true, false, piece, nullptr, Green, Backdrop},
        {true, true, nullptr, empty, Backdrop, Backdrop}, // filled without picture: nothing
        {false, true, piece, empty, Gold, Backdrop},
        {false, true, piece, nullptr, Black, Black},        // x 75..84, y 65..74
        {false, false, piece, empty, 0xFF208C30, Backdrop}, // its own piece, half transparent
        {false, false, nullptr, empty, Backdrop, Backdrop},
    };
    for (const Case& c : cases) {
        CakeSegment segment;
        segment.position = Point(100, 100);
        segment.imageOffset = Point(-20, -30);
        segment.filled = c.filled;
        segment.takesAnyPiece = c.any;
        segment.pieceImage = c.pieceImage;
        segment.emptyImage = c.emptyImage;
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < 400 * 300; ++i)
            bits[i] = Backdrop;
        screen.BitsChanged();
        Graphics g(&screen);
        // Starts from black so that the next check proves Draw leaves white behind in every case,
        // even when it draws nothing.
        g.SetColor(Color(0, 0, 0, 255));
        segment.Draw(&g, 0, 0);
        EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 255));
        EXPECT_FALSE(g.GetColorizeImages());
        EXPECT_TRUE(SameColor(Pixel(screen, 80, 70), c.atCorner)) << c.filled << c.any;
        EXPECT_TRUE(SameColor(Pixel(screen, 75, 65), c.atSquare)) << c.filled << c.any;
        // One pixel past the far corner of a 10 x 10 picture, which ends at (89, 79).
        EXPECT_TRUE(SameColor(Pixel(screen, 90, 80), Backdrop)) << c.filled << c.any;
    }
}

TEST_F(CakePlaceTest, WithoutDecorationOnlyButtonsOverlayAndPieceShow) {
    place->SetDecoration(nullptr); // the buttons take their pictures, no piece is chosen
    EXPECT_EQ(place->GetSelectedName(), L"");
    // Without a decoration there is nothing to pass these calls on to, and they must simply do
    // nothing.
    place->ResetDecoration();
    place->SetSegmentImage1(nullptr, Point());
    place->SelectButton(L"Cherry");
    // No button lies here and nothing can be placed, so the click keeps the choice and just moves
    // the mouse to (100, 100).
    manager.Click(100, 100);
    EXPECT_EQ(place->GetSelectedName(), L"Cherry");
    EXPECT_TRUE(SameColor(DrawnAt(15, 255), Red));
    // Cherry's cursor shift puts the corner of the piece at 100 - 5 = 95 and 100 - 6 = 94.
    EXPECT_TRUE(SameColor(DrawnAt(95, 94), Red)); // the piece at the mouse
}
