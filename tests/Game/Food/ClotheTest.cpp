// Clothes and collections read from the boutique's collection file: views,
// colours, prices from the shop's table, highlights and copies.

#include "Game/Food/Clothe.h"
#include "Game/Scene/SceneTestSupport.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace Kit {
namespace {

// Stands in for the shop while a test runs. Only PRICE_DRESS has a price; every other key,
// PRICE_HAT included, costs 0.
class PriceTable : public FashionShopHost {
public:
    PriceTable() { SetFashionShopHost(this); }
    // Clears the registration, so that no pointer to a destroyed table is left for the next test.
    ~PriceTable() override { SetFashionShopHost(nullptr); }
    float GetClothePrice(const std::wstring& name) const override {
        return name == L"PRICE_DRESS" ? 25.0f : 0.0f;
    }
};

// The members are constructed before the constructor's body runs, so the price table is registered
// and the picture map exists before a test reads its first collection.
class ClotheTest : public ::testing::Test {
protected:
    ClotheTest() {
        // Each picture has a size of its own. No picture is entered as "NONE" or "DRESS_S", and
        // the tests rely on that.
        images.images["DRESS"] = SceneTest::MakeSolidSheet(1, 1, 20, 30);
        images.images["HAT"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
        images.images["ID_IMAGE_HIGHLITE_CLOTH"] = SceneTest::MakeSolidSheet(1, 1, 12, 12);
    }
    // The document is gone when this returns, so the tests see only what the collection took over
    // from it.
    Collection Read(const char* xml) {
        TiXmlDocument document;
        document.Parse(xml);
        Collection collection;
        EXPECT_TRUE(collection.LoadFromXml(document.RootElement()));
        return collection;
    }

    SceneTest::MapSceneImages images;
    PriceTable prices;
};

// The two prices differ in kind: price is a key looked up in the shop's table, giving 25, while
// shopPrice is the number itself, 120.5.
const char* const kSpring = R"(<Spring price="PRICE_DRESS" name="Spring days" id="3" shopPrice="120.5"
        opened="true" shopImageID="SHOP_SPRING" imageOffset="4, 6">Light dresses
      <RedDress type="dress" x="2" y="-4" price="PRICE_DRESS" bubbleName="TEXT_DRESS" colorName="red"
                bubbleColor="DarkRed" sound="SOUND_CLOTH">
        <Present imageID="DRESS"/><Drag imageID="DRESS" x="1" y="2"/><Icon imageID="DRESS" scale="0.5"/>
        <Shadow imageID="HAT"/>
      </RedDress>
      <!-- a second hat replaces the first -->
      <Hat type="hat" price="PRICE_HAT"><Present imageID="NONE"/></Hat>
      <Hat type="cap"><Present imageID="HAT"/></Hat>
    </Spring>)";

// The accepted values reach 1e9, so the upper limit lies somewhere between that and 1e30. The case
// of -0.01 shows that a small negative price is not rounded to zero.
TEST_F(ClotheTest, ACollectionPricedBelowZeroOrBeyondAnyCashIsRefusedWithItsReason) {
    const struct {
        const char* price;
        bool read;
    } cases[] = {{"0", true},      {"1e9", true},   {"-1", false},
                 {"-0.01", false}, {"1e30", false}, {"-1e30", false}};
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string("<Winter shopPrice=\"") + c.price + "\"/>").c_str());
        Collection collection;
        std::string why;
        EXPECT_EQ(collection.LoadFromXml(document.RootElement(), &why), c.read) << c.price;
        if (!c.read) {
            // Position 0 means the message starts with these words, naming the collection and the
            // attribute. What follows is left open.
            EXPECT_EQ(why.find("the collection Winter is left out: its shopPrice"), 0u)
                << c.price << ": " << why;
        }
    }
}

