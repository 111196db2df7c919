// The equipment's product rules over the product manager, with the bakery's
// sample products (Data/Resources/Products/Bakery) and its sample equipment
// (Data/Resources/Equipment/Bakery).

#include "WorkCycleSupport.h"

#include "Game/Equipment/BakeryProductRules.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/ProductManager.h"

#include <tinyxml.h>

#include <filesystem>
#include <map>

namespace Kit::EquipmentTest {
namespace {

std::wstring SourcePath(const std::wstring& relative) {
    return (std::filesystem::path(KIT_SOURCE_DIR) / relative).wstring();
}

bool LoadSampleProducts() {
    return ProductManager::Instance().LoadProductFolder(SourcePath(L"Data/Resources/Products/Bakery/"), {});
}

// "type:name ..." of a cake's components; "not a cake" for any other product.
std::wstring Components(const ProductRef& product) {
    const BakeryProduct* cake = AsBakeryProduct(product.get());
    if (!cake)
        return L"not a cake";
    std::wstring text;
    for (const ComponentPair& c : cake->GetComponents())
        text += (text.empty() ? L"" : L" ") + c.type + L":" + c.name;
    return text;
}

// Every picture the sample files name, as one 20 x 20 square (components and
// buttons without a picture are left out).
class AnyPictures : public SceneImageSource {
public:
    AnyPictures() { SetSceneImageSource(this); }
    ~AnyPictures() override { SetSceneImageSource(nullptr); }
    SharedImageRef GetImage(const std::string& id) override {
        if (id.rfind("IMAGE_", 0) != 0)
            return nullptr;
        SharedImageRef& image = images[id]; // kept: pictures are held weakly
        if (!image)
            image = MakeSolidSheet(1, 1, 20, 20);
        return image;
    }
    std::map<std::string, SharedImageRef> images;
};

std::wstring ConfigurationOf(const ProductRef& product) {
    const BakeryProduct* cake = AsBakeryProduct(product.get());
    return cake ? cake->GetConfiguration().id : L"not a cake";
}

class BakeryProductRulesTest : public ::testing::Test {
protected:
    BakeryProductRulesTest() { loaded = LoadSampleProducts(); }

