// The bakery's customers: their product orders, what they take from the heroine,
// and the orders a day's entry gives them.

#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/BakeryOrders.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerTestSupport.h"
#include "Game/Customers/OrderBehaviours.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/CarriedIcon.h"
#include "Game/Equipment/EqButton.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/MirelStation.h"
#include "Game/Food/BakeryTestSupport.h"
#include "Game/Food/SpecialCakeDecoration.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Kit {
namespace {

using namespace CakeTest;

// Cakes of a configuration "Cake" (a then b) and one "Treat" (a), components of
// the test table.
class BakeryCustomerTest : public CakeFixture {
protected:
    void SetUp() override {
        CakeFixture::SetUp();
        UseConfigs(
            ConfigXml("Cake", "a:x b:x", "", false) +
            "<Treat id=\"Treat\" width=\"4\" height=\"4\"><ImagesOrder><Object type=\"a\" image=\"x\"/>"
            "</ImagesOrder><TypesOrder fixed=\"false\"/><AddCountOrder/></Treat>");
        customer = std::make_shared<TPSCustomer>();
        customer->GetProperties().hearts = 3;
        customer->GetProperties().treatReaction = 1;
        customer->SetState(CustomerState::WaitingForOrder, false);
    }

    static ProductRef Cake(const std::string& components, const char* configuration = "Cake") {
        std::vector<ComponentPair> pairs;
        std::istringstream words(components);
        std::string word;
        while (words >> word)
            pairs.push_back(Pair(word));
        return BakeryProduct::ConstructFromComponents(pairs, WidenString(configuration));
    }

    SceneTest::RecordingSounds sounds;
    std::shared_ptr<TPSCustomer> customer;
};

TEST_F(BakeryCustomerTest, DeliveriesAgainstTheCurrentOrder) {
    const ProductRef ordered = Cake("a:p b:q");
    const ProductRef second = Cake("a:q");
    customer->PushProductOrder({ordered, second});
    customer->PushProductOrder({Cake("a:r")});
    ASSERT_EQ(customer->GetOrderItemCount(), 2);

    // Not ordered: refused without a sound; nothing changes.
    EXPECT_FALSE(customer->TakeProduct(Cake("a:r")));
    EXPECT_TRUE(sounds.log.empty());
    EXPECT_EQ(customer->GetOrderItemCount(), 2);

    // The same components in another order match; the hearts change by the
    // treat reaction while more is ordered.
    EXPECT_TRUE(customer->TakeProduct(Cake("b:q a:p")));
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play:SOUND_HAPPY"}));
    EXPECT_EQ(customer->GetOrderItemCount(), 1);
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), ordered->GetPrice());
    EXPECT_EQ(customer->GetHearts(), 4);

    // The current order done: the next one comes up.
    EXPECT_TRUE(customer->TakeProduct(Cake("a:q")));
    EXPECT_EQ(customer->GetProductOrderCount(), 1);
    EXPECT_FALSE(customer->IsServed());

    // The last item of the last order: served and done, no heart change.
    EXPECT_TRUE(customer->TakeProduct(Cake("a:r")));
    EXPECT_TRUE(customer->IsServed());
    EXPECT_TRUE(customer->IsDone());
    EXPECT_EQ(customer->GetHearts(), 5);

    // Nothing left to order: the wrong sound.
    sounds.log.clear();
    EXPECT_FALSE(customer->TakeProduct(Cake("a:r")));
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play:SOUND_WRONG"}));
}

TEST_F(BakeryCustomerTest, TreatsLeavingCustomersAndAnythingGoes) {
    customer->PushProductOrder({Cake("a:p")});
    // A treat is eaten though nobody ordered it.
    EXPECT_TRUE(customer->TakeProduct(Cake("a:q", "Treat")));
    EXPECT_EQ(customer->GetOrderItemCount(), 1);

    // A customer taking anything drops every order with the first product.
    customer->PushProductOrder({Cake("a:r")});
    customer->SetAcceptsAnyFood(true);
    EXPECT_TRUE(customer->TakeProduct(Cake("b:r")));
    EXPECT_TRUE(customer->IsServed());

    // A leaving customer takes nothing.
    auto leaving = std::make_shared<TPSCustomer>();
    leaving->PushProductOrder({Cake("a:p")});
    leaving->SetState(CustomerState::LeavingAngry, false);
    EXPECT_FALSE(leaving->TakeProduct(Cake("a:p")));
    EXPECT_EQ(leaving->GetOrderItemCount(), 1);
}

