#include "SceneTestSupport.h"

#include "libCore/scene/CinemaLayer.h"
#include "libCore/scene/Faders.h"

using namespace Kit;
using namespace SceneTest;
using Strings = std::vector<std::string>;

namespace {

class SceneFileTest : public SceneFixture {};

TEST_F(SceneFileTest, ReadsListsSettingsLayersAndBindings) {
    auto loaded = NewScene();
    EXPECT_TRUE(loaded->IsLayoutLoaded());
    EXPECT_EQ(loaded->GetDialogOrder(),
              (std::vector<std::wstring>{L"HUD", L"SCENE_DIALOG", L"Pause", L"Confirm"}));
    EXPECT_EQ(loaded->GetStartDialogs(), (std::vector<std::wstring>{L"HUD", L"Missing"}));
    EXPECT_EQ(loaded->GetBannedDialogs(), std::vector<std::wstring>{L"Banned"});
    EXPECT_EQ(loaded->focusTarget, L"SCENE");
    EXPECT_TRUE(loaded->redrawEveryFrame);
    EXPECT_EQ(loaded->GetViewPort(), Rect(0, 0, 800, 600));
    EXPECT_EQ(loaded->GetRegion(), Rect(0, 0, 1600, 600));
    EXPECT_TRUE(loaded->scrollByKeyboard && loaded->scrollByMouse);

    // The layer of an unknown type is skipped with a message; "cinema" in any case.
    ASSERT_EQ(loaded->GetLayerCount(), 4);
    const auto& layers = loaded->GetLayers();
    EXPECT_EQ(layers[0].layer->GetName(), L"HUD");
    EXPECT_TRUE(layers[0].layer->scrolls);
    EXPECT_EQ(layers[0].layer->GetControls().size(), 1u);
    EXPECT_EQ(layers[2].layer->GetName(), L"Later");
    EXPECT_TRUE(layers[2].deferred);
    EXPECT_TRUE(layers[2].layer->GetControls().empty());
    EXPECT_NE(dynamic_cast<CinemaLayer*>(layers[3].layer.get()), nullptr);
    EXPECT_NE(problems.All().find("<Broken>: the layer type"), std::string::npos)
        << "[" << problems.All() << "]";

    // The key without character or key code is dropped.
    ASSERT_EQ(loaded->GetBindings().size(), 1u);
    EXPECT_EQ(loaded->GetBindings()[0].keyCode, 80);

    EXPECT_EQ(loaded->GetLayer(L""), layers[0].layer.get());
    EXPECT_EQ(loaded->GetLayer(L"Dialog"), layers[1].layer.get());
    EXPECT_EQ(loaded->GetLayer(L"dialog"), nullptr);

    loaded->LoadDeferredLayers();
    EXPECT_EQ(layers[2].layer->GetControls().size(), 1u);
    loaded->UnloadDeferredLayers();
    EXPECT_TRUE(layers[2].layer->GetControls().empty());
}

TEST_F(SceneFileTest, AMissingFileLeavesAnEmptySceneAndAnEmptyFocusNoFocusChange) {
    AScene empty(L"Nowhere");
    EXPECT_FALSE(empty.LoadDocument(L"Data/Resources/Screens/Nowhere/Nowhere.xml"));
    EXPECT_FALSE(empty.IsLayoutLoaded());
    EXPECT_EQ(empty.GetLayerCount(), 0);
    EXPECT_FALSE(empty.AddDialog(&Dialog(L"Options"), true)) << "no Dialog layer";

    ControlTest::XmlDoc doc("<S><Focus/><InterfaceLayer><Dialog/></InterfaceLayer></S>");
    AScene unfocused(L"Unfocused");
    ASSERT_TRUE(unfocused.Load(doc.Root()));
    EXPECT_EQ(unfocused.focusTarget, L"");
    Widget other;
    manager.AddWidget(&other);
    manager.SetFocus(&other);
    manager.AddWidget(&unfocused);
    unfocused.Activate(&manager);
    // Activation pushes the scene once; the empty target pushes nothing more, and
    // the scene's own record saved the widget that had the focus.
    ASSERT_EQ(dialogs.GetFocusStack().size(), 1u);
    EXPECT_EQ(dialogs.GetFocusStack()[0].savedFocus, &other);
    unfocused.Deactivate();
    EXPECT_TRUE(dialogs.GetFocusStack().empty());
    manager.RemoveWidget(&unfocused);
    manager.RemoveWidget(&other);
}

TEST_F(SceneFileTest, LifeEventsRunTheirCommands) {
    AScene& started = StartScene();
    EXPECT_EQ(Logged(), (Strings{"note(activated)"}));
    EXPECT_TRUE(started.Create(L"Data/Resources/Screens/TestScreen/TestScreen.xml"));
    EXPECT_EQ(Logged(), (Strings{"note(created)"}));
    started.Deactivate();
    EXPECT_EQ(Logged(), (Strings{"note(deactivated)"}));
    EXPECT_FALSE(started.Create(L""));
}

// --- Dialog stacking ----------------------------------------------------------------------------

class DialogStackTest : public SceneFixture {};

TEST_F(DialogStackTest, DialogsLieInRankOrderOnTheDialogLayer) {
    StartScene();
    // HUD (a start dialog) is up; the missing start dialog was skipped.
    const struct {
        const wchar_t* show;
        Strings expected; // the containers after the Dialog layer, bottom to top
    } steps[] = {
        {L"Pause", {"HUD", "Pause"}},
        // Not listed: the place of SCENE_DIALOG, between HUD and Pause.
        {L"Options", {"HUD", "Options", "Pause"}},
        {L"Confirm", {"HUD", "Options", "Pause", "Confirm"}},
        // Equal rank: the later one lies above.
        {L"Menu", {"HUD", "Options", "Menu", "Pause", "Confirm"}},
    };
    for (const auto& step : steps) {
        dialogs.ShowDialog(step.show);
        Strings order = ContainerOrder(manager);
        Strings afterLayer(std::find(order.begin(), order.end(), "Dialog") + 1, order.end());
        afterLayer.erase(std::remove(afterLayer.begin(), afterLayer.end(), "Later"), afterLayer.end());
        afterLayer.erase(std::remove(afterLayer.begin(), afterLayer.end(), "Movie"), afterLayer.end());
        EXPECT_EQ(afterLayer, step.expected) << ControlTest::Narrow(step.show);
    }
    // Each dialog's control widgets lie right after it.
    auto& children = manager.children;
    auto pause = std::find(children.begin(), children.end(), &Dialog(L"Pause"));
    ASSERT_NE(pause, children.end());
    EXPECT_EQ(*std::next(pause), Dialog(L"Pause").GetControl(L"Resume")->widget.get());
}

TEST_F(DialogStackTest, RanksWithoutTheSceneDialogPlaceAndGivenRanks) {
    ControlTest::XmlDoc doc("<S><Layers><DlgName>HUD</DlgName><DlgName>Pause</DlgName></Layers>"
                            "<InterfaceLayer><Dialog/></InterfaceLayer></S>");
    scene = std::make_unique<AScene>(L"Plain");
    ASSERT_TRUE(scene->Load(doc.Root()));
    manager.AddWidget(scene.get());
    scene->Activate(&manager);
    dialogs.ShowDialog(L"Pause");
    dialogs.ShowDialog(L"HUD");
    dialogs.ShowDialog(L"Options");
    // A given rank wins whatever the list says.
    EXPECT_TRUE(scene->AddDialog(&Dialog(L"Menu"), true, 5));
    std::vector<std::pair<int, std::string>> ranks;
    for (const auto& entry : scene->GetDialogs())
        ranks.emplace_back(entry.first,
                           ControlTest::Narrow(dynamic_cast<GUIDialog*>(entry.second)->GetName()));
    EXPECT_EQ(ranks, (std::vector<std::pair<int, std::string>>{
                         {-1, "Options"}, {0, "HUD"}, {1, "Pause"}, {5, "Menu"}}));
}

TEST_F(DialogStackTest, ShownOrBannedDialogsAreRefused) {
    AScene& started = StartScene();
    EXPECT_FALSE(started.AddDialog(&Dialog(L"HUD"), true)) << "already shown";
    EXPECT_FALSE(started.AddDialog(&Dialog(L"Banned"), true));
    EXPECT_FALSE(started.AddDialog(nullptr, true));
    EXPECT_EQ(started.GetDialogs().size(), 1u);
    EXPECT_FALSE(Dialog(L"Banned").IsShown());
}

TEST_F(DialogStackTest, TheTopModalDialogTakesTheInputAndTheModalStackUnwinds) {
    StartScene();
    Logged();
    dialogs.ShowDialog(L"Pause");
    EXPECT_EQ(Logged(), (Strings{"note(pause_shown)"}));
    EXPECT_TRUE(dialogs.IsAnyModalShown());
    // The layer's button below the modal dialog gets no click.
    manager.Click(150, 420);
    // The dialog's button does.
    manager.Click(340, 235);
    Ticks(1);
    EXPECT_EQ(Logged(), (Strings{"note(resume)"}));

    // A second modal dialog above: the first one is muted too. Hiding them in
    // either order leaves no modal layer behind.
    for (bool topFirst : {true, false}) {
        dialogs.ShowDialog(L"Confirm");
        if (!dialogs.IsDialogShown(L"Pause"))
            dialogs.ShowDialog(L"Pause");
        ASSERT_EQ(manager.modalStack.size(), 2u);
        EXPECT_EQ(manager.baseModalWidget, &Dialog(L"Confirm"));
        if (topFirst) {
            dialogs.HideDialog(L"Confirm");
            EXPECT_EQ(manager.baseModalWidget, &Dialog(L"Pause"));
            dialogs.HideDialog(L"Pause");
        } else {
            dialogs.HideDialog(L"Pause");
            EXPECT_EQ(manager.baseModalWidget, &Dialog(L"Confirm"));
            dialogs.HideDialog(L"Confirm");
        }
        EXPECT_TRUE(manager.modalStack.empty());
        EXPECT_EQ(manager.baseModalWidget, nullptr);
    }
    Logged();
    manager.Click(150, 420);
    Ticks(1);
    EXPECT_EQ(Logged(), (Strings{"note(play)"}));
}

TEST_F(DialogStackTest, ReactivationShowsTheDialogsItHad) {
    AScene& started = StartScene();
    dialogs.ShowDialog(L"Options");
    dialogs.HideDialog(L"HUD");
    started.Deactivate();
    EXPECT_FALSE(Dialog(L"Options").IsShown());
    EXPECT_EQ(started.GetDialogs().size(), 1u);
    started.Activate(&manager);
    EXPECT_TRUE(Dialog(L"Options").IsShown());
    EXPECT_FALSE(Dialog(L"HUD").IsShown()) << "not the start dialogs";

    // Deactivated without dialogs: the start dialogs come back.
    dialogs.HideDialog(L"Options");
    started.Deactivate();
    started.Activate(&manager);
    EXPECT_TRUE(Dialog(L"HUD").IsShown());
    EXPECT_FALSE(Dialog(L"Options").IsShown());
}

// What has the keys (a dialog that takes them, a control of a modal dialog as a
// name field is, the scene) has them again once a dialog over it has gone, however
// that dialog came and went (at once, with its pictures, through a veil as the
// exit question does); while a modal one is over it, or the picture of one on its
// way in, no key reaches it; beside a dialog that mutes nothing it keeps them.
// Once its own dialog goes, the scene has them.
TEST_F(DialogStackTest, TheKeysGoBackToWhatHadThemWhenADialogOverItGoes) {
    AScene& started = StartScene();
    GameFader veil;
    Dialog(L"Menu").wantsFocus = true;
    Widget* resume = Dialog(L"Pause").GetControl(L"Resume")->widget.get();
    const struct {
        const char* label;
        const wchar_t* dialog; // null: the scene itself
        Widget* keys;
    } takers[] = {
        {"a dialog that takes the keys", L"Menu", &Dialog(L"Menu")},
        {"a modal dialog's control", L"Pause", resume},
        {"the scene", nullptr, &started},
    };
    const struct {
        const char* label;
        const wchar_t* show;
        const wchar_t* hide;
        bool mutes;
        bool throughTheVeil = false;
    } overs[] = {
        {"a modal dialog", L"show_dlg(Confirm)", L"hide_dlg(Confirm)", true},
        {"a modal dialog's pictures", L"dlg_efx(Confirm,show,_,scale,4)", L"dlg_efx(Confirm,hide,_,scale,4)",
         true},
        {"a modal dialog through a veil", L"dlg_efx(Confirm,show,_,scale,4)", L"hide_dlg(Confirm)", true,
         true},
        {"a dialog that mutes nothing", L"show_dlg(Options)", L"hide_dlg(Options)", false},
    };
    // The widgets' ticks and the veil's (the screen's).
    const auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Ticks(1);
            veil.Update();
        }
    };
    for (const auto& taker : takers)
        for (const auto& over : overs) {
            SCOPED_TRACE(std::string(taker.label) + " under " + over.label);
            if (taker.dialog)
                dialogs.ShowDialog(taker.dialog);
            if (taker.keys == resume)
                manager.SetFocus(resume);
            ASSERT_EQ(manager.focusWidget, taker.keys);
            if (over.throughTheVeil)
                RunFadeCommand(veil, L"fadein_command", over.show);
            else
                Run(over.show);
            ticks(1);
            EXPECT_EQ(manager.focusWidget == taker.keys, !over.mutes) << "on its way in";
            ticks(60);
            EXPECT_EQ(manager.focusWidget == taker.keys, !over.mutes) << "up";
            if (over.throughTheVeil)
                RunFadeCommand(veil, L"fadeout_command", over.hide);
            else
                Run(over.hide);
            ticks(60);
            EXPECT_FALSE(dialogs.IsDialogShown(L"Confirm") || dialogs.IsDialogShown(L"Options") ||
                         dialogs.IsDialogShown(L"GameFader"));
            EXPECT_EQ(manager.focusWidget, taker.keys) << "gone";
            if (taker.dialog) {
                dialogs.HideDialog(taker.dialog);
                EXPECT_EQ(manager.focusWidget, &started) << "its dialog gone";
            }
        }
}

