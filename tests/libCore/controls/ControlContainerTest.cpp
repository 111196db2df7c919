/*
 * Builds ControlContainer objects from a fixture document or inline XML and checks what loading,
 * lookup, placement, input and error reporting make of the controls. The service doubles held by
 * ContainerTest install themselves in process-wide slots on construction and leave them on
 * destruction, so ids and aliases resolve to test data while a test runs. Mouse input enters
 * through the manager; resulting commands wait in a posted queue and show up only after Drain()
 * runs it. Problems met while reading are compared as exact text. Tests using LoadFixture depend
 * on container.xml, whose root rectangle is (100, 50, 400, 300).
 */
#include "ControlTestSupport.h"

#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/GUIRect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kit;
using namespace ControlTest;
using Strings = std::vector<std::string>;

namespace {

// GoogleTest builds a new fixture object for each test, so the logs start empty. Singletons such
// as the control factory and the command registry live on between tests, so changes made to them
// must be undone.
class ContainerTest : public ::testing::Test {
protected:
    // Only commands named "note" are registered to the log. The images must be known before
    // container.xml is read, because their ids are looked up and their sizes taken during loading.
    ContainerTest() : commands({L"note"}) {
        images.LoadFixture("IMAGE_BUTTONS", "buttons.png");
        images.LoadFixture("IMAGE_SELECTED", "selected.png");
        images.Add("IMAGE_BADGE", 30, 30);
    }

    // The checks are EXPECT rather than ASSERT because a GoogleTest ASSERT returns without a value
    // and cannot be used in a function that returns one. The kind matters only to the modal dialog
    // test.
    std::unique_ptr<ControlContainer> LoadFixture(int kind = ExtendedWidget::KindLayer) {
        auto doc = XmlDoc::Fixture("container.xml");
        EXPECT_TRUE(doc->Ok());
        auto container = std::make_unique<ControlContainer>(kind);
        EXPECT_TRUE(container->LoadControls(doc->Root()));
        return container;
    }