TEST_F(BakeryCustomerTest, ServingAnItemPastTheEndServesTheFirst) {
    customer->PushProductOrder({Cake("a:p"), Cake("b:q")});
    EXPECT_TRUE(customer->ServeOrderItem(7));
    ASSERT_EQ(customer->GetOrderItemCount(), 1);
    EXPECT_TRUE(customer->GetProductOrderItem(0)->IsSameAs(*Cake("b:q")));
    EXPECT_EQ(customer->GetProductOrderItem(3), nullptr);
    EXPECT_FLOAT_EQ(customer->GetLostMoney(), -Cake("b:q")->GetPrice());
}

TEST_F(BakeryCustomerTest, ACoupleTakesTheChildsItemThroughTheParent) {
    auto child = std::make_shared<TPSCustomer>();
    customer->SetChild(child);
    child->SetParent(customer);
    customer->PushProductOrder({Cake("a:p")});
    child->PushProductOrder({Cake("a:q")});
    EXPECT_EQ(customer->GetOrderItemCount(), 2);
    EXPECT_EQ(customer->GetCombinedProductOrder().size(), 2u);
    // The child's item: the parent's hearts change before and after.
    EXPECT_TRUE(customer->TakeProduct(Cake("a:q")));
    EXPECT_EQ(customer->GetHearts(), 5);
    EXPECT_TRUE(customer->TakeProduct(Cake("a:p")));
    EXPECT_TRUE(customer->IsServed());
}

// A delivery ends in one place: in the box when taken, with the heroine when
// refused. A behaviour's no is heard before anything goes into the box; in a
// couple the child's take is the delivery, which the parent's behaviours hear of.
TEST_F(BakeryCustomerTest, ADeliveryIsInTheBoxExactlyWhenItIsTaken) {
    const auto refuse = [](const ProductRef&) { return false; };
    {
        SCOPED_TRACE("taking anything, a behaviour says no");
        customer->SetBox(Box());
        customer->PushProductOrder({Cake("a:p")});
        customer->SetAcceptsAnyFood(true);
        customer->GetDelegate().AddTakeProductHook(refuse);
        EXPECT_FALSE(customer->TakeProduct(Cake("b:r")));
        EXPECT_FALSE(customer->GetBox()->GetProduct());
        EXPECT_EQ(customer->GetOrderItemCount(), 1);
    }
    {
        SCOPED_TRACE("a couple whose parent's behaviour says no");
        auto parent = std::make_shared<TPSCustomer>();
        auto child = std::make_shared<TPSCustomer>();
        parent->SetChild(child);
        child->SetParent(parent);
        parent->SetBox(Box());
        parent->SetState(CustomerState::WaitingForOrder, false);
        parent->PushProductOrder({Cake("a:p")});
        child->PushProductOrder({Cake("a:q")});
        parent->GetDelegate().AddTakeProductHook(refuse);
        const bool taken = parent->TakeProduct(Cake("a:q"));
        EXPECT_EQ(taken, parent->GetBox()->GetProduct() != nullptr);
        EXPECT_EQ(parent->GetOrderItemCount(), taken ? 1 : 2);
    }
}

// --- Orders of a day's entry --------------------------------------------------------------------

