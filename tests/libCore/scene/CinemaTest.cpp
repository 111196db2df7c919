/*
 * Loads movie elements into a CinemaLayer and checks which of them become objects, when those are
 * drawn, and when a script's command runs. Animated images are replaced through the ControlFactory
 * by a test widget whose Draw writes its name to the list drawLog points at. Scripts need an
 * update to raise their event, a draw to post the command and a queue update to run it. The last
 * test sends the same path through a whole scene.
 */
#include "SceneTestSupport.h"

#include "libCore/scene/CinemaLayer.h"

using namespace Kit;
using namespace SceneTest;
using Strings = std::vector<std::string>;

namespace {

// Stands in for the animated-image control: it notes its draws in a shared log
// under the name given by its element's "name".
std::vector<std::string>* drawLog = nullptr;

class TestAniImage : public ActionContext {
public:
    void Draw(Graphics*) override {
        if (drawLog)
            drawLog->push_back(name);
    }
    std::string name;
};

// The factory's create step makes the widget only if the control has none, and the load step then
// fills it in from the element.
void RegisterTestAniImage() {
    ControlBuilder builder;
    builder.create = [](Control* control, ControlContainer*) {
        if (!control->widget)
            control->widget = std::make_unique<TestAniImage>();
    };
    builder.load = [](const TiXmlElement* element, Control* control) {
        // The cast is unchecked and relies on create having put a TestAniImage here.
        auto* image = static_cast<TestAniImage*>(control->widget.get());
        // Attribute gives null when the name is missing, and a std::string must not be assigned
        // from null.
        const char* name = element->Attribute("name");
        image->name = name ? name : "";
        // The offset '5 6' must be applied after this, since the test expects Rect(5, 6, 10, 10)
        // for the first object.
        image->Resize(0, 0, 10, 10);
        return true;
    };
    ControlFactory::Instance().Register(ControlAniImage, builder);
}

class CinemaTest : public SceneFixture {
protected:
    CinemaTest() {
        RegisterTestAniImage();
        drawLog = &draws;
    }
    // The list dies with the fixture, so the global pointer must not outlive it.
    ~CinemaTest() override { drawLog = nullptr; }
    std::vector<std::string> draws;
};

TEST_F(CinemaTest, ObjectsByTagDrawnInFileOrder) {
    // Three spellings of the tag all count, so its case is ignored. SPRITE is reported and skipped
    // without failing the load, which leaves three objects.
    ControlTest::XmlDoc doc("<Movie>"
                            "<aniobj name='first' offset='5 6'/>"
                            "<SPRITE/>"
                            "<AniObj name='second'/>"
                            "<ANIOBJ name='third'/>"
                            "</Movie>");
    CinemaLayer layer;
    ASSERT_TRUE(layer.LoadControls(doc.Root()));
    ASSERT_EQ(layer.GetCinemaObjects().size(), 3u);
    EXPECT_EQ(layer.GetCinemaObjects()[0]->GetWidget()->GetRect(), Rect(5, 6, 10, 10));
    EXPECT_NE(problems.All().find("<SPRITE>: not a cinema object"), std::string::npos) << problems.All();
    EXPECT_FALSE(layer.LoadControls(nullptr));

    // Only while the layer is in a widget manager are its objects drawn.
    EXPECT_TRUE(layer.GetZBuffer().Objects().empty());
    manager.AddWidget(&layer);
    EXPECT_EQ(layer.GetZBuffer().Objects().size(), 3u);
    Graphics g(nullptr);
    layer.Draw(&g);
    EXPECT_EQ(draws, (Strings{"first", "second", "third"}));
    // Empties the draw list but keeps the layer's objects. The layer is also a local that dies
    // before the fixture's manager, so it has to leave the manager first.
    manager.RemoveWidget(&layer);
    EXPECT_TRUE(layer.GetZBuffer().Objects().empty());
    EXPECT_EQ(layer.GetCinemaObjects().size(), 3u);
}

TEST_F(CinemaTest, AScriptRunsItsCommandAtTheDrawAfterItsExecuteEvent) {
    ControlTest::XmlDoc doc(
        "<Movie>"
        "<SCRIPTOBJ><Cmd>note(run)</Cmd><Action><EVENT stime='2' event='eXeCuTe'/></Action></SCRIPTOBJ>"
        "<SCRIPTOBJ><Action><EVENT event='execute'/></Action></SCRIPTOBJ>"
        "<SCRIPTOBJ><Cmd>note(other)</Cmd><Action><EVENT event='later'/></Action></SCRIPTOBJ>"
        "</Movie>");
    CinemaLayer layer;
    ASSERT_TRUE(layer.LoadControls(doc.Root()));
    manager.AddWidget(&layer);
    Graphics g(nullptr);
    // The unchecked cast holds because this movie has only SCRIPTOBJ elements.
    auto script = [&layer](int i) -> ScriptCinema::GUIScript& {
        return static_cast<ScriptCinema&>(*layer.GetCinemaObjects()[i]).Script();
    };
    // With stime='2' the first script's event comes at the second update, and that round's draw
    // and queue update run note(run). Round 3 expects nothing, so the command runs once.
    for (int tick = 1; tick <= 3; ++tick) {
        layer.Update();
        layer.Draw(&g);
        CommandListener::Instance().Update();
        EXPECT_EQ(Logged(), tick == 2 ? Strings{"note(run)"} : Strings{}) << tick;
    }
    // Without a command nothing is posted and the event stays pending; another
    // event is dropped at the draw.
    EXPECT_EQ(script(1).pendingEvent, L"execute");
    EXPECT_EQ(script(2).pendingEvent, L"");
    manager.RemoveWidget(&layer);
}

TEST_F(CinemaTest, TheSceneUpdatesItsCinemaLayer) {
    StartScene();
    // Throws away what starting the scene logged.
    Logged();
    // The fixture's script fires at its context's tick 3.
    for (int tick = 0; tick < 4; ++tick) {
        Ticks(1);
        Graphics g(nullptr);
        scene->GetLayer(L"Movie")->Draw(&g);
    }
    // A command posted by the loop's last draw comes after that round's tick, so one more tick
    // follows before the log is read.
    Ticks(1);
    EXPECT_EQ(Logged(), Strings{"note(script)"});
}

} // namespace
