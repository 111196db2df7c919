/*
 * Checks how XML elements become SceneObjectDesc records, from a single element through a
 * section's list up to a whole file. ReadSceneObjectDesc fills one description and returns false
 * for an element that is null or lacks its id or image; the other faults tried here still give a
 * description and add a message to an optional problem list. The tables pair small XML texts with
 * the fields or the message they should give. The last test reads fixture files, so its expected
 * ids, line number and layer depend on their contents.
 */
#include "Game/Scene/SceneObjectDesc.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>

namespace Kit {
namespace {

// The first element of an XML text.
struct Parsed {
    // The document owns its elements, so a pointer from Root is valid only as long as this Parsed
    // object lives; the tests therefore keep it in a local variable.
    explicit Parsed(const char* text) { document.Parse(text); }
    const TiXmlElement* Root() const { return document.RootElement(); }
    TiXmlDocument document;
};

// Order is kept, so comparing the result checks the sequence and number of the descriptions as
// well as their ids.
std::vector<std::wstring> Ids(const std::vector<SceneObjectDesc>& descs) {
    std::vector<std::wstring> ids;
    for (const SceneObjectDesc& d : descs)
        ids.push_back(d.id);
    return ids;
}

// Looks for a fragment in any message, so a test need not know the full wording or which other
// messages were added.
bool Mentions(const SceneDescProblems& problems, const std::string& part) {
    for (const std::string& p : problems)
        if (p.find(part) != std::string::npos)
            return true;
    return false;
}

// Many values differ from the defaults shown in ValuesTable, such as fps 20 against 12, so an
// attribute that is not read shows up as a wrong value. The flags vary in letter case, which must
// make no difference.
TEST(SceneObjectDesc, EveryAttributeAndChild) {
    Parsed xml(R"xml(<Image id="oven" image="IMAGE_OVEN" xdec="12" ydec="-4" scale="1.5" rotate="30" layer="7"
        add_to_scene="true" do_finger="TRUE" use_transform="True" use_float="true" use_sync="true" flip="true"
        allow_click="true" allow_drag="true" allow_over="true" draw_mode="5">
        <Sequence frames="3, 1,2"/>
        <Timing fps="20" pause="3" pause_draw="false"/>
        <Moving points="(10,20)(30,40)" time="50" step="4" spline="true" spline_closed="true" spline_angle="FLIP_XY"/>
        <Sound start="SND_A" loop="SND_B" end="SND_C"/>
        <Command MouseDoubleClick="dbl" MouseClick="click(1)" MouseEnter="show" MouseLeave="hide"/>
      </Image>)xml");
    SceneObjectDesc d;
    SceneDescProblems problems;
    ASSERT_TRUE(ReadSceneObjectDesc(xml.Root(), d, &problems));
    // Calling front() on an empty list would be undefined, but the streamed text is evaluated only
    // when the check fails, and then there is a message.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(d.id, L"oven");
    EXPECT_EQ(d.imageId, L"IMAGE_OVEN");
    EXPECT_EQ(d.posX, 12);
    EXPECT_EQ(d.posY, -4);
    EXPECT_EQ(d.scale, 1.5f);
    EXPECT_EQ(d.rotate, 30);
    EXPECT_EQ(d.layer, 7);
    // A failure here tells that at least one of the nine flags is false, but not which.
    EXPECT_TRUE(d.addToScene && d.doFinger && d.useTransform && d.useFloat && d.useSync && d.flip &&
                d.allowClick && d.allowDrag && d.allowOver);
    EXPECT_EQ(d.drawMode, 5);
    // Frames stay in their written order, unsorted, and the blank after the first comma does no
    // harm.
    EXPECT_EQ(d.frames, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(d.fps, 20);
    EXPECT_EQ(d.pause, 3);
    EXPECT_FALSE(d.pauseDraw);
    EXPECT_EQ(d.points, (std::deque<Point>{Point(10, 20), Point(30, 40)}));
    EXPECT_EQ(d.moveTime, 50);
    EXPECT_EQ(d.moveStep, 4);
    EXPECT_TRUE(d.spline && d.splineClosed);
    // The angle keyword is stored as a number: FLIP_XY gives 4 here, while FLIP_X gives 2 and an
    // unknown word 0 in the table below.
    EXPECT_EQ(d.splineAngle, 4);
    EXPECT_EQ(d.soundStart, L"SND_A");
    EXPECT_EQ(d.soundLoop, L"SND_B");
    EXPECT_EQ(d.soundEnd, L"SND_C");
    EXPECT_EQ(d.commandDoubleClick, L"dbl");
    EXPECT_EQ(d.commandClick, L"click(1)");
    EXPECT_EQ(d.commandEnter, L"show");
    EXPECT_EQ(d.commandLeave, L"hide");
}

TEST(SceneObjectDesc, ValuesTable) {
    struct Case {
        const char* xml;
        // Each row brings its own checks and looks just at the fields its XML is about; other
        // fields are not covered by that row.
        std::function<void(const SceneObjectDesc&)> check;
    } cases[] = {
        {R"xml(<Image id="a" image="b" x="5" xdec="7" y="3"/>)xml",
         [](const SceneObjectDesc& d) {
             // When both are given, xdec wins over x, whichever value is larger; y counts here
             // because the row has no ydec.
             EXPECT_EQ(d.posX, 7);
             EXPECT_EQ(d.posY, 3);
         }},
        {R"xml(<Image id="a" image="b" x="5"/>)xml", [](const SceneObjectDesc& d) { EXPECT_EQ(d.posX, 5); }},
        {R"xml(<Image id="a" image="b" x="0x10" flip="yes" allow_click="1"/>)xml",
         [](const SceneObjectDesc& d) {
             // The 0x prefix makes the number hexadecimal: 0x10 is 16.
             EXPECT_EQ(d.posX, 16);
             EXPECT_FALSE(d.flip); // only TRUE in any letter case is true
             EXPECT_FALSE(d.allowClick);
         }},
        {R"xml(<Image id="a" image="b"><Moving points="(10,20)(30,40)"/></Image>)xml",
         [](const SceneObjectDesc& d) { EXPECT_EQ(d.points.size(), 2u); }},
        {R"xml(<Image id="a" image="b"><Moving points="(10,20),(30,40)"/></Image>)xml",
         [](const SceneObjectDesc& d) { EXPECT_EQ(d.points.size(), 2u); }},
        {R"xml(<Image id="a" image="b"><Moving points="(10)(30,40)"/></Image>)xml",
         [](const SceneObjectDesc& d) { EXPECT_EQ(d.points, (std::deque<Point>{Point(30, 40)})); }},
        {R"xml(<Image id="a" image="b"><Moving points="(1,2,3) (-4 5)"/></Image>)xml",
         [](const SceneObjectDesc& d) {
             // Two numbers make a point, so the 3 is dropped, and a blank separates numbers as
             // well as a comma does.
             EXPECT_EQ(d.points, (std::deque<Point>{Point(1, 2), Point(-4, 5)}));
         }},
        {R"xml(<Image id="a" image="b"><Moving spline_angle="FLIP_X"/></Image>)xml",
         [](const SceneObjectDesc& d) { EXPECT_EQ(d.splineAngle, 2); }},
        {R"xml(<Image id="a" image="b"><Moving spline_angle="yes"/></Image>)xml",
         [](const SceneObjectDesc& d) { EXPECT_EQ(d.splineAngle, 0); }},
        {R"xml(<Image id="a" image="b"><Moving/></Image>)xml",
         [](const SceneObjectDesc& d) {
             // A Moving element without attributes is accepted and leaves the defaults in place.
             EXPECT_EQ(d.moveTime, 100);
             EXPECT_EQ(d.moveStep, 1);
             EXPECT_TRUE(d.points.empty());
         }},
        {R"xml(<Image id="a" image="b"><Timing fps="8"/></Image>)xml",
         [](const SceneObjectDesc& d) {
             // Giving one Timing attribute leaves the others at the values they have without the
             // element.
             EXPECT_EQ(d.fps, 8);
             EXPECT_EQ(d.pause, -1);
             EXPECT_TRUE(d.pauseDraw);
         }},
        {R"xml(<Image id="a" image="b"/>)xml",
         [](const SceneObjectDesc& d) {
             EXPECT_EQ(d.fps, 12);
             EXPECT_EQ(d.pause, -1);
             EXPECT_TRUE(d.pauseDraw);
             EXPECT_EQ(d.scale, 1.0f);
             EXPECT_EQ(d.drawMode, 1);
             EXPECT_TRUE(d.frames.empty());
         }},
        {R"xml(<Image id="a" image="b"><Sequence frames="2"/><Sequence frames="5"/></Image>)xml",
         [](const SceneObjectDesc& d) { EXPECT_EQ(d.frames, (std::vector<int>{2})); }},
    };
    for (const Case& c : cases) {
        // All rows share the same source lines, so the trace adds the XML text to a failure to
        // tell them apart.
        SCOPED_TRACE(c.xml);
        Parsed xml(c.xml);
        SceneObjectDesc d;
        // The problem list is left out, since a caller may do without the messages. ASSERT leaves
        // the test at once, so the rows after an unreadable one would not run.
        ASSERT_TRUE(ReadSceneObjectDesc(xml.Root(), d));
        c.check(d);
    }
}

TEST(SceneObjectDesc, BadInputIsSkippedOrNamedWithItsLine) {
    // A missing id or image makes the object unreadable. Rows with read set to true still give a
    // description, so a fault in a detail does not cost the whole object.
    struct Case {
        const char* xml;
        bool read;
        std::string problem; // a part of the message; empty: none expected
    } cases[] = {
        {R"xml(<Image image="b"/>)xml", false, "line 1: Image without \"id\" skipped"},
        {R"xml(<Image id="a"/>)xml", false, "Image \"a\" without \"image\" skipped"},
        {R"xml(<Image id="a" image="b"><Sprite/></Image>)xml", true, "unknown element <Sprite> ignored"},
        {R"xml(<Image id="a" image="b"><Timing/><Timing/></Image>)xml", true,
         "only the first <Timing> is read"},
        {R"xml(<Image id="a" image="b"><Sequence frames="0,-2"/></Image>)xml", true,
         "negative frame numbers"},
        {R"xml(<Image id="a" image="b"><Timing fps="-3"/></Image>)xml", true, "fps -3 is below 1"},
        {R"xml(<Image id="a" image="b"><Timing pause="-7"/></Image>)xml", true, "pause -7 is below -1"},
        {R"xml(<Image id="a" image="b"><Moving points="(1,1)(5,5)" step="-2" time="-10"/></Image>)xml", true,
         "step -2 is below 1"},
        {R"xml(<Image id="a" image="b"><Moving time="-10"/></Image>)xml", true, "negative time -10"},
        {R"xml(<Image id="a" image="b"><Moving points="(10)(30,40)"/></Image>)xml", true,
         "point \"10\" has one number"},
        {R"xml(<Image id="a" image="b"><Moving spline="true" points="(1,1)"/></Image>)xml", true,
         "a spline needs at least 2 points"},
        {R"xml(<Image id="a" image="b"><Moving spline_angle="sideways"/></Image>)xml", true,
         "spline_angle \"sideways\""},
        {R"xml(<Image id="a" image="b"><Moving spline_angle="false"/></Image>)xml", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Parsed xml(c.xml);
        SceneObjectDesc d;
        SceneDescProblems problems;
        EXPECT_EQ(ReadSceneObjectDesc(xml.Root(), d, &problems), c.read);
        // The word "false" is accepted for spline_angle without a message, unlike an unknown word
        // such as "sideways", so the list must stay empty there.
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty());
        } else {
            // Further messages are allowed: the row with step -2 and time -10 asks just for the
            // one about the step. The failure text tests for an empty list first, because a
            // failure can mean that no message came, and front() would then be undefined.
            EXPECT_TRUE(Mentions(problems, c.problem))
                << (problems.empty() ? "no problem" : problems.front());
        }
    }
    // A null element is answered with false, so a failed lookup can be passed on directly.
    SceneObjectDesc d;
    EXPECT_FALSE(ReadSceneObjectDesc(nullptr, d));
}

TEST(SceneObjectDesc, SectionsAndFiles) {
    // KIT_TEST_DATA_DIR has to be a string literal supplied by the build, because it is joined to
    // "/scene/" by literal concatenation.
    const std::string fixtures = KIT_TEST_DATA_DIR "/scene/";
    SceneDescProblems problems;
    std::vector<SceneObjectDesc> first =
        LoadSceneObjectDescFile(fixtures + "objects.xml", L"", false, &problems);
    EXPECT_EQ(Ids(first), (std::vector<std::wstring>{L"sign", L"fish"}));
    EXPECT_EQ(first[1].posX, 7);
    EXPECT_EQ(first[1].splineAngle, 1);
    // ASSERT is needed because the next check reads problems[0]. The single message carries file
    // name and line, so the skipped object can be found in the data.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("objects.xml:7: Image \"nameless\" without \"image\" skipped"),
              std::string::npos)
        << problems[0];

