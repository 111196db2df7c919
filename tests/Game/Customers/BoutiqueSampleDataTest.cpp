// The boutique's sample collections and prices: one collection is open from the
// first day at price 0 (the first day's stock), the others are sold in the
// collection shop, and every clothe has a price of its own.

#include "Game/Customers/CustomerLibrary.h"
#include "Game/Food/Clothe.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>

namespace Kit {
namespace {

// Serves as the global price host for as long as it lives. Being a local of the test, it is
// withdrawn even when an ASSERT leaves the test early.
class SamplePrices : public FashionShopHost {
public:
    SamplePrices() {
        TiXmlDocument document;
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and can't
        // be used in a constructor.
        EXPECT_TRUE(document.LoadFile(KIT_SOURCE_DIR "/Data/Resources/Screens/FashionShop/Prices.xml"));
        ReadPriceTable(document, prices);
        SetFashionShopHost(this);
    }
    ~SamplePrices() override { SetFashionShopHost(nullptr); }
    float GetClothePrice(const std::wstring& name) const override {
        const auto found = prices.find(name);
        // -1 marks a name without a price, which keeps it apart from a real price of 0.
        return found == prices.end() ? -1.0f : found->second;
    }
    PriceTable prices;
};

TEST(BoutiqueSampleData, OneCollectionIsOpenAtPriceZeroAndEveryClotheHasAPrice) {
    SamplePrices prices;
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(KIT_SOURCE_DIR "/Data/Resources/Screens/FashionShop/Collections.xml"));
    const TiXmlElement* root = document.RootElement();
    ASSERT_TRUE(root);
    int openAtZero = 0;
    std::set<std::wstring> keys;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        Collection collection;
        ASSERT_TRUE(collection.LoadFromXml(e));
        EXPECT_TRUE(keys.insert(collection.GetKey()).second) << e->Value() << " given twice";
        const float price = prices.GetClothePrice(collection.GetPriceName());
        EXPECT_GE(price, 0.0f) << e->Value() << ": no price";
        // Whatever isn't both open and free must have a shop price, so an open collection with a
        // price is checked too.
        if (collection.IsOpened() && price == 0.0f)
            ++openAtZero;
        else
            EXPECT_GT(collection.GetShopPrice(), 0.0f) << e->Value() << " is never sold";
        EXPECT_GE(collection.GetClotheCount(), 4) << e->Value();
        for (const auto& [name, clothe] : collection.GetClothes()) {
            // Strictly above 0, so a clothe that is free fails just like one missing from the
            // table.
            EXPECT_GT(prices.GetClothePrice(clothe->GetPriceName()), 0.0f) << clothe->GetPriceName().size();
            EXPECT_FALSE(clothe->GetColorName().empty());
            EXPECT_FALSE(clothe->GetType().empty());
        }
    }
    EXPECT_EQ(openAtZero, 1);
    // With one collection free, this leaves at least two to sell.
    EXPECT_GE(keys.size(), 3u);
}

} // namespace
} // namespace Kit
