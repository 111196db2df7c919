// Reading the product folder's three files and looking their records up.

#include "BakeryTestSupport.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using CakeTest::LoadText;

// Feeds small XML texts to three product tables and reads the records back through their lookups.
// Each table is reached through Instance(), so a helper fills the same object that the checks then
// query, and a table keeps its contents until the next load. The tests on components and
// configurations therefore load first and compare afterwards, and a second load in the same test
// replaces what the first one stored.
class BakeryDataTest : public ::testing::Test {
protected:
    // Each id gets its own sheet, so comparing image pointers later tells IMG_1 from IMG_2. An id
    // outside these three, such as NOPE in the cases below, has no picture.
    void SetUp() override {
        for (const char* id : {"IMG_1", "IMG_2", "IMG_3"})
            images.images[id] = SceneTest::MakeSolidSheet(1, 1, 4, 4);
    }

    SessionTest::OwnSession session;

    // Wraps the records in the root element and passes on the result of Load. False does not mean
    // an empty table: records read before the failing one stay, so callers check Stored() as well.
    static bool Components(const std::string& children, const ComponentFilter& filter = ComponentFilter()) {
        return LoadText(
            "<BakeryComponents>" + children + "</BakeryComponents>",
            [&](const TiXmlElement* root) { return BakeryProductComponents::Instance().Load(root, filter); });
    }
    static bool Configs(const std::string& children) {
        return LoadText("<BakeryConfigs>" + children + "</BakeryConfigs>", [](const TiXmlElement* root) {
            return BakeryProductConfiguration::Instance().Load(root);
        });
    }
    // "type:name" of the stored components in key order.
    static std::string Stored() {
        // Both levels are walked in key order, so the text shows neither the order of the records
        // in the file nor their original case: Vanilla followed by choco comes out as "cake:choco
        // cake:vanilla".
        std::string out;
        for (const auto& type : BakeryProductComponents::Instance().GetComponents())
            for (const auto& name : type.second)
                out += (out.empty() ? "" : " ") + NarrowString(type.first) + ":" + NarrowString(name.first);
        return out;
    }
    // "a;b;": the ids in key order, each ended by a semicolon (an empty id shows).
    static std::string ConfigIds() {
        // The semicolon ends each id instead of joining them, so an empty table gives "" while a
        // single empty id gives ";".
        std::string out;
        for (const auto& entry : BakeryProductConfiguration::Instance().GetConfigurations())
            out += NarrowString(entry.first) + ";";
        return out;
    }

    SceneTest::MapSceneImages images;
};

// Two kinds of bad record are told apart. A missing name, price or Images element ends the reading
// with false and leaves later records unread. A component whose pictures are all unknown is just
// dropped, and the load still succeeds; one known picture is enough to keep it.
TEST_F(BakeryDataTest, ComponentsReadUntilARecordLacksWhatItNeeds) {
    struct {
        const char* name;
        std::string children;
        bool result;
        const char* stored;
    } cases[] = {
        {"two components, keys lower-cased",
         R"(<Cake name="Vanilla" price="3"><Images><Base id="IMG_1"/></Images></Cake>
           <CAKE name="choco" price="0x10"><Images><Base id="IMG_2"/></Images></CAKE>)",
         true, "cake:choco cake:vanilla"},
        // Mended: a comment is not a record, the reading goes on past it.
        {"comment between records", R"(<Cake name="a" price="1"><Images><Base id="IMG_1"/></Images></Cake>
           <!-- the frostings --><Frosting name="b" price="1"><Images><Top id="IMG_2"/></Images></Frosting>)",
         true, "cake:a frosting:b"},
        {"missing name stops", R"(<Cake name="a" price="1"><Images><Base id="IMG_1"/></Images></Cake>
           <Cake price="1"><Images><Base id="IMG_1"/></Images></Cake>
           <Cake name="c" price="1"><Images><Base id="IMG_1"/></Images></Cake>)",
         false, "cake:a"},
        {"empty name stops", R"(<Cake name="" price="1"><Images><Base id="IMG_1"/></Images></Cake>)", false,
         ""},
        {"missing price stops", R"(<Cake name="a"><Images><Base id="IMG_1"/></Images></Cake>)", false, ""},
        {"missing Images stops",
         R"(<Cake name="a" price="1"/><Cake name="b" price="1"><Images><Base id="IMG_1"/></Images></Cake>)",
         false, ""},
        {"unknown pictures drop the component only",
         R"(<Cake name="a" price="1"><Images><Base id="NOPE"/><Top/></Images></Cake>
           <Cake name="b" price="1"><Images><Base id="IMG_1"/><Top id="NOPE"/></Images></Cake>)",
         true, "cake:b"},
        {"the later of two wins", R"(<Cake name="a" price="1"><Images><Base id="IMG_1"/></Images></Cake>
           <Cake name="A" price="7"><Images><Base id="IMG_2"/></Images></Cake>)",
         true, "cake:a"},
    };
    // Every case starts from what its own load stores, so the expected text lists only that case's
    // records.
    for (const auto& c : cases) {
        EXPECT_EQ(Components(c.children), c.result) << c.name;
        EXPECT_EQ(Stored(), c.stored) << c.name;
    }
    // These checks read the table left by the last case, so that case must stay last. Its names
    // "a" and "A" share the key "a", and the second record replaces the first whole: price 7
    // instead of 1, IMG_2 instead of IMG_1.
    EXPECT_EQ(BakeryProductComponents::Instance().GetComponentPrice(L"cake", L"a"), 7);
    // Type, name and picture key are all matched without regard to case.
    EXPECT_EQ(BakeryProductComponents::Instance().GetComponentImage(L"Cake", L"A", L"BASE"),
              images.images["IMG_2"]);
}

