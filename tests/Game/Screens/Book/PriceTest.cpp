// Price papers: loading, the state's range, fading in and out (also with no fade
// time at all), copies that retire themselves; the price box's three states and
// its texts formatted safely from data.
#include "Game/Screens/Book/ItemPrice.h"
#include "Game/Screens/Book/PriceBox.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

using namespace Kit;

namespace {

// Stands in for the shop that gets papers back: it keeps their addresses in the order they arrive,
// so a test can check which paper came back, when and how many times. The pointers are only
// compared, never followed or freed.
class PricedShop : public ItemPriceOwner {
public:
    void RetireItemPrice(ItemPrice* price) override { retired.push_back(price); }
    std::vector<ItemPrice*> retired;
};

// A null appearTime leaves the attribute out, so the paper falls back on the loader's own fade
// time.
std::string PaperXml(const char* appearTime) {
    std::string paper = appearTime
                            ? std::string("<Paper imageID=\"ID_PAPER\" appearTime=\"") + appearTime + "\"/>"
                            : std::string("<Paper imageID=\"ID_PAPER\"/>");
    return R"(<ItemPrice x="10" y="20"><RecipeTemplate>$%d</RecipeTemplate>
        <Colors><AllowedColor red="10"/><BoughtColor red="1" green="2" blue="3" alpha="4"/></Colors>
        <TextAttributes x="3" y="4" font="F" boughtText="Yours" boughtTextFont="G"/>)" +
           paper + "</ItemPrice>";
}

// The document dies on return, so what the tests read later must be the paper's own. The shop is
// held by reference and has to outlive the paper.
ItemPrice Loaded(PricedShop& shop, const char* appearTime = nullptr) {
    TiXmlDocument document;
    document.Parse(PaperXml(appearTime).c_str());
    ItemPrice paper(shop);
    EXPECT_TRUE(paper.LoadFromXml(document.RootElement()));
    return paper;
}

// Ticks until the fade stops; -1 when it runs past the limit.
int TicksToEnd(ItemPrice& paper, int limit = 200) {
    // The update comes before the check, so 1 is the smallest answer, even for a timer that had
    // already stopped.
    for (int tick = 1; tick <= limit; ++tick) {
        paper.Update();
        if (!paper.GetFadeTimer().IsRunning())
            return tick;
    }
    return -1;
}

} // namespace

TEST(ItemPriceTest, LoadsEveryPartOrNothing) {
    PricedShop shop;
    ItemPrice paper = Loaded(shop);
    EXPECT_EQ(paper.GetPosition(), Point(10, 20));
    EXPECT_EQ(paper.GetTemplateId(), L"$%d");
    EXPECT_EQ(paper.GetBoughtText(), L"Yours");
    // The XML gave no appearTime, so half a second is the default.
    EXPECT_FLOAT_EQ(paper.GetFadeTimer().GetDuration(), 0.5f);
    // A colour element with only red gives black's other channels; a missing one stays black.
    EXPECT_EQ(paper.GetColor(0), Color(10, 0, 0, 255));
    EXPECT_EQ(paper.GetColor(1), Color(0, 0, 0, 255));
    EXPECT_EQ(paper.GetColor(2), Color(1, 2, 3, 4));
    EXPECT_EQ(paper.GetState(), ItemPrice::Unset);

    // Each round spoils one opening tag, turning "<Paper " into "<XPaper ", so that part is no
    // longer found under its name.
    for (const char* missing : {"<RecipeTemplate>", "<Colors>", "<TextAttributes ", "<Paper "}) {
        std::string xml = PaperXml(nullptr);
        xml.replace(xml.find(missing), 1, "<X");
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ItemPrice other(shop);
        EXPECT_FALSE(other.LoadFromXml(document.RootElement())) << missing;
        // The template stands before the paper in the XML, yet it must stay empty when only the
        // paper is missing: nothing may be kept until all parts are found.
        EXPECT_EQ(other.GetTemplateId(), L"") << missing;
    }

    // Out-of-range states are clamped to 0..2 and not refused: -4 gives 0 and 9 gives 2.
    struct Case {
        int in, out;
    } const states[] = {{-4, 0}, {0, 0}, {1, 1}, {2, 2}, {9, 2}};
    for (const Case& c : states)
        EXPECT_EQ(paper.SetState(c.in), c.out);
}