// --- Layer commands -----------------------------------------------------------------------------

class LayerCommandTest : public SceneFixture {};

TEST_F(LayerCommandTest, CommandsRunAtTheNextUpdateTheLastOneWins) {
    AScene& started = StartScene();
    Logged();
    Layer* buttons = started.GetLayer(L"HUD");
    started.HandleCommand(L"screen_show_layer", L"HUD");
    started.HandleCommand(L"screen_hide_layer", L"HUD");
    EXPECT_EQ(buttons->manager, &manager) << "nothing before the update";
    Ticks(1);
    EXPECT_EQ(Logged(), (Strings{"echo(Layer_HUD_was_hided)"}));
    EXPECT_EQ(buttons->manager, nullptr);

    started.HandleCommand(L"screen_show_layer", L"HUD");
    Ticks(1);
    EXPECT_EQ(Logged(), (Strings{"echo(All_layers_hiden)", "echo(Layer_HUD_was_showed)"}));
    EXPECT_EQ(started.GetCurrentLayer(), buttons);
    EXPECT_EQ(buttons->manager, &manager);
    EXPECT_EQ(started.GetLayer(L"Later")->manager, nullptr) << "the only layer shown";

    const struct {
        const wchar_t* name;
        const wchar_t* arguments;
        const char* echo;
    } rows[] = {
        {L"screen_hide_layer", L"Foo", "echo(Can't_hide_layer_Foo:_layer_not_found)"},
        {L"screen_show_layer", L"Foo", "echo(Can't_show_layer_Foo:_layer_not_found)"},
        {L"screen_show_layer", L"", "echo(Noargumentsforcommand\"screen_show_layer\")"},
        {L"screen_hide_layers", L"", "echo(All_layers_hiden)"},
    };
    for (const auto& row : rows) {
        started.HandleCommand(row.name, row.arguments);
        Ticks(1);
        EXPECT_EQ(Logged(), Strings{row.echo}) << ControlTest::Narrow(row.name);
    }
}

