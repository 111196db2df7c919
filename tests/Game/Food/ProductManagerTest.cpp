// The product manager: product folders, making cakes, actions and combining.

#include "BakeryTestSupport.h"
#include "Game/Food/Food.h"
#include "Game/Food/SpecialCakeDecoration.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Kit {
namespace {

// The manager on the product folders of tests/fixtures/products, which stands in
// for the data folder.
class ProductManagerTest : public ::testing::Test {
protected:
    // Product folders are given as relative paths, so the working directory has to move to the
    // fixtures before a folder is loaded. It belongs to the whole process, which is why the old
    // one is kept for TearDown.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(KIT_TEST_DATA_DIR "/products");
        for (const char* id : {"IMG_1", "IMG_2", "IMG_3"})
            images.images[id] = SceneTest::MakeSolidSheet(1, 1, 8, 8);
        // The manager is a single shared instance, so it starts each test empty and is emptied
        // again afterwards.
        manager.Reset();
    }
    void TearDown() override {
        manager.Reset();
        std::filesystem::current_path(previous);
    }
    // With the default empty filter the shop offers both its vanilla and its chocolate cake; a
    // filter narrows that down.
    bool LoadShop(const ComponentFilter& filter = ComponentFilter()) {
        return manager.LoadProductFolder(std::wstring(ProductManager::kProductsFolder) + L"Shop/", filter);
    }
    // Tells two outcomes apart: "(none)" means a null product or one that is not a bakery product,
    // while an empty string means a bakery product without components.
    static std::string Listed(const ProductRef& product) {
        const BakeryProduct* cake = AsBakeryProduct(product.get());
        if (!cake)
            return "(none)";
        std::string out;
        for (const ComponentPair& pair : cake->GetComponents())
            out += (out.empty() ? "" : " ") + NarrowString(pair.type) + ":" + NarrowString(pair.name);
        return out;
    }

    std::filesystem::path previous;
    SceneTest::MapSceneImages images;
    ProductManager& manager = ProductManager::Instance();
};

TEST_F(ProductManagerTest, LoadsAFolderAndMakesCakesFromIt) {
    ASSERT_TRUE(LoadShop());
    EXPECT_TRUE(manager.HasTemplate(L"Pink"));
    // Template names are case-sensitive. Component types and names are not: Cake and Choco below
    // find cake:choco.
    EXPECT_FALSE(manager.HasTemplate(L"pink"));
    const ProductRef pink = manager.CreateProduct(L"Pink");
    EXPECT_EQ(Listed(pink), "cake:vanilla frosting:pink");
    EXPECT_EQ(pink->GetPrice(), 5.0f);
    // An unknown template gives a product without components rather than null, and so does the
    // unknown lemon component below.
    EXPECT_EQ(Listed(manager.CreateProduct(L"None")), "");
    EXPECT_EQ(Listed(manager.CreateFromComponent(L"Cake", L"Choco")), "cake:choco");
    EXPECT_EQ(Listed(manager.CreateFromComponent(L"Cake", L"Lemon")), "");

    // The shop's equipment makes only the chocolate cake.
    ComponentFilter filter;
    // The filter maps a component type to the names allowed for it, so vanilla is no longer on
    // offer after the reload.
    filter[L"cake"] = {L"choco"};
    ASSERT_TRUE(LoadShop(filter));
    // With a null product the question is whether the component could start a new one.
    EXPECT_FALSE(manager.CanAddComponent(L"Cake", L"Vanilla", nullptr));
    EXPECT_TRUE(manager.CanAddComponent(L"Cake", L"Choco", nullptr));

    manager.Reset();
    EXPECT_FALSE(manager.HasTemplate(L"Pink"));
    // Resetting the manager has to empty these two shared stores as well, or their entries would
    // reach the next shop.
    EXPECT_TRUE(BakeryProductConfiguration::Instance().GetConfigurations().empty());
    EXPECT_TRUE(BakeryProductComponents::Instance().GetComponents().empty());
}

TEST_F(ProductManagerTest, AFolderWithoutConfigsStopsAfterTheComponents) {
    // The full shop is loaded first so that the effect of a load that stops halfway can be seen:
    // the components are replaced, with lemon in and vanilla out, while the old templates stay.
    ASSERT_TRUE(LoadShop());
    EXPECT_FALSE(
        manager.LoadProductFolder(std::wstring(ProductManager::kProductsFolder) + L"NoConfigs/", {}));
    EXPECT_TRUE(BakeryProductComponents::Instance().HasComponent({L"cake", L"lemon"}));
    EXPECT_FALSE(BakeryProductComponents::Instance().HasComponent({L"cake", L"vanilla"}));
    EXPECT_TRUE(manager.HasTemplate(L"Pink")); // the templates were not read
    EXPECT_FALSE(manager.HasTemplate(L"Lemon"));
    EXPECT_FALSE(manager.LoadProductFolder(L"Data/Resources/Products/Missing/", {}));
}