TEST_F(ClotheTest, ACollectionReadsItsAttributesAndItsClothes) {
    const Collection spring = Read(kSpring);
    EXPECT_EQ(spring.GetKey(), L"Spring");
    EXPECT_EQ(spring.GetName(), L"Spring days");
    EXPECT_EQ(spring.GetId(), 3);
    EXPECT_FLOAT_EQ(spring.GetShopPrice(), 120.5f);
    EXPECT_TRUE(spring.IsOpened());
    EXPECT_EQ(spring.GetShopImageId(), L"SHOP_SPRING");
    EXPECT_EQ(spring.GetImageOffset(), Point(4, 6));
    // Three elements but two clothes, because both hats share one name.
    EXPECT_EQ(spring.GetClotheCount(), 2);
    std::vector<std::wstring> names;
    spring.GetClotheNames(names);
    // Sorted by name, not in the order of the file, where RedDress comes first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Hat", L"RedDress"}));
    EXPECT_EQ(spring.GetClothes().at(L"Hat")->GetType(), L"cap");

    const ClotheRef dress = spring.CreateClothe(L"RedDress");
    ASSERT_TRUE(dress);
    EXPECT_NE(dress, spring.GetClothes().at(L"RedDress")); // a copy
    EXPECT_FALSE(spring.CreateClothe(L"reddress"));        // names are exact
    // The bubble colour is turned into lower case on reading: the file has "DarkRed".
    EXPECT_EQ(dress->GetBubbleColor(), L"darkred");
    EXPECT_EQ(dress->GetColorName(), L"red");
    EXPECT_EQ(dress->GetView(ClotheView::Drag).offset, Point(1, 2));
    // A view without a scale attribute gets 1.
    EXPECT_FLOAT_EQ(dress->GetView(ClotheView::Drag).scale, 1.0f);
    EXPECT_FLOAT_EQ(dress->GetView(ClotheView::Icon).scale, 0.5f);
    dress->SetPosition(100, 50, true);
    // The clothe's own offset is added to the position: 100 + 2 and 50 - 4.
    EXPECT_EQ(dress->GetPosition(), Point(102, 46));
    // The copy has been moved and the original has not, so position plays no part in the
    // comparison.
    EXPECT_TRUE(dress->IsSameClothe(*spring.GetClothes().at(L"RedDress")));
    // The type is right and the name is not, so a matching type alone is not enough.
    EXPECT_FALSE(dress->IsSameClotheAs(L"dress", L"Hat"));
}

TEST_F(ClotheTest, LoadingImagesGivesViewsPricesAndHighlights) {
    Collection spring = Read(kSpring);
    spring.LoadImages();
    EXPECT_FLOAT_EQ(spring.GetPrice(), 25.0f);
    // This is the collection's own clothe and not a copy, so it has been through the LoadImages
    // call above.
    const ClotheRef dress = spring.GetClothes().at(L"RedDress");
    // The count is 3 for the dress with four pictures and also for the hat with one, so it does
    // not follow from the entries in the XML.
    EXPECT_EQ(dress->GetAnimationCount(), 3);
    EXPECT_FLOAT_EQ(dress->GetPrice(), 25.0f);
    EXPECT_EQ(dress->GetBubbleText(), L"TEXT_DRESS"); // no text: the id
    // Without its own "_S" picture the shared highlight is used, whitish.
    EXPECT_EQ(dress->GetGlowImage(), images.images["ID_IMAGE_HIGHLITE_CLOTH"]);
    EXPECT_EQ(dress->GetGlowColor().alpha, 220);
    // Added only now, so the checks above could see the fallback. Loading again must look the
    // pictures up afresh and prefer the clothe's own highlight.
    images.images["DRESS_S"] = SceneTest::MakeSolidSheet(1, 1, 22, 32);
    dress->LoadImages();
    EXPECT_EQ(dress->GetGlowImage(), images.images["DRESS_S"]);
    // A missing picture leaves its view empty but in its place.
    const ClotheRef hat = spring.GetClothes().at(L"Hat");
    EXPECT_EQ(hat->GetAnimationCount(), 3);
    // The hat that remained has no price attribute, and the PRICE_HAT of the one it replaced would
    // give 0 as well.
    EXPECT_FLOAT_EQ(hat->GetPrice(), 0.0f);
}

// Copying a collection copies each clothe too. With shared clothes, reserving one in the copy
// would reserve it in the original.
TEST_F(ClotheTest, CopiesOfACollectionHaveTheirOwnClothes) {
    const Collection spring = Read(kSpring);
    Collection copy(spring);
    EXPECT_EQ(copy.GetKey(), L"Spring");
    EXPECT_NE(copy.GetClothes().at(L"RedDress"), spring.GetClothes().at(L"RedDress"));
    copy.GetClothes().at(L"RedDress")->SetReserved();
    EXPECT_FALSE(spring.GetClothes().at(L"RedDress")->IsReserved());
    Collection empty;
    // A null element is refused with false instead of being read.
    EXPECT_FALSE(empty.LoadFromXml(nullptr));
}

} // namespace
} // namespace Kit