    // Members are destroyed in reverse order: the manager drops its widgets first, while the
    // images, fonts and services below it are still installed. Keep the manager last.
    TestImages images;
    TestFonts fonts;
    ProblemLog problems;
    SoundLog sounds;
    FakeDialogs dialogs;
    CommandLog commands;
    TestManager manager;
};

TEST_F(ContainerTest, ReadsEveryCommonSetting) {
    auto layer = LoadFixture();
    EXPECT_EQ(layer->GetRect(), Rect(100, 50, 400, 300));

    // Every placed position is the container's corner plus the offset: "ok" has (100, 50) + (10,
    // 20) = (110, 70). A centred control treats its offset as the middle. The 30 by 30 "clickable"
    // had 15 taken off each way, and its stored (185, 85) puts the centre at (200, 100).
    const struct {
        const wchar_t* name;
        int type;
        Point offset;
        Rect placed;
        bool visible, clip, finger, mouse;
    } rows[] = {
        {L"ok", ControlButton, {10, 20}, {110, 70, 40, 20}, true, true, true, true},
        {L"plain", ControlButton, {10, 60}, {110, 110, 80, 24}, true, false, false, true},
        {L"ok_hint", ControlImage, {60, 20}, {160, 70, 30, 30}, false, true, false, false},
        // Centred once at load: its size was known.
        {L"clickable", ControlImage, {185, 85}, {285, 135, 30, 30}, true, true, true, true},
        {L"sizeless", ControlImage, {300, 100}, {400, 150, 0, 0}, true, true, false, false},
        {L"choice", ControlBtnSelected, {10, 100}, {110, 150, 40, 20}, true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        Control* control = layer->GetControl(row.name);
        ASSERT_TRUE(control);
        ASSERT_TRUE(control->widget);
        const Widget& w = *control->widget;
        EXPECT_EQ(control->type, row.type);
        EXPECT_EQ(control->offset, row.offset);
        EXPECT_EQ(w.GetRect(), row.placed);
        EXPECT_EQ(w.visible, row.visible);
        EXPECT_EQ(w.clip, row.clip);
        EXPECT_EQ(w.doFinger, row.finger);
        // flagsRemove is a mask of withdrawn abilities, so a clear bit means that the widget takes
        // the mouse.
        EXPECT_EQ((w.flagsRemove & WidgetFlagAllowMouse) == 0, row.mouse);
    }
    // The flag stays set only while centring still has to be redone. "clickable" was settled at
    // load and now has an ordinary top-left offset.
    EXPECT_TRUE(layer->GetControl(L"sizeless")->centered);
    EXPECT_FALSE(layer->GetControl(L"clickable")->centered);
    // Without a size at load it is centred again at every placement.
    Widget* sizeless = layer->GetControl(L"sizeless")->widget.get();
    // The stored offset (300, 100) stays the centre. At 20 by 10 the next Resize places the widget
    // at 300 - 10 = 290 and 100 - 5 = 95.
    sizeless->width = 20;
    sizeless->height = 10;
    layer->Resize(0, 0, 400, 300);
    EXPECT_EQ(sizeless->GetRect(), Rect(290, 95, 20, 10));
    layer->Resize(100, 50, 400, 300);
    EXPECT_TRUE(layer->GetControlWidget<GUIBtnSelect>(L"choice")->selected);
    EXPECT_EQ(layer->GetControlWidget<GUIButton>(L"plain")->GetColor(0), Color(0x10, 0x20, 0x30, 255));

    // The marker stays in the list without widget; the misspelt tag makes nothing.
    ASSERT_EQ(layer->GetControls().size(), 7u);
    // The seven controls are the six rows above plus this marker. Code walking the list must
    // therefore expect a control whose widget is null.
    Control* marker = layer->GetControl(L"spot");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->type, ControlMarker);
    EXPECT_FALSE(marker->widget);
    EXPECT_FALSE(layer->GetControl(L"typo"));
    // An empty name finds nothing, so it cannot serve to reach unnamed controls.
    EXPECT_FALSE(layer->GetControl(L""));
    // Loading never changes the container's own visibility.
    EXPECT_TRUE(layer->visible);

    Control* ok = layer->GetControl(L"ok");
    // The hint is held as the name of another control, not as a pointer. Commands and sounds are
    // kept per event name.
    EXPECT_EQ(ok->hint, L"ok_hint");
    EXPECT_EQ(ok->commands.Get(L"ButtonDepress"), L"note(ok_clicked)");
    EXPECT_EQ(ok->sounds.Get(L"ButtonDepress"), L"SOUND_CLICK");
    // Exact comparison also proves that nothing else in the fixture was reported. The file name
    // has no path because XmlDoc::Fixture sets the document's value to the bare name.
    EXPECT_EQ(problems.All(), "container.xml(54): <BUTTONS>: not a control keyword; skipped\n");
}

// A container draws its own id first and its controls follow in list order, from one counter
// shared by all. With seven controls the list holds nine ids in a row, the last being the second
// container's.
TEST_F(ContainerTest, IdsAreHandedOutOnceAcrossContainersAndControls) {
    auto first = LoadFixture();
    auto second = LoadFixture();
    std::vector<int> ids = {first->GetId()};
    for (const auto& control : first->GetControls())
        ids.push_back(control->id);
    ids.push_back(second->GetId());
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1) << i;
    // ids[0] belongs to the container, so ids[1] is the first control.
    EXPECT_EQ(first->FindControlById(ids[1]), first->GetControls()[0].get());
    // The search covers the controls only; the container's own id gives null.
    EXPECT_FALSE(first->FindControlById(first->GetId()));
    EXPECT_EQ(first->FindControlByWidget(first->GetControls()[1]->widget.get()),
              first->GetControls().begin() + 1);
    // The marker has a null widget too, so comparing pointers alone would match it. A null
    // argument has to give end().
    EXPECT_EQ(first->FindControlByWidget(nullptr), first->GetControls().end());
}