    SessionTest::OwnSession session;
    AnyPictures pictures;
    bool loaded = false;
    BakeryProductRules rules;
};

TEST_F(BakeryProductRulesTest, RecipesStartInTheConfigurationOfTheTemplateThatHoldsThem) {
    ASSERT_TRUE(loaded);
    struct Case {
        const wchar_t* type;
        const wchar_t* name;
        const wchar_t* configuration; // of ProductForRecipe and CreateFromComponent
        const wchar_t* made;          // CreateFromComponent's components
        bool held;                    // HasTemplateWithComponent
    };
    // Templates in id order: Birthday, ChocolateDream, CocoaCupcake, ..., VanillaCherry.
    const Case cases[] = {
        {L"Cake", L"Vanilla", L"Cake", L"cake:vanilla", true},
        {L"Cake", L"chocolate", L"Cake", L"cake:chocolate", true},
        {L"Topping", L"Cherry", L"Cupcake", L"", true}, // CocoaCupcake's before VanillaCherry's
        {L"Topping", L"Candle", L"Cake", L"", true},    // a topping waits for the frosting
        {L"Cake", L"Sponge", nullptr, L"", false},      // unknown: an empty cake of the first configuration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules.HasTemplateWithComponent(c.name), c.held);
        const ProductRef start = rules.ProductForRecipe(c.name);
        if (c.configuration) {
            EXPECT_EQ(ConfigurationOf(start), c.configuration);
            EXPECT_EQ(Components(start), L"");
        } else {
            EXPECT_EQ(start, nullptr);
        }
        const ProductRef made = rules.CreateFromComponent(c.type, c.name);
        EXPECT_EQ(ConfigurationOf(made), c.configuration ? c.configuration : L"Cake");
        EXPECT_EQ(Components(made), c.made);
    }
}

TEST_F(BakeryProductRulesTest, TemplatesAreFoundByTheirExactId) {
    ASSERT_TRUE(loaded);
    const ProductRef birthday = rules.CreateFromTemplate(L"Birthday");
    EXPECT_EQ(Components(birthday),
              L"cake:strawberry frosting:white topping:candle topping:candle topping:candle");
    EXPECT_EQ(birthday->GetPrice(), 4 + 2 + 3 * 1);
    EXPECT_EQ(rules.ConfigurationType(*birthday), L"cake");
    EXPECT_EQ(rules.ComponentTypes(*birthday),
              (std::vector<std::wstring>{L"cake", L"frosting", L"topping", L"topping", L"topping"}));
    EXPECT_EQ(rules.CreateFromTemplate(L"birthday"), nullptr);
    EXPECT_EQ(rules.CreateFromTemplate(L"Wedding"), nullptr);
    const Product food;
    EXPECT_EQ(rules.ConfigurationType(food), L"");
    EXPECT_TRUE(rules.ComponentTypes(food).empty());
}

TEST_F(BakeryProductRulesTest, ComponentsGoOnByTheConfigurationsRules) {
    ASSERT_TRUE(loaded);
    struct Case {
        const wchar_t* type;
        const wchar_t* name;
        bool added;
        const wchar_t* after;
    };
    // Applied in turn to one vanilla layer cake.
    const Case cases[] = {
        {L"Topping", L"Cherry", false, L"cake:vanilla"}, // the frosting's level comes first
        {L"Cake", L"Baked", false, L"cake:vanilla"},     // not a component
        {L"Cake", L"Chocolate", false, L"cake:vanilla"}, // one cake fills both tiers
        {L"Frosting", L"Pink", true, L"cake:vanilla frosting:pink"},
        {L"topping", L"cherry", true, L"cake:vanilla frosting:pink topping:cherry"},
    };
    const ProductRef cake = rules.CreateFromComponent(L"Cake", L"Vanilla");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules.CanAddComponent(c.type, c.name, cake), c.added);
        EXPECT_EQ(rules.AddComponent(c.type, c.name, cake), c.added);
        EXPECT_EQ(Components(cake), c.after);
    }
    EXPECT_EQ(cake->GetPrice(), 3 + 2 + 1);
    // Without a product the question is asked of a fresh cake; a food takes nothing.
    EXPECT_TRUE(rules.CanAddComponent(L"Cake", L"Vanilla", nullptr));
    EXPECT_FALSE(rules.CanAddComponent(L"Cake", L"Sponge", nullptr));
    const ProductRef food = std::make_shared<Product>();
    EXPECT_FALSE(rules.CanAddComponent(L"Cake", L"Vanilla", food));
    EXPECT_FALSE(rules.AddComponent(L"Cake", L"Vanilla", food));
}

TEST_F(BakeryProductRulesTest, CombiningTakesAllComponentsOrNoneAndCopiesAreCakes) {
    ASSERT_TRUE(loaded);
    const ProductRef empty = rules.CreateFromComponent(L"Cake", L"Sponge");
    const ProductRef vanilla = rules.CreateFromComponent(L"Cake", L"Vanilla");
    EXPECT_TRUE(rules.CombineProducts(vanilla, empty));
    EXPECT_EQ(Components(empty), L"cake:vanilla");
    // A second cake does not fit; the one on the tray stays as it was.
    EXPECT_FALSE(rules.CombineProducts(rules.CreateFromComponent(L"Cake", L"Strawberry"), vanilla));
    EXPECT_EQ(Components(vanilla), L"cake:vanilla");
    EXPECT_FALSE(rules.CombineProducts(std::make_shared<Product>(), vanilla));
    EXPECT_FALSE(rules.CombineProducts(vanilla, std::make_shared<Product>()));

    const ProductRef copy = rules.CopyProduct(*vanilla);
    ASSERT_NE(copy, vanilla);
    EXPECT_EQ(ConfigurationOf(copy), L"Cake");
    EXPECT_TRUE(rules.AddComponent(L"Frosting", L"White", copy));
    EXPECT_EQ(Components(copy), L"cake:vanilla frosting:white");
    EXPECT_EQ(Components(vanilla), L"cake:vanilla");
    EXPECT_EQ(Components(rules.CopyProduct(Product())), L"not a cake");
}

