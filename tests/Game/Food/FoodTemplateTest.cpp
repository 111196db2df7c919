/*
 * Checks how food templates are read from XML and how a food is composed from them out of bought
 * components. Layers are kept by id, and composing picks one bought candidate from each layer in
 * id order, or an empty component where there is none. Picks draw from a shared random channel, so
 * the tests set that channel first and check the number of draws as well as the result. The last
 * test covers the UTF-16 string order by itself.
 */
#include "Game/Food/FoodTemplate.h"

#include "FoodTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace FoodTest;

// The document is gone when this returns, so the template has to keep its own copy of what it
// read.
FoodTemplate TemplateFrom(const std::string& text) {
    TiXmlDocument document;
    EXPECT_TRUE(ParseText(text, document));
    FoodTemplate result;
    EXPECT_TRUE(result.LoadXml(document.RootElement()));
    return result;
}

// Writes an unnamed component as "-" and marks a cooked one with "*".
std::wstring Names(const FoodComponentList& list) {
    std::wstring out;
    for (const FoodComponent& c : list)
        out += (out.empty() ? L"" : L" ") + (c.name.empty() ? L"-" : c.name) + (c.cooked ? L"*" : L"");
    return out;
}

TEST(FoodTemplate, ReadsLayersByIdWithTheirComponents) {
    FoodTemplate pizza = TemplateFrom(R"(
        <Funghi cat="4" findBy="Mushroom" exchangeImageID="IMAGE_FUNGHI">
          <Layer id="2"><Mushroom/><!-- a note --><Mushroom cooked="TRUE"/></Layer>
          <Layer id="0"><Dough/></Layer>
          <Layer id="2"><Cheese cooked="true"/><Mushroom/></Layer>
          <Layer><Crust/></Layer>
        </Funghi>)");
    EXPECT_EQ(pizza.GetId(), L"Funghi");
    EXPECT_EQ(pizza.GetCat(), 4);
    EXPECT_EQ(pizza.GetFindBy(), L"Mushroom");
    EXPECT_EQ(pizza.GetExchangeImageId(), L"IMAGE_FUNGHI");
    ASSERT_EQ(pizza.GetLayers().size(), 2u);
    // The second layer 2 replaces the first; a layer without id is layer 0.
    EXPECT_EQ(Names(pizza.GetLayer(2)), L"Cheese* Mushroom");
    EXPECT_EQ(Names(pizza.GetLayer(0)), L"Crust");
    EXPECT_TRUE(pizza.GetLayer(7).empty());

    FoodTemplate copy;
    copy.CopyFrom(pizza);
    EXPECT_EQ(copy.GetLayers(), pizza.GetLayers());
    EXPECT_EQ(copy.GetFindBy(), L"Mushroom");
    // A failed load does not keep the old content: the copied layers are gone afterwards.
    EXPECT_FALSE(copy.LoadXml(nullptr));
    EXPECT_TRUE(copy.GetLayers().empty());
}

TEST(FoodTemplate, ComposesOneBoughtComponentPerLayerInLayerOrder) {
    const FoodTemplate pizza = TemplateFrom(R"(
        <P><Layer id="3"><Olive/><Basil/><Olive/><Olive cooked="true"/><Ham/></Layer>
           <Layer id="1"><Sauce/></Layer>
           <Layer id="-2"><Dough/></Layer></P>)");
    struct Case {
        std::deque<std::wstring> bought;
        double fraction; // of the range every draw gives
        const wchar_t* composed;
        int draws;
    } cases[] = {
        {{}, 0.0, L"- - -", 0},
        {{L"Dough", L"Sauce", L"Olive", L"Basil"}, 0.0, L"Dough Sauce Basil", 3},
        // Candidates sorted: Basil, Olive, Olive* (the repeated Olive counted once).
        {{L"Dough", L"Sauce", L"Olive", L"Basil"}, 0.9, L"Dough Sauce Olive*", 3},
        // Exact names only.
        {{L"dough", L"Ham", L"Olive", L"Olive"}, 0.5, L"- - Olive", 1},
    };
    // The values of a fresh channel after 0, 1, 2 and 3 draws.
    const uint32_t values[] = {10000, 20271, 45762, 21305};
    for (const Case& c : cases) {
        // The first composition only counts draws, through the channel's value; the second runs
        // with fixed draws to check the picks. A layer without candidates draws nothing. In the
        // last case 0.5 of Ham, Olive, Olive* is 1.5, so index 1 is taken.
        FreshTemplateChannel();
        pizza.ComposeFromBought(c.bought);
        EXPECT_EQ(TemplateChannelValue(), values[c.draws]) << c.composed;
        TemplateDrawsAt(c.fraction);
        EXPECT_EQ(Names(pizza.ComposeFromBought(c.bought)), c.composed);
    }
    // A fresh channel's first draw over two candidates: 20271 / 65536 x 2 = 0.62.
    FreshTemplateChannel();
    EXPECT_EQ(Names(pizza.ComposeFromBought({L"Ham", L"Olive"})), L"- - Ham");
}

TEST(FoodTemplate, PicksDrawOnceEvenFromOneComponent) {
    const FoodTemplate pizza = TemplateFrom(R"(<P><Layer id="0"><Dough/></Layer></P>)");
    FreshTemplateChannel();
    // A single candidate still uses up a draw, moving the channel from 10000 to 20271, so skipping
    // it would shift later picks.
    EXPECT_EQ(pizza.PickRandomInLayer(0).name, L"Dough");
    EXPECT_EQ(TemplateChannelValue(), 20271u);
    EXPECT_EQ(pizza.PickRandomInLayer(5), FoodComponent());
    EXPECT_EQ(FoodTemplate::PickRandom({}), FoodComponent());
    EXPECT_EQ(TemplateChannelValue(), 20271u); // nothing to pick from: no draw
}

TEST(Utf16Order, SortsAsUtf16CodeUnits) {
    EXPECT_TRUE(Utf16Less(L"Basil", L"Olive"));
    EXPECT_TRUE(Utf16Less(L"Ol", L"Olive"));
    EXPECT_TRUE(Utf16Less(L"Zed", L"basil"));
    // U+1F355 is written D83C DF55: after U+D7FF, before U+E000.
    EXPECT_TRUE(Utf16Less(L"\uD7FF", L"\U0001F355"));
    // Where wchar_t has 32 bits, a plain comparison would put U+1F355 after U+E000; by code units
    // its leading D83C comes first.
    EXPECT_TRUE(Utf16Less(L"\U0001F355", L"\uE000"));
    // Both start with D83C, so the second units DF54 and DF55 decide.
    EXPECT_TRUE(Utf16Less(L"\U0001F354", L"\U0001F355"));
    EXPECT_FALSE(Utf16Less(L"\uE000", L"\U0001F355"));
}

} // namespace
} // namespace Kit