TEST_F(ContainerTest, LoadingTwiceAppendsAndAnElementWithoutRectSitsAtTheOrigin) {
    // Tag names are matched in any letter case, and duplicate names are allowed.
    XmlDoc doc("<L><button name='a'/><BuTtOn name='a'/></L>");
    ControlContainer layer(ExtendedWidget::KindLayer);
    // A rectangle other than zero is set first, to show that loading an element without a rect
    // attribute resets it instead of leaving it alone.
    layer.Resize(5, 5, 5, 5);
    EXPECT_TRUE(layer.LoadControls(doc.Root()));
    EXPECT_EQ(layer.GetRect(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(layer.LoadControls(doc.Root()));
    // Two controls for each of two loads: loading adds to the list and does not clear it.
    EXPECT_EQ(layer.GetControls().size(), 4u);
    EXPECT_EQ(layer.GetControlsByName(L"a").size(), 4u);
    EXPECT_FALSE(layer.LoadControls(nullptr));
}

// The typed lookups look at the first control of the name only; the label list
// takes every label of the name and skips the other types.
TEST_F(ContainerTest, TypedLookupsAnswerOnlyForTheirOwnType) {
    XmlDoc doc("<L><Button name='a'/><Label name='a'/><Image name='a'/>"
               "<Label name='b'/><Image name='b'/><Label name='b'/><Image name='c'/></L>");
    ControlContainer layer(ExtendedWidget::KindLayer);
    ASSERT_TRUE(layer.LoadControls(doc.Root()));
    // Controls keep document order, so index 0 is the button "a", 3 and 5 are the labels "b", and
    // 6 is the image "c".
    const auto widgetOf = [&](size_t index) { return layer.GetControls()[index]->widget.get(); };

    EXPECT_EQ(layer.GetButton(L"a"), widgetOf(0));
    // Index 1 is a label named "a", but the button comes first under that name, so the answer is
    // null and the search does not go on.
    EXPECT_EQ(layer.GetLabel(L"a"), nullptr);
    EXPECT_EQ(layer.GetImage(L"a"), nullptr);
    EXPECT_EQ(layer.GetLabel(L"b"), widgetOf(3));
    EXPECT_EQ(layer.GetImage(L"c"), widgetOf(6));
    EXPECT_EQ(layer.GetButton(L"c"), nullptr);
    EXPECT_EQ(layer.GetButton(L"missing"), nullptr);
    EXPECT_EQ(layer.GetLabel(L""), nullptr);

    const std::vector<GUILabel*> a = layer.GetLabelsByName(L"a");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], widgetOf(1));
    const std::vector<GUILabel*> b = layer.GetLabelsByName(L"b");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], widgetOf(3));
    EXPECT_EQ(b[1], widgetOf(5));
    EXPECT_TRUE(layer.GetLabelsByName(L"c").empty());
    EXPECT_TRUE(layer.GetLabelsByName(L"missing").empty());
}