// The sample bakery with the real parts and rules: the mixer makes a vanilla cake,
// the oven bakes it, and left inside it burns at its own price.
class SampleBakeryTest : public BakeryFixture {
protected:
    SampleBakeryTest() {
        SetProductRules(&bakeryRules);
        loaded = LoadSampleProducts() &&
                 LoadEquipmentDescriptions(SourcePath(L"Data/Resources/Equipment/Bakery/Description.xml"),
                                           host.descriptions) &&
                 equipmentFile.LoadFile(std::filesystem::path(KIT_SOURCE_DIR) /
                                        "Data/Resources/Equipment/Bakery/Equipment.xml");
    }

    EquipmentRef PlaceSample(const char* tag, int x, int y) {
        const TiXmlElement* element = equipmentFile.RootElement()->FirstChildElement(tag);
        const EquipmentRef made = element ? CreateEquipmentFromXml(element, true) : nullptr;
        if (!made)
            return nullptr;
        EquipmentRef copy = made->Clone();
        copy->SetPosition(x, y, true);
        copy->ResetButtons();
        copy->ResolveResources();
        copy->ResetForLevel();
        live.push_back(copy);
        copy->SetIndex(static_cast<int>(live.size()));
        return copy;
    }
    static void ClickButton(const EquipmentRef& equipment, size_t index) {
        const EqButtonRef& button = equipment->GetButtons().at(index);
        equipment->MouseDown(button->GetX() + button->GetWidth() / 2,
                             button->GetY() + button->GetHeight() / 2, 0, 1);
    }
    static void ClickTray(const EquipmentRef& equipment) {
        const Rect& r = equipment->GetTray(0)->GetRect();
        equipment->MouseDown(equipment->GetX() + r.x + r.width / 2, equipment->GetY() + r.y + r.height / 2, 0,
                             1);
    }

    AnyPictures pictures;
    bool loaded = false;
    BakeryProductRules bakeryRules;
    TiXmlDocument equipmentFile;
};

TEST_F(SampleBakeryTest, TheMixersCakeIsBakedAndBurnsAtItsPrice) {
    ASSERT_TRUE(loaded);
    const EquipmentRef mixer = PlaceSample("Mixer", 30, 120);
    const EquipmentRef oven = PlaceSample("Oven", 180, 110);
    ASSERT_TRUE(mixer && oven);
    ASSERT_NE(oven->GetDoor(), nullptr);
    ASSERT_EQ(mixer->GetButtons().size(), 2u);

    ClickButton(mixer, 0);
    ASSERT_EQ(heroine.tasks.size(), 1u);
    EXPECT_EQ(heroine.tasks[0].rfind(L"equipment,create,1,Vanilla,", 0), 0u) << heroine.tasks[0];
    Tick(mixer, StepsToReach(1.5f)); // made half-way through the mixer's 3 s
    EXPECT_EQ(Components(mixer->GetTrayProduct(0)), L"cake:vanilla");
    Tick(mixer, StepsToReach(3.0f));
    EXPECT_FALSE(mixer->IsAnyTrayWorking());

    ClickTray(mixer);
    ClickTray(oven);
    ASSERT_EQ(heroine.carried, nullptr);
    ClickButton(oven, 0);
    // Baking adds nothing the sample products know: the cake stays as it is. Left
    // inside, it burns at W - 2d - f = 8 - 1 - 2 s and costs its price.
    Tick(oven, StepsToReach(5.0f) + 1);
    heroine.Drain();
    EXPECT_FALSE(oven->TrayHasProduct(0));
    ASSERT_EQ(heroine.losses.size(), 1u);
    EXPECT_EQ(heroine.losses[0].rfind(L"-3.000000,loose_money,", 0), 0u) << heroine.losses[0];
}

} // namespace
} // namespace Kit::EquipmentTest