// The dialogs' layer is not one of the screen's menus: a layer shown or hidden
// leaves it where it is, over the layer shown, with the dialogs on it and the one
// on its way in, which arrives.
TEST_F(LayerCommandTest, TheDialogsStayOverTheLayersAndTheirWayInEnds) {
    AScene& started = StartScene();
    dialogs.ShowDialog(L"Options");
    Run(L"dlg_efx(Confirm,show,note(came),scale,4)");
    Logged();
    const Layer* dialogLayer = started.GetLayer(L"Dialog");
    const auto above = [&](const std::string& layer) {
        const Strings order = ContainerOrder(manager);
        const auto shown = std::find(order.begin(), order.end(), layer);
        return shown != order.end() && std::find(shown, order.end(), "Dialog") != order.end();
    };
    const struct {
        const wchar_t* name;
        const wchar_t* arguments;
        const char* shown; // the layer the dialogs must lie above, if any
    } rows[] = {
        {L"screen_show_layer", L"Later", "Later"},
        {L"screen_hide_layers", L"", nullptr},
        {L"screen_show_layer", L"HUD", "HUD"},
        {L"screen_hide_layer", L"Dialog", nullptr},
    };
    for (const auto& row : rows) {
        started.HandleCommand(row.name, row.arguments);
        Ticks(1);
        EXPECT_EQ(dialogLayer->manager, &manager) << ControlTest::Narrow(row.name);
        EXPECT_TRUE(Dialog(L"Options").IsShown()) << ControlTest::Narrow(row.name);
        if (row.shown) {
            EXPECT_TRUE(above(row.shown)) << row.shown;
        }
    }
    int ticks = 0;
    while (dialogs.GetPhase(L"Confirm") == DialogPhase::Opening && ticks++ < 200)
        Ticks(1);
    EXPECT_EQ(dialogs.GetPhase(L"Confirm"), DialogPhase::Shown);
    const Strings notes = Logged();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "note(came)"), notes.end());
}

