#include "SceneTestSupport.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Particles/ParticleSystem.h"

using namespace Kit;
using namespace SceneTest;
using Strings = std::vector<std::string>;

namespace {

// Particle template 6 (an empty emitter) when asked to have one.
class TestGame : public GameServices {
public:
    TestGame() { SetGameServices(this); }
    ~TestGame() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        return index == 6 && hasTemplate ? &border : nullptr;
    }
    bool Is3DMode() const override { return false; }
    bool hasTemplate = true;
    Particles::ParticleSystem border;
};

std::unique_ptr<GUIDialog> DialogOf(const std::string& xml) {
    ControlTest::XmlDoc doc(xml);
    return std::make_unique<GUIDialog>(doc.Root());
}

class GUIDialogTest : public SceneFixture {};

TEST_F(GUIDialogTest, ReadsItsElementAndPanel) {
    auto dialog = DialogOf("<Note Modal='TRUE' NoParticle='true' NoDrag='TRUE' wantsFocus='TRUE' layer='top'>"
                           "<Panel draw='TRUE'><ComponentImage>IMAGE_PANEL</ComponentImage>"
                           "<Header>ID_HEAD</Header><Lines>two</Lines><Footer>end</Footer>"
                           "<RenderMode>NORMAL</RenderMode><Colors><Bkg>0xFF102030</Bkg></Colors></Panel>"
                           "<Keyboard><Key><KeyCode>27</KeyCode><Cmd>note(esc)</Cmd></Key></Keyboard>"
                           "<Commands><Show><Cmd>note(shown)</Cmd></Show></Commands></Note>");
    EXPECT_EQ(dialog->GetName(), L"Note");
    EXPECT_TRUE(dialog->IsModal() && dialog->noParticle && dialog->noDrag && dialog->wantsFocus);
    EXPECT_EQ(dialog->layerName, L"top");
    EXPECT_EQ(dialog->header, L"ID_HEAD");
    EXPECT_EQ(dialog->lines, L"two");
    EXPECT_EQ(dialog->footer, L"end");
    EXPECT_EQ(dialog->renderMode, RenderNormal);
    EXPECT_EQ(dialog->GetColor(3), Color(0x10, 0x20, 0x30, 255));
    // Without "rect" the panel picture gives the rectangle.
    EXPECT_EQ(dialog->GetRect(), Rect(0, 0, 60, 60));
    EXPECT_EQ(dialog->GetPreferredHeight(500), 48);
    // A panel takes no mouse unless it allows it.
    EXPECT_TRUE(dialog->flagsRemove & WidgetFlagAllowMouse);
    // The file's bindings, then up, down, space and Enter.
    std::vector<std::pair<int, int>> keys;
    for (const KeyBinding& binding : dialog->GetBindings())
        keys.emplace_back(binding.keyCode != 0 ? binding.keyCode : static_cast<int>(binding.keyChar),
                          binding.action);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{27, 0}, {38, 1}, {40, 2}, {' ', 3}, {13, 3}}));
    EXPECT_EQ(problems.All(), "");

    auto bare = DialogOf("<Bare/>");
    EXPECT_EQ(bare->GetRect(), Rect(0, 0, 0, 0));
    EXPECT_FALSE(bare->IsModal());
    EXPECT_EQ(bare->GetDialogId(), dialog->GetDialogId() + 2) << "the container's id, then the dialog's";
}

TEST_F(GUIDialogTest, DrawsItsPanelOrFrameUnlessSwitchedOff) {
    const struct {
        const char* xml;
        uint32_t inside; // at (30, 30)
        uint32_t shadow; // at (95, 50): the right-hand shadow strip
    } rows[] = {
        // No picture: the frame in "Bkg" with its shadow.
        {"<D rect='0 0 100 100'/>", 0xFF505050, 0x80000000},
        // The picture as a box over the whole dialog.
        {"<D rect='0 0 100 100'><Panel><ComponentImage>IMAGE_PANEL</ComponentImage></Panel></D>", 0xFF336699,
         0xFF336699},
        {"<D rect='0 0 100 100'><Panel draw='FALSE'><ComponentImage>IMAGE_PANEL</ComponentImage></Panel></D>",
         0, 0},
    };
    for (const auto& row : rows) {
        auto dialog = DialogOf(row.xml);
        MemoryImage canvas;
        canvas.Create(100, 100);
        Graphics g(&canvas);
        dialog->Draw(&g);
        EXPECT_TRUE(ControlTest::SameColor(ControlTest::Pixel(canvas, 30, 30), row.inside)) << row.xml;
        EXPECT_TRUE(ControlTest::SameColor(ControlTest::Pixel(canvas, 95, 50), row.shadow)) << row.xml;
    }
}