TEST_F(ContainerTest, ControlWidgetsAreSiblingsThatFollowTheContainer) {
    auto layer = LoadFixture();
    // A control made in code, with two sub-controls, the second without widget.
    auto made = std::make_unique<Control>();
    // The widget and the sub-control belong to the Control through unique_ptr. Raw pointers are
    // kept because ownership moves into the container with AddControl.
    made->widget = std::make_unique<Widget>();
    made->offset = Point(1, 2);
    auto sub = std::make_unique<Control>();
    sub->widget = std::make_unique<Widget>();
    sub->offset = Point(3, 4);
    Widget* subWidget = sub->widget.get();
    made->subControls.push_back(std::move(sub));
    made->subControls.push_back(std::make_unique<Control>());
    Widget* madeWidget = layer->AddControl(std::move(made)).widget.get();

    manager.AddWidget(layer.get());
    EXPECT_TRUE(layer->IsShown());
    // The manager's list should hold the container, then each control's widget in list order, then
    // the sub-control's widget. The marker and the second sub-control add nothing because they
    // have no widget.
    std::vector<Widget*> expected = {layer.get()};
    for (const auto& control : layer->GetControls())
        if (control->widget)
            expected.push_back(control->widget.get());
    expected.push_back(subWidget);
    EXPECT_EQ(std::vector<Widget*>(manager.children.begin(), manager.children.end()), expected);
    EXPECT_EQ(layer->GetLastWidget(), subWidget);

    // Placement: sub-control offsets are relative to the container too.
    layer->Resize(0, 0, 10, 10);
    EXPECT_EQ(madeWidget->x, 1);
    // The sub-control lands at its own (3, 4). Were offsets nested, its parent's (1, 2) would be
    // added and give (4, 6).
    EXPECT_EQ(subWidget->GetRect(), Rect(3, 4, 0, 0));
    // This shifts the widgets alone: the sub-control goes from x 3 to 13 while the container stays
    // at 0.
    layer->MoveControlsBy(Point(10, -1));
    EXPECT_EQ(subWidget->x, 13);
    EXPECT_EQ(layer->x, 0);

    layer->SetVisible(false);
    for (Widget* w : expected)
        EXPECT_FALSE(w->visible);
    layer->SetVisible(true);
    // This hint was hidden after loading. Showing the container shows every control and does not
    // bring back the earlier state.
    EXPECT_TRUE(layer->GetControl(L"ok_hint")->widget->visible);

    layer->SetUpdatesFrozen(true);
    EXPECT_TRUE(layer->flagsRemove & WidgetFlagUpdate);
    EXPECT_TRUE(madeWidget->flagsRemove & WidgetFlagUpdate);
    EXPECT_FALSE(subWidget->flagsRemove & WidgetFlagUpdate); // sub-controls are not touched
    // Thawing does more than clear the removal bit: it also sets the update flag in flagsAdd.
    layer->SetUpdatesFrozen(false);
    EXPECT_TRUE(madeWidget->flagsAdd & WidgetFlagUpdate);
    EXPECT_FALSE(madeWidget->flagsRemove & WidgetFlagUpdate);

    // Placing the group in front of a widget keeps its inner order.
    Widget other;
    manager.AddWidget(&other);
    // The return value is the last widget of the moved group, which is the one another group would
    // have to be placed in front of.
    EXPECT_EQ(layer->PlaceInFrontOf(&other), subWidget);
    EXPECT_EQ(manager.children.front(), &other);
    EXPECT_EQ(manager.children.back(), subWidget);

    // Removing the container takes its siblings out as well, so only the other widget is left.
    manager.RemoveWidget(layer.get());
    EXPECT_FALSE(layer->IsShown());
    EXPECT_EQ(manager.children.size(), 1u);
    // This widget is a local and dies before the fixture's manager, so it has to leave the list
    // first.
    manager.RemoveWidget(&other);
}

TEST_F(ContainerTest, ClicksPostTheirCommandsAndPlayTheirSounds) {
    auto layer = LoadFixture();
    manager.AddWidget(layer.get());
    Widget* hint = layer->GetControl(L"ok_hint")->widget.get();

    // (115, 75) lies inside "ok", placed at (110, 70, 40, 20), while (5, 5) is outside every
    // control. The hint follows the pointer at once, without waiting for the command queue.
    manager.MouseMove(115, 75);
    EXPECT_TRUE(hint->visible);
    manager.MouseDown(115, 75, 1);
    manager.MouseUp(115, 75, 1);
    manager.MouseMove(5, 5);
    EXPECT_FALSE(hint->visible);
    EXPECT_EQ(commands.Drain(),
              (Strings{"note(ok_entered)", "note(ok_pressed)", "note(ok_clicked)", "note(ok_left)"}));
    // Exactly one sound in the log means that entering, pressing and leaving were silent.
    EXPECT_EQ(sounds.played, Strings{"SOUND_CLICK"});

    // Event names match exactly: "buttondepress" never runs.
    manager.Click(115, 115);
    EXPECT_TRUE(commands.Drain().empty());
}

TEST_F(ContainerTest, AModalDialogMutesTheButtonsOfLayersButNotOfDialogs) {
    // FakeDialogs answers true for the empty name, which stands for any modal dialog.
    dialogs.modalShown = true;
    for (int kind : {ExtendedWidget::KindLayer, ExtendedWidget::KindDialog}) {
        auto container = LoadFixture(kind);
        manager.AddWidget(container.get());
        manager.Ticks(100);
        manager.Click(115, 75);
        const Strings seen = commands.Drain();
        // Only the click command decides the result; other commands may be in the list without
        // affecting it.
        const bool clicked = std::find(seen.begin(), seen.end(), "note(ok_clicked)") != seen.end();
        EXPECT_EQ(clicked, kind == ExtendedWidget::KindDialog) << kind;
        // Each container lasts for one pass, so it must leave the manager before it is destroyed.
        // Otherwise it would also lie under the next one at the same place.
        manager.RemoveWidget(container.get());
    }
}

