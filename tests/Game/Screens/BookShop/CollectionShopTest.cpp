// The collection shop on a small boutique (tests/fixtures/bookshop): its
// collections read in id order with their shop prices, the free one owned as
// the shop opens, one past the last owned on sale, bought with the cash in whole
// coins, and the trophy for owning them all.
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/BookShop/ShopBooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Kit;
using namespace Kit::BookShopRules;

namespace {

// Two steps are tested here: reading a collections file into entries, and selling those entries
// through a book. The loader gives each entry a page (key, price, opened flag) and the collection
// itself, and what it cannot accept is absent from the list. The sale feeds those pages to a
// CollectionBook in a fixed order: visit ledger, save, offer, page section, opening page, then
// commands. The book trades on its ledger while the player holds the saved result, so the checks
// read both.
constexpr int kBoutique = 2;

std::wstring Fixture() {
    return WidenString(std::string(KIT_TEST_DATA_DIR) + "/bookshop/Collections.xml");
}

// Answering true tells the book that its dialog is up, so a purchase can go on to the
// confirmation.
class SilentHost : public BookShop::Host {
public:
    bool ShowDialog(const std::wstring&) override { return true; }
    void HideDialog(const std::wstring&) override {}
};

TEST(CollectionShop, ReadsTheBoutiquesCollectionsInIdOrderWithTheirShopPrices) {
    const std::vector<CollectionShopScreen::Entry> entries = CollectionShopScreen::LoadCollections(Fixture());
    struct Expected {
        const wchar_t* key;
        float price;
        bool opened;
        size_t clothes;
    };
    // Snow replaced Winter, whose id it has.
    const Expected expected[] = {{L"Spring", 0, true, 2},
                                 {L"Summer", 60, false, 0},
                                 {L"Autumn", 100, false, 1},
                                 {L"Snow", 200, false, 0}};
    // This has to stop the test on failure, because the loop indexes expected by the size of
    // entries.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].page.key, expected[i].key);
        EXPECT_EQ(entries[i].page.price, expected[i].price);
        EXPECT_EQ(entries[i].page.opened, expected[i].opened);
        ASSERT_TRUE(entries[i].collection);
        EXPECT_EQ(entries[i].collection->GetName(), expected[i].key);
        EXPECT_EQ(entries[i].collection->GetClothes().size(), expected[i].clothes);
    }
    // A file that cannot be opened gives an empty list, the same result as a shop without
    // collections.
    EXPECT_TRUE(CollectionShopScreen::LoadCollections(L"no/such/Collections.xml").empty());
}

TEST(CollectionShop, ACollectionOfANegativeOrAbsurdPriceIsLeftOutWithALineNamingTheFile) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("collection_prices_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "Collections.xml").string(), log = (folder / "debug.log").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // loader below finds the whole file.
    std::ofstream(file)
        << R"(<Collections><Spring id="1" shopPrice="0"/><Summer id="2" shopPrice="-60"/>)"
           R"(<Autumn id="3" shopPrice="1e30"/><Winter id="4" shopPrice="200"/></Collections>)";
    ASSERT_TRUE(SetDebugLogFile(log));
    const std::vector<CollectionShopScreen::Entry> entries =
        CollectionShopScreen::LoadCollections(WidenString(file));
    SetDebugLogFile("");
    std::ifstream in(log);
    // The log is copied into memory because its folder is deleted before the checks run.
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove_all(folder);

    std::vector<std::wstring> keys;
    for (const auto& entry : entries)
        keys.push_back(entry.page.key);
    // A price of 0 is valid and keeps Spring in; only -60 and 1e30 drop their collections, and the
    // entries after a dropped one are still read.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Spring", L"Winter"}));
    for (const char* key : {"Summer", "Autumn"})
        EXPECT_NE(said.find(file + ": the collection " + key + " is left out: its shopPrice"),
                  std::string::npos)
            << key << " in\n"
            << said;
}

TEST(CollectionShop, SellsOneCollectionPastTheLastOwnedForWholeCoinsUntilAllAreOwned) {
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players}; // no locations: no day brings pieces of its own
    players.CreatePlayer(L"Ann");
    players.SetCurrentLocationId(kBoutique);
    players.SetCurrentSublevelId(1);
    players.BeginSublevelRecord(0);
    // The money is set before OpenVisit, as the ledger takes its starting cash from it.
    players.SetLocationMoney(59.9f);
    SilentHost host;
    CollectionBook shop(host, players);
    // Only this key gives 5, so the {5} at the end shows which trophy text was looked up.
    shop.trophyId = [](const std::wstring& key) {
        return key == L"FASHIONSHOPSCREEN_ALL_ITEMS_PURCHASED" ? 5 : 0;
    };
    shop.SetLedger(OpenVisit(players, levels, kBoutique, 1));
    shop.SaveToPlayer();

    std::vector<CollectionPage> list;
    std::vector<RecipePageRef> pages;
    // Both lists grow together, so page i of the book shows collection i of the offer.
    for (const CollectionShopScreen::Entry& entry : CollectionShopScreen::LoadCollections(Fixture())) {
        list.push_back(entry.page);
        pages.push_back(std::make_shared<RecipePage>());
        pages.back()->SetName(entry.page.key);
    }
    shop.Prepare(list, kBoutique, 1);
    shop.SetFirstSection(pages);
    shop.OpenAt(shop.OpeningPage());
    EXPECT_EQ(players.GetCollections(), std::vector<std::wstring>{L"Spring"}) << "the free one";
    // Spring is owned and Summer is the first one that is not, hence two open pages.
    EXPECT_EQ(shop.UnlockedPageCount(), 2);
    ASSERT_EQ(shop.CurrentItem(), L"Summer");

    const auto buyHere = [&] {
        shop.HandleCommand(L"buy_item", {});
        shop.HandleCommand(L"confirm_buy", {});
    };
    // 59.9 is 59 whole coins: not enough for 60, even when confirmed.
    buyHere();
    EXPECT_EQ(players.GetCollections().size(), 1u);
    // The refused purchase leaves the fraction alone: whole coins count for the comparison, but
    // the cash is not rounded.
    EXPECT_FLOAT_EQ(shop.GetLedger().cash, 59.9f);

    shop.GetLedger().cash = 400.0f;
    buyHere();
    EXPECT_FLOAT_EQ(shop.GetLedger().cash, 340.0f);
    EXPECT_EQ(shop.UnlockedPageCount(), 3) << "Autumn opens";
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kBoutique), 340.0f) << "the visit is saved after the trade";

    // Autumn must come first, as owning it is what opens Snow. The cash goes 340 - 100 = 240, then
    // 240 - 200 = 40. The trophy set is still empty before each purchase, so it is the last one
    // that fills it.
    for (int page : {2, 3}) {
        shop.OpenAt(page);
        EXPECT_TRUE(shop.CollectTrophies().empty());
        buyHere();
    }
    EXPECT_EQ(players.GetCollections().size(), 4u);
    EXPECT_FLOAT_EQ(shop.GetLedger().cash, 40.0f);
    EXPECT_EQ(shop.CollectTrophies(), std::set<int>{5});
}

} // namespace