    // The first <Images> element alone gives two objects further down, so "bird" is found beyond
    // it.
    EXPECT_EQ(Ids(LoadSceneObjectDescFile(fixtures + "objects.xml", L"Images", true)),
              (std::vector<std::wstring>{L"sign", L"fish", L"bird"}));
    EXPECT_EQ(Ids(LoadSceneObjectDescFile(fixtures + "objects.xml", L"Props", true)),
              (std::vector<std::wstring>{L"crate"}));

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((fixtures + "objects.xml").c_str()));
    // Starts at -1 so that the 4 checked below must have been written by the call.
    int layer = -1;
    EXPECT_EQ(ReadSceneObjectDescList(document.RootElement()->FirstChildElement("Images"), &layer).size(),
              2u);
    EXPECT_EQ(layer, 4);
    EXPECT_TRUE(ReadSceneObjectDescList(nullptr, &layer).empty());
    // Emptied so that a message from the first load cannot satisfy the search below.
    problems.clear();
    // The root is not a section: its <Images> children are not object elements, so they are
    // reported and nothing is read. The call also passes null for the layer, which a caller may do
    // when it has no use for it.
    EXPECT_TRUE(ReadSceneObjectDescList(document.RootElement(), nullptr, &problems).empty());
    EXPECT_TRUE(Mentions(problems, "unknown element <Images> in <Scene> ignored"));

    // Both names end the same way, with no objects and one message that carries the file name, so
    // a caller handles an unreadable file and an absent one alike.
    for (const char* name : {"broken.xml", "missing.xml"}) {
        // Without this the message about the first file could still be in the list when the second
        // round counts.
        problems.clear();
        EXPECT_TRUE(LoadSceneObjectDescFile(fixtures + name, L"", true, &problems).empty()) << name;
        ASSERT_EQ(problems.size(), 1u) << name;
        EXPECT_NE(problems[0].find(std::string(name) + ": cannot be read as XML"), std::string::npos)
            << problems[0];
    }
}

} // namespace
} // namespace Kit