class BakeryOrdersTest : public BakeryCustomerTest {
protected:
    void SetUp() override {
        BakeryCustomerTest::SetUp();
        ASSERT_TRUE(LoadText(
            "<BakeryTemplates default=\"Fallback\">"
            "<Both id=\"Both\" definition=\"Cake\"><a name=\"Q\"/><b/></Both>"
            "<OnlyD id=\"OnlyD\" definition=\"Cake\"><d name=\"p\"/></OnlyD>"
            "<Fallback id=\"Fallback\" definition=\"Cake\"><a name=\"r\"/></Fallback>"
            "</BakeryTemplates>",
            [](const TiXmlElement* root) { return BakeryProductTemplateLoader::Instance().Load(root); }));
    }
    // Live equipment making products of the type, one recipe button per variant.
    static void PlaceMaker(const std::wstring& type, const std::vector<std::wstring>& variants) {
        auto maker = std::make_shared<Equipment>(L"Mixer");
        maker->SetProductType(type);
        Equipment::ButtonList buttons;
        for (const std::wstring& variant : variants) {
            auto button = std::make_shared<EqButton>();
            button->SetName(variant);
            buttons.push_back(button);
        }
        maker->SetButtons(buttons);
        EquipmentManager::Instance().AddEquipment(maker);
    }
};

TEST_F(BakeryOrdersTest, ComponentsFromWhatTheEquipmentMakes) {
    std::srand(1);
    // The wanted variant in another letter case is still given; a type left to
    // chance takes one of the equipment's.
    const ProductRef both = BuildBakeryOrder(L"Both", {{L"a", {L"p", L"q"}}, {L"b", {L"r"}}});
    ASSERT_TRUE(both);
    EXPECT_EQ(Listed(*AsBakeryProduct(both.get())), "a:q b:r");
    // A wanted variant no equipment makes is left out.
    const ProductRef partial = BuildBakeryOrder(L"Both", {{L"a", {L"p"}}, {L"b", {L"r"}}});
    EXPECT_EQ(Listed(*AsBakeryProduct(partial.get())), "b:r");
    // Nothing of the template's types: the product falls back on the last variant
    // of the last type offered... which the template never named, so the
    // templates' default stands in.
    const ProductRef none = BuildBakeryOrder(L"OnlyD", {{L"a", {L"p"}}});
    ASSERT_TRUE(none);
    EXPECT_EQ(Listed(*AsBakeryProduct(none.get())), "a:r");
    const ProductRef unknown = BuildBakeryOrder(L"NoSuchCake", {});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(Listed(*AsBakeryProduct(unknown.get())), "a:r");
}

TEST_F(BakeryOrdersTest, AnOrderListWithoutProductsIsNotGiven) {
    // The templates name no default now: an unknown name makes no product.
    ASSERT_TRUE(LoadText(
        "<BakeryTemplates><Both id=\"Both\" definition=\"Cake\"><a name=\"p\"/></Both>"
        "</BakeryTemplates>",
        [](const TiXmlElement* root) { return BakeryProductTemplateLoader::Instance().Load(root); }));
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument("<Customer name=\"Granny\"><Orders><Unknown/></Orders>"
                                 "<Orders><Both/><Unknown/></Orders></Customer>",
                                 document));
    CustomerPrototype entry;
    ASSERT_TRUE(entry.Load(document.RootElement(), false));
    ASSERT_EQ(entry.GetOrders().size(), 2u);
    PlaceMaker(L"A", {L"P"});
    EXPECT_TRUE(GenerateBakeryOrder(entry, *customer, false));
    ASSERT_EQ(customer->GetProductOrderCount(), 1) << "the empty first list is skipped";
    EXPECT_EQ(customer->GetOrderItemCount(), 1);
    Customer plain;
    EXPECT_FALSE(GenerateBakeryOrder(entry, plain, false));
}