TEST_F(GUIDialogTest, DragsAtMostEightPixelsPastTheEdges) {
    StartScene();
    GUIDialog& pause = Dialog(L"Pause"); // 200 x 150 at 300, 200 in an 800 x 600 manager
    dialogs.ShowDialog(L"Pause");
    const struct {
        int toX, toY; // where the mouse goes, in manager coordinates
        Point at;
    } rows[] = {
        {-500, 250, {-8, 200}},  {2000, 250, {608, 200}}, {350, -900, {300, -8}},
        {350, 2000, {300, 458}}, {360, 260, {310, 210}},
    };
    for (const auto& row : rows) {
        pause.Resize(300, 200, 200, 150);
        pause.MouseDown(50, 50, 0, 1);
        EXPECT_TRUE(pause.IsDragging());
        pause.MouseDrag(row.toX - pause.x, row.toY - pause.y);
        pause.MouseUp(50, 50, 0, 1);
        EXPECT_EQ(Point(pause.x, pause.y), row.at) << row.toX << "," << row.toY;
        // The controls came along.
        EXPECT_EQ(pause.GetControl(L"Resume")->widget->x, pause.x + 20);
    }
    // A double click or a dialog that does not drag stays.
    pause.Resize(300, 200, 200, 150);
    pause.MouseDown(50, 50, 0, 2);
    pause.MouseDrag(0, 0);
    pause.noDrag = true;
    pause.MouseDown(50, 50, 0, 1);
    pause.MouseDrag(0, 0);
    EXPECT_EQ(Point(pause.x, pause.y), Point(300, 200));
}

TEST_F(GUIDialogTest, BorderParticlesStartFreshAtEveryShow) {
    TestGame game;
    auto dialog = DialogOf("<D rect='10 20 100 50'/>");
    dialog->PrepareShow();
    ASSERT_EQ(dialog->GetParticles().size(), 4u);
    // Each runs along its edge, clockwise from the top-left corner.
    const Point starts[] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (int i = 0; i < 4; ++i) {
        const auto& path = dialog->GetParticles()[i]->GetPath();
        EXPECT_TRUE(path.IsMoving()) << i;
        ASSERT_FALSE(path.Points().empty()) << i;
        EXPECT_EQ(path.Points().front(), starts[i]) << i;
    }
    dialog->PrepareShow();
    EXPECT_EQ(dialog->GetParticles().size(), 4u);

    auto quiet = DialogOf("<D rect='10 20 100 50' NoParticle='TRUE'/>");
    quiet->PrepareShow();
    EXPECT_TRUE(quiet->GetParticles().empty());
    game.hasTemplate = false;
    auto plain = DialogOf("<D rect='10 20 100 50'/>");
    plain->PrepareShow();
    EXPECT_TRUE(plain->GetParticles().empty());
}

// --- Key bindings on a dialog ----------------------------------------------------------------------

class KeyboardTest : public SceneFixture {
protected:
    KeyboardTest() {
        StartScene();
        dialogs.ShowDialog(L"Menu");
        Logged();
    }
    GUIDialog& menu() { return Dialog(L"Menu"); }
    Widget* Button(const wchar_t* name) { return menu().GetControl(name)->widget.get(); }
    void PointerOver(Widget* widget) { manager.MouseMove(widget->x + 1, widget->y + 1); }
    void PointerNowhere() { manager.MouseMove(5, 590); }
};

TEST_F(KeyboardTest, ArrowsWalkThePointerOverTheControlsThatTakeSteps) {
    const struct {
        const wchar_t* from; // null: the pointer over no control
        int key;
        const wchar_t* to; // null: the pointer does not move
    } rows[] = {
        {nullptr, 40, L"First"},                             // no start: the first that takes steps
        {L"First", 40, L"Second"},                           // the picture is skipped
        {L"Second", 40, L"Third"}, {L"Third", 40, L"First"}, // wraps
        {L"First", 38, L"Third"},                            // wraps backwards
        {L"Third", 38, L"Second"}, {nullptr, 38, L"Third"},  // no start: only the last control is looked at
    };
    for (const auto& row : rows) {
        if (row.from)
            PointerOver(Button(row.from));
        else
            PointerNowhere();
        pointer.warps.clear();
        menu().KeyUp(row.key);
        ASSERT_EQ(pointer.warps.size(), 1u) << row.key;
        Widget* target = Button(row.to);
        EXPECT_EQ(pointer.warps[0], Point(target->x + target->width / 2, target->y + target->height / 2))
            << ControlTest::Narrow(row.to);
    }

    // The last control cannot take steps: up from nowhere goes nowhere.
    Button(L"Third")->SetDisabled(true);
    PointerNowhere();
    pointer.warps.clear();
    menu().KeyUp(38);
    EXPECT_TRUE(pointer.warps.empty());
    // Every button disabled: down finds nothing either.
    Button(L"First")->SetDisabled(true);
    Button(L"Second")->SetDisabled(true);
    menu().KeyUp(40);
    EXPECT_TRUE(pointer.warps.empty());
}