// --- Scrolling ------------------------------------------------------------------------------------

class ScrollTest : public SceneFixture {};

TEST_F(ScrollTest, TheViewStopsAtTheRegionAndScrollingLayersMoveTheOtherWay) {
    AScene& started = StartScene();
    Widget* play = started.GetLayer(L"HUD")->GetControl(L"Play")->widget.get();
    Widget* hud = Dialog(L"HUD").GetControl(L"Menu")->widget.get();
    const Point playAt(play->x, play->y);
    const Point hudAt(hud->x, hud->y);

    EXPECT_FALSE(started.ScrollTo(Vec2(1600, 10))) << "outside the region";
    ASSERT_TRUE(started.ScrollTo(Vec2(800, 300)));
    EXPECT_EQ(play->x, playAt.x - 400);

    // One right arrow: 4 px of view, 4 px of layer.
    started.KeyDown(0x27);
    EXPECT_FLOAT_EQ(started.GetViewCenter().x, 804);
    EXPECT_EQ(play->x, playAt.x - 404);
    // The dialog layer does not scroll, and neither do the dialogs on it.
    EXPECT_EQ(hud->x, hudAt.x);

    // At the region's right edge the centre still moves, the layers do not.
    ASSERT_TRUE(started.ScrollTo(Vec2(1300, 300)));
    const int atEdge = play->x;
    started.KeyDown(0x27);
    EXPECT_FLOAT_EQ(started.GetViewCenter().x, 1304);
    EXPECT_EQ(play->x, atEdge);
    // Up and down arrows do not scroll.
    started.KeyDown(0x26);
    EXPECT_FLOAT_EQ(started.GetViewCenter().y, 300);
}