// A display stand whose trays hold products: reserved ones and bare cakes are
// never picked; with chance 101 the first eligible one is, -1 never.
TEST_F(BakeryOrdersTest, DisplayStandProducts) {
    class Stand : public Equipment {
    public:
        Stand() : Equipment(L"DisplayStand") {
            SetName(L"displaystand");
            ProductTrayMap map;
            for (int i = 0; i < 4; ++i)
                map[i] = std::make_shared<BakeryProductTray>(this);
            SetProductTrays(map);
        }
    };
    EXPECT_EQ(PickDisplayProduct(101), nullptr) << "no stand";
    auto stand = std::make_shared<Stand>();
    EquipmentManager::Instance().AddEquipment(stand);
    const ProductRef reserved = Cake("a:p");
    reserved->SetTrayFlag(true);
    stand->GetTray(0)->PutProduct(reserved);
    // Tray 1 stays empty.
    const ProductRef first = Cake("a:q b:r");
    const ProductRef second = Cake("b:p");
    stand->GetTray(2)->PutProduct(first);
    stand->GetTray(3)->PutProduct(second);
    EXPECT_EQ(PickDisplayProduct(-1), nullptr);
    EXPECT_EQ(PickDisplayProduct(101), first);
    EXPECT_TRUE(first->GetTrayFlag()) << "reserved, still on the stand";
    EXPECT_EQ(stand->GetTray(2)->GetProductRef(), first);
    EXPECT_EQ(PickDisplayProduct(101), second);
    EXPECT_EQ(PickDisplayProduct(101), nullptr);

    // An order of a customer who has no say in it takes the stand's product only
    // when chance allows: a tutorial never does.
    const ProductRef third = Cake("a:r");
    stand->GetTray(1)->PutProduct(third);
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument("<Customer name=\"Granny\"><Orders><Both/></Orders></Customer>", document));
    CustomerPrototype entry;
    ASSERT_TRUE(entry.Load(document.RootElement(), false));
    EXPECT_TRUE(GenerateBakeryOrder(entry, *customer, true));
    ASSERT_EQ(customer->GetOrderItemCount(), 1);
    EXPECT_NE(customer->GetProductOrderItem(0), third);
    EXPECT_FALSE(third->GetTrayFlag());

    // A customer watching the stand always takes its first eligible product; an
    // order copier never does, even when it watches the stand too.
    std::srand(1);
    auto watcher = std::make_shared<TPSCustomer>();
    watcher->AddUniqueData(std::make_shared<DCWatcher>());
    auto copier = std::make_shared<TPSCustomer>();
    copier->AddUniqueData(std::make_shared<DCWatcher>());
    copier->AddUniqueData(std::make_shared<CopyOrder>());
    EXPECT_EQ(DisplayChanceFor(*customer, false), 20);
    EXPECT_EQ(DisplayChanceFor(*watcher, true), -1) << "a tutorial holds for every customer";
    EXPECT_TRUE(GenerateBakeryOrder(entry, *copier, false));
    ASSERT_EQ(copier->GetOrderItemCount(), 1);
    EXPECT_NE(copier->GetProductOrderItem(0), third);
    // The order is a copy of the stand's product: placing the order in a bubble
    // leaves the stand's product where it stands, at its size.
    third->SetPositionF(40, 50, true);
    const float standScale = third->GetScale();
    EXPECT_TRUE(GenerateBakeryOrder(entry, *watcher, false));
    ASSERT_EQ(watcher->GetOrderItemCount(), 1);
    const ProductRef ordered = watcher->GetProductOrderItem(0);
    ASSERT_NE(ordered, nullptr);
    EXPECT_NE(ordered, third);
    EXPECT_TRUE(ordered->IsSameAs(*third));
    EXPECT_TRUE(third->GetTrayFlag());
    ordered->SetPositionF(400, 300, true);
    ordered->SetScale(standScale / 3);
    EXPECT_EQ(third->GetX(), 40);
    EXPECT_EQ(third->GetY(), 50);
    EXPECT_EQ(third->GetScale(), standScale);
}

} // namespace
} // namespace Kit

namespace Kit {
namespace {

// A customer's cake that asks for a special decoration, in a shop with a
// decorating station that puts pieces named "r" on (type b).
class DecorationRevealTest : public BakeryCustomerTest {
protected:
    void SetUp() override {
        BakeryCustomerTest::SetUp();
        TiXmlDocument document;
        ASSERT_TRUE(ParseXmlDocument(R"(<Heart><Segments><r x="1" y="1"/></Segments>
            <Product type="b" name="q"/></Heart>)",
                                     document));
        heart->Load(document.RootElement());
        ASSERT_TRUE(ParseXmlDocument(
            "<Decorator><MirelStation/><Segments><r/></Segments><StationAttributes/></Decorator>", document));
        station->LoadKindParameters(document.RootElement());
        EquipmentManagerHooks hooks;
        hooks.findDecoration = [this](const std::wstring& name) {
            return name == L"Heart" ? heart : nullptr;
        };
        EquipmentManager::Instance().SetHooks(hooks);
    }