TEST_F(BakeryDataTest, AFilterKeepsOnlyTheListedComponents) {
    ComponentFilter filter;
    // The filter is written in lower case and still lets "B" through, as names are compared after
    // lower-casing. A type with no entry is dropped entirely, so the frosting named "b" goes too.
    filter[L"cake"] = {L"b"};
    EXPECT_TRUE(Components(R"(<Cake name="A" price="1"><Images><Base id="IMG_1"/></Images></Cake>
        <Cake name="B" price="1"><Images><Base id="IMG_1"/></Images></Cake>
        <Frosting name="b" price="1"><Images><Base id="IMG_1"/></Images></Frosting>
        <Frosting name="c" price="1"/>)",
                           filter));
    // The filtered-out frosting without Images is skipped before it is looked at.
    EXPECT_EQ(Stored(), "cake:b");
}

TEST_F(BakeryDataTest, ComponentLookups) {
    ASSERT_TRUE(
        Components(R"(<Cake name="a" price="3"><Images><Top id="IMG_1"/><Base id="IMG_2"/></Images></Cake>
        <Cake name="b" price="5"><Images><Base id="IMG_3"/></Images></Cake>)"));
    BakeryProductComponents& table = BakeryProductComponents::Instance();

    // An empty name asks for some component of the type, and the call writes the chosen one back.
    // Either stored name is a correct answer.
    std::wstring name;
    ASSERT_TRUE(table.GetComponent(L"CAKE", name));
    EXPECT_TRUE(name == L"a" || name == L"b") << NarrowString(name);
    // FindComponent also accepts an empty name, but leaves it empty where GetComponent fills it
    // in.
    std::wstring empty;
    EXPECT_TRUE(table.FindComponent(L"cake", empty));
    EXPECT_TRUE(empty.empty());
    // An empty name matches if the type has at least one component; an empty type matches nothing.
    EXPECT_TRUE(table.HasComponent({L"Cake", L""}));
    EXPECT_FALSE(table.HasComponent({L"Frosting", L""}));
    EXPECT_FALSE(table.HasComponent({L"", L"a"}));
    EXPECT_FALSE(table.HasComponent({L"cake", L"c"}));

    EXPECT_EQ(table.GetComponentPrice(L"Cake", L"B"), 5);
    // For prices an empty name is no wildcard: it gives -1, like an unknown name or an empty type.
    EXPECT_EQ(table.GetComponentPrice(L"cake", L""), -1);
    EXPECT_EQ(table.GetComponentPrice(L"", L"a"), -1);
    EXPECT_EQ(table.GetComponentPrice(L"cake", L"c"), -1);

    // An empty key gives the first picture in key order ("base" before "top").
    EXPECT_EQ(table.GetComponentImage(L"cake", L"a", L""), images.images["IMG_2"]);
    EXPECT_EQ(table.GetComponentImage(L"cake", L"a", L"Top"), images.images["IMG_1"]);
    // A key that is given but not found yields no picture, with no fallback to the component's
    // other ones.
    EXPECT_FALSE(table.GetComponentImage(L"cake", L"b", L"top"));
    EXPECT_FALSE(table.GetComponentImage(L"cake", L"c", L""));
    const std::wstring random = table.RandomComponentName(L"cake");
    EXPECT_TRUE(random == L"a" || random == L"b");
    // A type without components gives an empty name.
    EXPECT_TRUE(table.RandomComponentName(L"frosting").empty());
}

TEST_F(BakeryDataTest, ConfigurationsAndTheirLayersAndRules) {
    ASSERT_TRUE(Configs(
        R"(<Cake id="b" width="10" height="7" scale="0.5" rotate="3" relative_pos="TRUE" relative_start="4, -2">
          <ImagesOrder><!-- back to front --><Object type="Cake" image="Base" xdec="1" ydec="2" scale="2.0" rotate="90"/>
            <Object/><Layer type="Frosting"/></ImagesOrder>
          <TypesOrder fixed="true"><Cake order="0"/><Frosting order="-1"/><Candle/><Topping order="0x2"/></TypesOrder>
          <AddCountOrder><Candle count="1" indexes="2, 3"/><Candle indexes="1"/><Candle count="2" indexes=""/>
            <Candle count="1" indexes="4"/></AddCountOrder></Cake>
        <Tray id="a" width="1" height="1"><ImagesOrder><Object type="x"/></ImagesOrder></Tray>
        <Box id="c" width="1" height="1"/>)"));
    EXPECT_EQ(ConfigIds(), "a;b;"); // c has no layers
    const ProductConfiguration cake = BakeryProductConfiguration::Instance().GetConfiguration(L"b");
    // The type keeps the case of the element name, while the keys of typesOrder and addCountOrder
    // below are lower-cased.
    EXPECT_EQ(cake.type, L"Cake");
    EXPECT_EQ(cake.width, 10);
    EXPECT_EQ(cake.height, 7);
    EXPECT_EQ(cake.scale, 0.5f);
    EXPECT_EQ(cake.rotate, 3);
    EXPECT_TRUE(cake.relativePos);
    EXPECT_EQ(cake.relativeStartX, 4);
    EXPECT_EQ(cake.relativeStartY, -2);
    // The comment inside ImagesOrder is not counted. The Layer element is, since after the first
    // Object the element name no longer matters: Object, Object, Layer make three.
    ASSERT_EQ(cake.layers.size(), 3u); // every element after the first Object
    EXPECT_EQ(cake.layers[0].type, L"Cake");
    EXPECT_EQ(cake.layers[0].image, L"Base");
    EXPECT_EQ(cake.layers[0].xdec, 1);
    EXPECT_EQ(cake.layers[0].ydec, 2);
    EXPECT_EQ(cake.layers[0].scale, 2.0f);
    EXPECT_EQ(cake.layers[0].rotate, 90);
    // A layer without attributes is kept, with an empty type and a scale of 1.
    EXPECT_TRUE(cake.layers[1].type.empty());
    EXPECT_EQ(cake.layers[1].scale, 1.0f);
    EXPECT_EQ(cake.layers[2].type, L"Frosting");
    EXPECT_TRUE(cake.fixedOrder);
    // Frosting with order -1 and Candle without an order are both left out, and "0x2" is read as
    // hexadecimal.
    EXPECT_EQ(cake.typesOrder, (std::map<std::wstring, int, Utf16Order>{{L"cake", 0}, {L"topping", 2}}));
    ASSERT_EQ(cake.addCountOrder.count(L"candle"), 1u);
    // Four Candle records leave two entries. The missing count is stored under -1, the empty index
    // list for count 2 adds nothing, and the second record for count 1 replaces {2, 3} with {4}.
    EXPECT_EQ(cake.addCountOrder.at(L"candle"), (std::map<int, std::vector<int>>{{-1, {1}}, {1, {4}}}));

    const BakeryProductConfiguration& table = BakeryProductConfiguration::Instance();
    EXPECT_EQ(table.GetConfiguration(L"").id, L"a"); // the first in key order
    // Ids are matched by exact case, so "B" does not find "b" and a default configuration comes
    // back.
    const ProductConfiguration missing = table.GetConfiguration(L"B");
    EXPECT_TRUE(missing.id.empty());
    EXPECT_TRUE(missing.layers.empty());
    EXPECT_EQ(missing.scale, 1.0f);
}

TEST_F(BakeryDataTest, ConfigurationsStopAtAMissingRequiredPart) {
    const std::string good =
        R"(<Cake id="a" width="1" height="1"><ImagesOrder><Object type="x"/></ImagesOrder></Cake>)";
    struct {
        const char* name;
        std::string bad;
    } cases[] = {
        {"no id", R"(<Cake width="1" height="1"><ImagesOrder><Object/></ImagesOrder></Cake>)"},
        {"no width", R"(<Cake id="b" height="1"><ImagesOrder><Object/></ImagesOrder></Cake>)"},
        {"no height", R"(<Cake id="b" width="1"><ImagesOrder><Object/></ImagesOrder></Cake>)"},
        {"ImagesOrder without Object",
         R"(<Cake id="b" width="1" height="1"><ImagesOrder><Layer/></ImagesOrder></Cake>)"},
    };
    // The bad record sits between two good ones: "a" must survive and "z" must never be read. An
    // ImagesOrder without an Object stops the load, whereas the Box above, with no ImagesOrder at
    // all, was merely skipped.
    for (const auto& c : cases) {
        EXPECT_FALSE(
            Configs(good + c.bad +
                    R"(<Cake id="z" width="1" height="1"><ImagesOrder><Object/></ImagesOrder></Cake>)"))
            << c.name;
        EXPECT_EQ(ConfigIds(), "a;") << c.name;
    }
    // An empty id is an id.
    EXPECT_TRUE(
        Configs(R"(<Cake id="" width="1" height="1"><ImagesOrder><Object/></ImagesOrder></Cake>)" + good));
    // The empty id sorts before "a", and the record after it is still read.
    EXPECT_EQ(ConfigIds(), ";a;");
}

TEST_F(BakeryDataTest, TemplatesByExactIdAndByComponentNameInAnyCase) {
    BakeryProductTemplateLoader& loader = BakeryProductTemplateLoader::Instance();
    auto load = [&](const std::string& text) {
        return LoadText(text, [&](const TiXmlElement* root) { return loader.Load(root); });
    };
    ASSERT_TRUE(
        load(R"(<BakeryTemplates default="Pink"><Pink id="Pink" definition="Round"><Cake name="Vanilla"/>
        <!-- iced --><Frosting name="pink"/><Candle/></Pink><B id="Berry"><Cake name="BERRY"/></B>
        <A id="Apple"><Frosting name="Pink"/></A></BakeryTemplates>)"));
    EXPECT_EQ(loader.GetDefaultTemplate(), L"Pink");
    const BakeryTemplate* pink = loader.FindTemplate(L"Pink");
    ASSERT_TRUE(pink);
    EXPECT_EQ(pink->definition, L"Round");
    // The comment is passed over, and the Candle without a name still counts, as a pair with an
    // empty name.
    ASSERT_EQ(pink->components.size(), 3u);
    // Template components keep the case of the file, unlike the keys of the component table.
    EXPECT_EQ(pink->components[0], (ComponentPair{L"Cake", L"Vanilla"}));
    EXPECT_EQ(pink->components[2], (ComponentPair{L"Candle", L""}));
    EXPECT_FALSE(loader.FindTemplate(L"pink"));
    EXPECT_TRUE(loader.FindTemplate(L"Berry")->definition.empty());
    // Apple before Pink in id order; only names are compared.
    EXPECT_EQ(loader.FindTemplateByComponent(L"PINK")->id, L"Apple");
    EXPECT_EQ(loader.FindTemplateByComponent(L"berry")->id, L"Berry");
    // "Frosting" is a component type here and no component bears it as a name, so nothing is
    // found.
    EXPECT_FALSE(loader.FindTemplateByComponent(L"Frosting"));

    // A template without an id ends the reading; a wrong root changes nothing.
    EXPECT_FALSE(load(R"(<BakeryTemplates><A id="One"/><B/><C id="Three"/></BakeryTemplates>)"));
    // The new load has replaced the three earlier templates. Only One remains: the record without
    // an id stopped the reading before Three.
    EXPECT_EQ(loader.GetTemplates().size(), 1u);
    EXPECT_FALSE(load(R"(<Templates><A id="Two"/></Templates>)"));
    // One is still there, so a refused root leaves the earlier templates in place.
    EXPECT_TRUE(loader.FindTemplate(L"One"));
}

} // namespace
} // namespace Kit