TEST_F(ProductManagerTest, Actions) {
    ASSERT_TRUE(LoadShop());
    // A food can be held as a product but is not a bakery product, so both adding to it and
    // checking it have to fail.
    const ProductRef food = std::make_shared<Food>(L"cookie");
    // Action names match in any case but only as whole words. Create puts a new product into the
    // reference, add extends the one it is given, and check_to_add only answers. Checking with no
    // product accepts a frosting before any cake. When an action fails, the product stays as it
    // was, null included.
    struct {
        const char* name;
        const wchar_t* action;
        const wchar_t* type;
        const wchar_t* componentName;
        ProductRef product;
        bool result;
        const char* after; // the product afterwards
    } cases[] = {
        {"create in capitals", L"CREATE", L"cake", L"Vanilla", nullptr, true, "cake:vanilla"},
        {"create replaces", L"create", L"cake", L"choco", manager.CreateProduct(L"Pink"), true, "cake:choco"},
        {"create unknown", L"create", L"cake", L"lemon", nullptr, false, "(none)"},
        {"create any of a type", L"Create", L"frosting", L"", nullptr, true, "frosting:pink"},
        {"add", L"add", L"Frosting", L"pink", manager.CreateFromComponent(L"cake", L"choco"), true,
         "cake:choco frosting:pink"},
        {"add refused by the rules", L"add", L"cake", L"choco", manager.CreateProduct(L"Pink"), false,
         "cake:vanilla frosting:pink"},
        {"add unknown", L"add", L"frosting", L"blue", manager.CreateFromComponent(L"cake", L"choco"), false,
         "cake:choco"},
        {"add to nothing", L"add", L"cake", L"choco", nullptr, false, "(none)"},
        {"add to a food", L"add", L"cake", L"choco", food, false, "(none)"},
        {"check on nothing", L"check_to_add", L"cake", L"choco", nullptr, true, "(none)"},
        {"check an order level ahead", L"Check_To_Add", L"frosting", L"pink", nullptr, true, "(none)"},
        {"check a full type", L"check_to_add", L"cake", L"choco",
         manager.CreateFromComponent(L"cake", L"choco"), false, "cake:choco"},
        {"check unknown", L"check_to_add", L"cake", L"lemon", nullptr, false, "(none)"},
        {"check on a food", L"check_to_add", L"cake", L"choco", food, false, "(none)"},
        {"other action", L"remove", L"cake", L"choco", nullptr, false, "(none)"},
        {"part of a word", L"creat", L"cake", L"choco", nullptr, false, "(none)"},
    };
    for (auto& c : cases) {
        // ApplyAction may replace what the reference holds, so it gets a copy of the pointer and
        // the table keeps the original for the comparison below.
        ProductRef product = c.product;
        EXPECT_EQ(manager.ApplyAction(c.action, c.type, c.componentName, product), c.result) << c.name;
        EXPECT_EQ(Listed(product), c.after) << c.name;
        // Apart from create, an action has to leave the caller with the same object, even when
        // components were added to it. The name is turned into a string so that its text is
        // compared and not its address.
        if (c.product && c.product != food && std::string(c.name) != "create replaces") {
            EXPECT_EQ(product, c.product) << c.name;
        }
    }
}

TEST_F(ProductManagerTest, CombiningGivesAllComponentsOrNone) {
    ASSERT_TRUE(LoadShop());
    ProductRef cake = manager.CreateFromComponent(L"cake", L"vanilla");
    ProductRef frosting;
    // The product is handed back through the last argument, and the result tells whether the
    // component was known.
    ASSERT_TRUE(manager.CreateIfKnown(L"frosting", L"pink", frosting));
    // Fixed order: the frosting alone skipped the cake layer, so a cake cannot go
    // under it, but the frosting can go on the cake.
    EXPECT_EQ(Listed(frosting), "frosting:pink");
    // The first product's components go onto the second. A refusal leaves the second as it was, so
    // the frosting is listed again unchanged.
    EXPECT_FALSE(manager.CombineProducts(cake, frosting));
    EXPECT_EQ(Listed(frosting), "frosting:pink");
    EXPECT_TRUE(manager.CombineProducts(frosting, cake));
    EXPECT_EQ(Listed(cake), "cake:vanilla frosting:pink");
    // The combined cake has the same components as Pink and also its price of 5.
    EXPECT_EQ(cake->GetPrice(), 5.0f);

    EXPECT_FALSE(manager.CombineProducts(nullptr, cake));
    EXPECT_FALSE(manager.CombineProducts(cake, nullptr));
    EXPECT_FALSE(manager.CombineProducts(std::make_shared<Food>(L"cookie"), cake));
    // An unknown component must leave the caller's product in place instead of clearing it.
    ProductRef unchanged = frosting;
    EXPECT_FALSE(manager.CreateIfKnown(L"cake", L"lemon", unchanged));
    EXPECT_EQ(unchanged, frosting);
}

TEST_F(ProductManagerTest, ASpecialDecorationAddsItsComponent) {
    ASSERT_TRUE(LoadShop());
    SpecialCakeDecoration decoration;
    // The capitals are deliberate input for the lookup: the cake lists the component as
    // frosting:pink.
    decoration.GetProductComponent() = {L"Frosting", L"Pink"};
    ProductRef cake = manager.CreateFromComponent(L"cake", L"vanilla");
    // A cake that names no decoration takes none.
    EXPECT_FALSE(cake->ApplySpecialDecoration(&decoration));
    // A refusal for the missing name does not set the mark either, so the same decoration can
    // still be applied once the cake has a name.
    EXPECT_FALSE(cake->HasSpecialDecoration());
    cake->SetName(L"Heart");
    // A null decoration is refused even though the cake now has a name.
    EXPECT_FALSE(cake->ApplySpecialDecoration(nullptr));
    EXPECT_TRUE(cake->ApplySpecialDecoration(&decoration));
    EXPECT_TRUE(cake->HasSpecialDecoration());
    EXPECT_EQ(Listed(cake), "cake:vanilla frosting:pink");
    // Refused the second time, but still marked applied.
    EXPECT_FALSE(cake->ApplySpecialDecoration(&decoration));
    EXPECT_TRUE(cake->HasSpecialDecoration());
}

} // namespace
} // namespace Kit