TEST_F(ContainerTest, SliderValuesAndEditCharacters) {
    XmlDoc doc("<L><BUTTON name='s'><Cmd><SliderVal>note(volume,_)</SliderVal></Cmd></BUTTON>"
               "<BUTTON name='e'/></L>");
    ControlContainer layer(ExtendedWidget::KindLayer);
    layer.LoadControls(doc.Root());
    Control* slider = layer.GetControl(L"s");
    Control* edit = layer.GetControl(L"e");
    // Three calls yield two commands, because the container's own id matches no control. The "_"
    // reaches the handler unchanged, whatever the value.
    layer.OnSliderValue(slider->id, 0.25);
    layer.OnSliderValue(slider->id, 0.75);
    layer.OnSliderValue(layer.GetId(), 0.5);
    EXPECT_EQ(commands.Drain(), (Strings{"note(volume,_)", "note(volume,_)"}));

    edit->allowedChars = L"0123456789";
    EXPECT_TRUE(layer.AllowEditChar(edit->id, L'7'));
    EXPECT_FALSE(layer.AllowEditChar(edit->id, L'x'));
    // A control without a list of allowed characters accepts any character, but an id that belongs
    // to no control is refused.
    EXPECT_TRUE(layer.AllowEditChar(slider->id, L'x'));
    EXPECT_FALSE(layer.AllowEditChar(12345678, L'7'));
}

// A control type of another library, registered into the same factory.
struct PlainWidget : Widget {
    // Raised by the load function registered below, which shows that it ran exactly once on a
    // widget made by the matching create function.
    int loaded = 0;
};

TEST_F(ContainerTest, OtherLibrariesRegisterTheirControlTypes) {
    XmlDoc doc("<L><GUIRECT name='r'/></L>");
    ControlFactory& factory = ControlFactory::Instance();
    // Registering a type again replaces its entry. With empty functions the control is still
    // listed, but it gets no widget and a report is made.
    factory.Register(ControlRect, {}); // as if no library built rectangles
    {
        ControlContainer layer(ExtendedWidget::KindLayer);
        layer.LoadControls(doc.Root());
        EXPECT_FALSE(layer.GetControl(L"r")->widget);
        EXPECT_EQ(
            problems.All(),
            "(memory)(1): <GUIRECT>: no control of this type is built into the program; it stays empty\n");
    }
    factory.Register(ControlRect, {[](Control* control, ControlContainer*) {
                                       control->widget = std::make_unique<PlainWidget>();
                                   },
                                   [](const TiXmlElement*, Control* control) {
                                       // This relies on the create function having run first,
                                       // since it uses the widget without a null check.
                                       control->WidgetAs<PlainWidget>()->loaded++;
                                       return true;
                                   }});
    ControlContainer layer(ExtendedWidget::KindLayer);
    layer.LoadControls(doc.Root());
    // The factory is shared by the whole process, so the real functions go back in before the
    // ASSERT below, which could leave the test early.
    factory.Register(ControlRect, {CreateRect, LoadRect});
    ASSERT_TRUE(layer.GetControlWidget<PlainWidget>(L"r"));
    EXPECT_EQ(layer.GetControlWidget<PlainWidget>(L"r")->loaded, 1);
}