    std::shared_ptr<SpecialCakeDecoration> heart = std::make_shared<SpecialCakeDecoration>();
    std::shared_ptr<MirelStation> station = std::make_shared<MirelStation>(L"Decorator");
};

TEST_F(DecorationRevealTest, TheFirstMatchingDeliveryRevealsTheDecorationAndIsRefused) {
    EquipmentManager::Instance().AddEquipment(station);
    const ProductRef item = Cake("a:p");
    item->SetName(L"Heart");
    customer->PushProductOrder({item});

    EXPECT_FALSE(customer->TakeProduct(Cake("a:p")));
    EXPECT_TRUE(sounds.log.empty());
    EXPECT_TRUE(item->HasSpecialDecoration());
    EXPECT_EQ(Listed(*AsBakeryProduct(item.get())), "a:p b:r"); // the station's piece
    EXPECT_FALSE(customer->TakeProduct(Cake("a:p")));           // the plain cake no longer does
    EXPECT_TRUE(customer->TakeProduct(Cake("a:p b:r")));
    EXPECT_TRUE(customer->IsServed());
}

TEST_F(DecorationRevealTest, WithoutAStationOrAKnownDecorationTheCakeIsJudgedAsUsual) {
    const ProductRef item = Cake("a:p");
    item->SetName(L"Heart");
    customer->PushProductOrder({item, Cake("a:q")});
    EXPECT_TRUE(customer->TakeProduct(Cake("a:p"))); // no station in the shop
    EXPECT_FALSE(item->HasSpecialDecoration());

    EquipmentManager::Instance().AddEquipment(station);
    const ProductRef unknown = Cake("a:q");
    unknown->SetName(L"Star");
    EXPECT_FALSE(TPSCustomer::RevealSpecialDecoration(Cake("a:q"), unknown, L"Star"));
    EXPECT_FALSE(TPSCustomer::RevealSpecialDecoration(nullptr, unknown, L"Heart"));
    EXPECT_FALSE(unknown->HasSpecialDecoration());
}

} // namespace
} // namespace Kit

namespace Kit {
namespace {

// An icon carried from an automatic server: whether it was used and dropped.
struct CountingIcon : CarriedIcon {
    void UseOwner() override { ++used; }
    void Remove() override { ++removed; }
    int used = 0;
    int removed = 0;
};

struct HoldingCarrier : IconCarrier {
    HoldingCarrier() { SetCurrentIconCarrier(this); }
    ~HoldingCarrier() override { SetCurrentIconCarrier(nullptr); }
    bool IsCarrierActive() const override { return true; }
    bool HasCarriedIcon() const override { return icon != nullptr; }
    void SetCarriedIcon(std::shared_ptr<CarriedIcon> carried) override { icon = std::move(carried); }
    void DropCarriedIcon() override {
        if (const auto dropped = std::move(icon))
            dropped->Remove();
    }
    void ReleaseCarriedIcon() override {
        if (icon)
            icon->UseOwner();
        DropCarriedIcon();
    }
    std::shared_ptr<CarriedIcon> icon;
};

TEST_F(BakeryCustomerTest, AClickWithACarriedIconServesTheFirstOrderedItem) {
    HoldingCarrier carrier;
    const auto icon = std::make_shared<CountingIcon>();
    carrier.SetCarriedIcon(icon);
    customer->PushProductOrder({Cake("a:p"), Cake("a:q")});
    customer->OnClick();
    EXPECT_EQ(customer->GetOrderItemCount(), 1);
    EXPECT_EQ(icon->used, 1);
    EXPECT_EQ(icon->removed, 1);
    EXPECT_FALSE(carrier.HasCarriedIcon());
    EXPECT_NE(std::find(sounds.log.begin(), sounds.log.end(), "play:SOUND_CAKEMAKER"), sounds.log.end());
}

} // namespace
} // namespace Kit