TEST_F(KeyboardTest, SpaceClicksTheControlUnderThePointerByItsKind) {
    // A button gets a release, which clicks it.
    PointerOver(Button(L"Second"));
    menu().KeyChar(L' ');
    Ticks(1);
    EXPECT_EQ(Logged(), Strings{"note(second)"});
    // A picture takes no keyboard click.
    PointerOver(Button(L"Picture"));
    menu().KeyChar(L' ');
    Ticks(1);
    EXPECT_TRUE(Logged().empty());
    // Enter is bound in the file: its command, not the default click.
    PointerOver(Button(L"Second"));
    menu().KeyUp(13);
    Ticks(1);
    EXPECT_EQ(Logged(), Strings{"note(enter_bound)"});
}

// The key that brought the dialog up (a name field's Return that opened a
// message) is not its answer: its release does nothing, the next press does.
TEST_F(KeyboardTest, AKeyHeldAsTheDialogTakesTheKeysIsNotItsAnswer) {
    manager.SetFocus(nullptr);
    manager.KeyDown(13);
    manager.SetFocus(&menu());
    manager.KeyUp(13);
    Ticks(1);
    EXPECT_EQ(Logged(), Strings{});
    manager.KeyDown(13);
    manager.KeyUp(13);
    Ticks(1);
    EXPECT_EQ(Logged(), Strings{"note(enter_bound)"});
}

TEST_F(KeyboardTest, ACheckboxUnderThePointerGetsAPress) {
    struct Recorder : Widget {
        void MouseDown(int, int, int, int) override { ++downs; }
        void MouseUp(int, int, int, int) override { ++ups; }
        int downs = 0, ups = 0;
    };
    auto control = std::make_unique<Control>();
    control->type = ControlCheckbox;
    control->widget = std::make_unique<Recorder>();
    control->offset = Point(150, 10);
    control->widget->Resize(0, 0, 20, 20);
    Control& box = menu().AddControl(std::move(control));
    menu().Resize(menu().x, menu().y, menu().width, menu().height);
    PointerOver(box.widget.get());
    menu().KeyChar(L' ');
    auto* recorder = static_cast<Recorder*>(box.widget.get());
    EXPECT_EQ(recorder->downs, 1);
    EXPECT_EQ(recorder->ups, 0);
}

TEST_F(KeyboardTest, BindingsPostTheirCommandAndClickTheirControl) {
    // "s" posts its command and clicks Second, wherever the pointer is.
    PointerNowhere();
    menu().KeyChar(L's');
    Ticks(1);
    EXPECT_EQ(Logged(), (Strings{"note(s_key)", "note(second)"}));
    EXPECT_FALSE(Button(L"Second")->isOver) << "the hover flag is put back";

    Keyboard keys;
    ControlTest::XmlDoc doc("<Keyboard>"
                            "<Key><KeyCode>70</KeyCode><Cmd>note(first)</Cmd></Key>"
                            "<Key><KeyCode>70</KeyCode><Cmd>note(second)</Cmd></Key>"
                            "<Key><KeyChar>A</KeyChar><Cmd>note(a)</Cmd></Key>"
                            "<Key><KeyCode>0x47</KeyCode><Cmd>note(unbound)</Cmd><Bind>Nobody</Bind></Key>"
                            "<Key><KeyCode>72</KeyCode><Action>5</Action><Cmd>note(never)</Cmd></Key>"
                            "<Key><Cmd>note(dropped)</Cmd></Key>"
                            "</Keyboard>");
    ASSERT_TRUE(keys.LoadBindings(doc.Root()));
    EXPECT_EQ(keys.GetBindings().size(), 5u);
    KeyBinding accent;
    accent.keyChar = 0xE9;
    accent.command = L"note(accent)";
    keys.AddBinding(accent);
    EXPECT_FALSE(keys.LoadBindings(nullptr));
    const struct {
        int keyCode;
        wchar_t keyChar;
        bool handled;
        Strings posted;
    } rows[] = {
        {70, 0, true, {"note(first)"}}, // the first of two
        {0, L'A', true, {"note(a)"}},
        {0, 0xE9, false, {}},               // never matches
        {0, 0x141, false, {}},              // nor does a character whose low byte is "A"
        {0x47, 0, true, {"note(unbound)"}}, // no such control: the command only
        {72, 0, true, {}},                  // an unknown action counts as handled
        {99, 0, false, {}},
    };
    for (const auto& row : rows) {
        const bool handled = row.keyCode ? keys.OnKeyCode(row.keyCode) : keys.OnKeyChar(row.keyChar);
        EXPECT_EQ(handled, row.handled) << row.keyCode << "/" << static_cast<int>(row.keyChar);
        Ticks(1);
        EXPECT_EQ(Logged(), row.posted) << row.keyCode << "/" << static_cast<int>(row.keyChar);
    }
}

} // namespace