TEST_F(ScrollTest, TheMouseScrollsInsideTheBorderBandsOnly) {
    AScene& started = StartScene();
    ASSERT_TRUE(started.ScrollTo(Vec2(800, 300)));
    const struct {
        int mx, my;
        float dx, dy;
    } rows[] = {
        {0, 300, 0, 0},   // on the view port's edge
        {1, 300, -4, 0},  // one pixel inside the left band
        {9, 300, -4, 0},  // the band's last pixel
        {10, 300, 0, 0},  // past the band
        {795, 300, 4, 0}, // right band
        {400, 595, 0, 4}, // bottom band
        {5, 5, -4, -4},   // a corner
        {800, 300, 0, 0}, // outside the view port
    };
    for (const auto& row : rows) {
        const Vec2 before = started.GetViewCenter();
        manager.lastMouseX = row.mx;
        manager.lastMouseY = row.my;
        started.Update();
        EXPECT_FLOAT_EQ(started.GetViewCenter().x - before.x, row.dx) << row.mx << "," << row.my;
        EXPECT_FLOAT_EQ(started.GetViewCenter().y - before.y, row.dy) << row.mx << "," << row.my;
        started.ScrollTo(before);
    }
}

// --- Focus stack ----------------------------------------------------------------------------------

TEST(FocusStack, PushMovesOwnersUpAndPopPassesTheirSavedFocusOn) {
    ControlTest::TestManager manager;
    Widget a, b, c, before;
    for (Widget* w : {&before, &a, &b, &c})
        manager.AddWidget(w);
    manager.SetFocus(&before);
    FocusManager stack;
    auto records = [&stack] {
        std::vector<std::pair<Widget*, Widget*>> out;
        for (const auto& r : stack.GetFocusStack())
            out.emplace_back(r.owner, r.savedFocus);
        return out;
    };
    using Records = std::vector<std::pair<Widget*, Widget*>>;

    stack.PushFocus(&a, &manager);
    stack.PushFocus(&b, &manager);
    EXPECT_EQ(records(), (Records{{&a, &before}, {&b, &a}}));
    EXPECT_EQ(manager.focusWidget, &b);

    // The owner on top: nothing at all, not even the focus.
    manager.SetFocus(&c);
    stack.PushFocus(&b, &manager);
    EXPECT_EQ(manager.focusWidget, &c);

    // An owner lower down moves to the top.
    stack.PushFocus(&a, &manager);
    EXPECT_EQ(records(), (Records{{&b, &before}, {&a, &b}}));
    EXPECT_EQ(manager.focusWidget, &a);

    // Popping b: the record that saved b takes b's saved focus.
    stack.PopFocus(&b, &manager);
    EXPECT_EQ(records(), (Records{{&a, &before}}));
    EXPECT_EQ(manager.focusWidget, &a);

    // Pushed twice, popped once: gone; the focus goes to nobody.
    stack.PushFocus(&a, &manager);
    stack.PopFocus(&a, &manager);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(manager.focusWidget, nullptr);
    stack.PopFocus(&a, &manager); // no record: nothing
    stack.PushFocus(nullptr, &manager);
    EXPECT_TRUE(records().empty());
}

} // namespace