TEST(ItemPriceTest, FadesInAndOutTickByTick) {
    PricedShop shop;
    ItemPrice standard = Loaded(shop);
    standard.Show();
    EXPECT_EQ(standard.GetAlpha(), 0);
    // The count is exact: 51 here against 25 for half the time, so a change to the step or to the
    // end check shows up.
    EXPECT_EQ(TicksToEnd(standard), 51);
    EXPECT_EQ(standard.GetAlpha(), 255);
    EXPECT_TRUE(shop.retired.empty()); // a fade-in hands nothing back
    standard.Hide();
    EXPECT_EQ(TicksToEnd(standard), 51);
    EXPECT_EQ(standard.GetAlpha(), 0);
    EXPECT_EQ(shop.retired, std::vector<ItemPrice*>{&standard});

    // 0.25 s: full strength after 25 ticks; hidden after 10 it jumps to full
    // strength and fades out over 25.
    shop.retired.clear();
    ItemPrice quick = Loaded(shop, "0.25");
    quick.Show();
    EXPECT_EQ(TicksToEnd(quick), 25);
    // A second Show after a finished fade starts again from the beginning, which is why ten ticks
    // later the alpha is below 255.
    quick.Show();
    for (int i = 0; i < 10; ++i)
        quick.Update();
    EXPECT_LT(quick.GetAlpha(), 255);
    quick.Hide();
    EXPECT_EQ(quick.GetAlpha(), 255);
    EXPECT_EQ(TicksToEnd(quick), 25);
    EXPECT_EQ(shop.retired.size(), 1u);
}

TEST(ItemPriceTest, AFadeOfNoTimeShowsAtFullStrengthAndEndsAtOnce) {
    PricedShop shop;
    for (const char* time : {"0", "-1"}) {
        shop.retired.clear();
        ItemPrice paper = Loaded(shop, time);
        paper.Show();
        // Checked before any update: with no time to fade over, Show itself must set full
        // strength.
        EXPECT_EQ(paper.GetAlpha(), 255) << time;
        EXPECT_EQ(TicksToEnd(paper), 1) << time;
        EXPECT_EQ(paper.GetAlpha(), 255) << time;
        paper.Hide();
        EXPECT_EQ(TicksToEnd(paper), 1) << time;
        // Even without a fade the paper is handed back, and just once.
        EXPECT_EQ(shop.retired.size(), 1u) << time;
    }
}

TEST(ItemPriceTest, CopiesRetireThemselvesEachOnce) {
    PricedShop shop;
    ItemPrice prototype = Loaded(shop);
    prototype.Show();
    // Both ways of copying are covered, construction and assignment, each from a paper in the
    // middle of its fade-in.
    ItemPrice first(prototype), second(shop);
    second = prototype;
    first.Hide();
    second.Hide();
    // Sixty ticks outlast the 51 of a default fade, so the spare ones would reveal a copy that
    // retires twice. Updating first before second fixes the order expected below.
    for (int tick = 0; tick < 60; ++tick) {
        first.Update();
        second.Update();
    }
    EXPECT_EQ(shop.retired, (std::vector<ItemPrice*>{&first, &second}));
    EXPECT_TRUE(prototype.GetFadeTimer().IsRunning()); // the prototype still fades in
}

TEST(ItemPriceTest, ThePriceTextTakesOneNumberAndNothingElseFromData) {
    PricedShop shop;
    ItemPrice paper = Loaded(shop);
    paper.SetPrice(42);
    EXPECT_EQ(paper.GetPriceText(), L"$42");
}

TEST(PriceBoxTest, ShowsBoughtLockedOrThePriceFormattedSafely) {
    TiXmlDocument document;
    document.Parse(R"(<Book><PriceBox x="5" y="6"><PriceColor red="1"/><PriceText>Price: %.2f</PriceText>
        <LockedText>%s%n too dear</LockedText><BoughtText>Bought</BoughtText></PriceBox></Book>)");
    PriceBox box;
    EXPECT_FALSE(box.LoadFromXml(nullptr));
    // The box is looked up beneath the root element, and the checks below mean nothing without its
    // texts, hence the assert.
    ASSERT_TRUE(box.LoadFromXml(document.RootElement()));
    struct Case {
        float price;
        bool bought, locked;
        const wchar_t* text;
    } const cases[] = {
        {12.5f, false, false, L"Price: 12.5"},  // money by the game's one rule
        {12.5f, false, true, L"%s%n too dear"}, // not a format of one number: shown as it is
        {12.5f, true, true, L"Bought"},         // bought wins over locked
    };
    // One box serves all the cases, so each SetState must replace what the last one left.
    for (const Case& c : cases) {
        box.SetState(c.price, c.bought, c.locked);
        // The data's "%.2f" does not decide the decimals: 12.5 comes out as "12.5", not "12.50".
        EXPECT_EQ(box.GetShownText(), c.text);
        EXPECT_EQ(box.IsBought(), c.bought);
        // Bought takes precedence in the text alone; in the last case the locked flag still reads
        // true.
        EXPECT_EQ(box.IsLocked(), c.locked);
    }
}