// Malformed control XML: a message naming the file's element, defaults, no crash.
TEST_F(ContainerTest, MalformedControlsAreReportedAndReadWithDefaults) {
    // Each row holds well-formed XML with one bad value, so it must yield exactly one report and
    // loading must still succeed.
    const struct {
        const char* xml;
        const char* report;
    } rows[] = {
        {"<L><BUTTON><Normal>IMAGE_NONE</Normal></BUTTON></L>",
         "(memory)(1): <Normal>: no image \"IMAGE_NONE\""},
        {"<L><IMAGE><Normal/></IMAGE></L>", "(memory)(1): <Normal>: names no image"},
        {"<L><BUTTON offset='12 x'/></L>",
         "(memory)(1): <BUTTON>: attribute offset=\"12 x\" should hold 2 whole numbers"},
        {"<L rect='1 2 3'/>", "(memory)(1): <L>: attribute rect=\"1 2 3\" should hold 4 whole numbers"},
        {"<L><BUTTON><Width>12px</Width><Height>4</Height></BUTTON></L>",
         "(memory)(1): <Width>: \"12px\" is not a whole number"},
        {"<L><BUTTON><Inverted>yes</Inverted></BUTTON></L>",
         "(memory)(1): <Inverted>: \"yes\" is neither TRUE nor FALSE; it reads as false"},
        {"<L><BUTTON><Font>FNT_MISSING</Font></BUTTON></L>", "(memory)(1): <Font>: no font \"FNT_MISSING\""},
        {"<L><IMAGE><RenderMode>tiled</RenderMode></IMAGE></L>",
         "(memory)(1): <RenderMode>: \"tiled\" is no render mode (NORMAL, STRETCH or BOX)"},
        {"<L><BUTTON><Colors><Text>red</Text></Colors></BUTTON></L>",
         "(memory)(1): <Text>: \"red\" is not a whole number"},
        {"<L><CHECKBOX><Checked>IMAGE_NONE</Checked></CHECKBOX></L>",
         "(memory)(1): <Checked>: no image \"IMAGE_NONE\""},
    };
    for (const auto& row : rows) {
        // Without this, the reports of earlier rows would add up in All().
        problems.reports.clear();
        XmlDoc doc(row.xml);
        ASSERT_TRUE(doc.Ok()) << row.xml;
        ControlContainer layer(ExtendedWidget::KindLayer);
        EXPECT_TRUE(layer.LoadControls(doc.Root()));
        EXPECT_EQ(problems.All(), std::string(row.report) + "\n") << row.xml;
    }
    // What was read with defaults: a bad offset keeps the numbers that read, a bad
    // width keeps its leading digits, a missing image leaves the button pictureless.
    XmlDoc doc("<L><BUTTON name='b' offset='12 x'><Width>12px</Width><Height>4</Height>"
               "<Normal>IMAGE_NONE</Normal></BUTTON></L>");
    ControlContainer layer(ExtendedWidget::KindLayer);
    layer.LoadControls(doc.Root());
    auto* button = layer.GetControlWidget<GUIButton>(L"b");
    EXPECT_EQ(layer.GetControl(L"b")->offset, Point(12, 0));
    // The container has no rect and sits at the origin, so the position equals the offset (12, 0).
    // The width 12 comes from "12px".
    EXPECT_EQ(button->GetRect(), Rect(12, 0, 12, 4));
    EXPECT_FALSE(button->HasNormalImage());

    // Coordinates from a file stay within a range whose sums cannot overflow.
    problems.reports.clear();
    XmlDoc huge("<L rect='2147483647 0 10 10'><BUTTON name='h' offset='99999999 -2147483648'>"
                "<Width>2147483647</Width><Height>1</Height></BUTTON></L>");
    ControlContainer far(ExtendedWidget::KindLayer);
    far.LoadControls(huge.Root());
    EXPECT_EQ(far.x, MaxCoordinate);
    EXPECT_EQ(far.GetControl(L"h")->offset, Point(MaxCoordinate, -MaxCoordinate));
    // The sum is limited as well as its parts: container x and offset x are both MaxCoordinate,
    // yet the widget stays at MaxCoordinate and not at twice that.
    EXPECT_EQ(far.GetControl(L"h")->widget->GetRect(), Rect(MaxCoordinate, -MaxCoordinate, MaxCoordinate, 1));
    // Adding the largest int to a positive x would overflow without the limit.
    far.MoveControlsBy(Point(2147483647, 0));
    EXPECT_EQ(far.GetControl(L"h")->widget->x, MaxCoordinate);
}

} // namespace
