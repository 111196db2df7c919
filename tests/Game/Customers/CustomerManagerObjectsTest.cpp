#include "BubbleTestSupport.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/CustomerManagerSupport.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/OrderBox.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

constexpr const wchar_t* kBubbleFile = L"Data/Resources/Customers/Bubbles/Test.xml";
constexpr const wchar_t* kBoxFile = L"Data/Resources/Customers/Boxes/Test.xml";
constexpr const wchar_t* kLockerFile = L"Data/Resources/Customers/CustomerLocker.xml";

// A queue of two seats whose bubble, box and lock sign come from files through the
// installed readers, with their pictures.
struct ServedWorld : ManagerWorld {
    ServedWorld() : ManagerWorld(true, 2) {
        AddBubblePictures(pictures);
        pictures.images["LID"] = SceneTest::MakeSolidSheet(1, 4, 30, 30);
        pictures.images["WALL"] = SceneTest::MakeSolidSheet(1, 1, 30, 30);
        pictures.images["LOCK"] = SceneTest::MakeSolidSheet(1, 1, 8, 8);
        files[kBubbleFile] = BubbleXml();
        files[kBoxFile] = "<BoxTemplate waitTime=\"0.5\"><Images><Animation imageID=\"LID\" seq=\"0,1,2,3\"/>"
                          "<BackWall imageID=\"WALL\"/></Images></BoxTemplate>";
        files[kLockerFile] =
            "<CustomerLocker><Animation imageID=\"LOCK\" animationTime=\"0.5\"/></CustomerLocker>";
        CustomerLibrary& library = CustomerLibrary::Instance();
        library.SetFileReader([this](const std::wstring& path, TiXmlDocument& document) {
            const auto found = files.find(path);
            return found != files.end() && ParseXmlDocument(found->second, document);
        });
        InstallCustomerObjectReaders();
    }

    std::map<std::wstring, std::string> files;
};

} // namespace

// A customer seated by the manager gets a copy of the bubble, box and lock sign read
// from their files; served, it leaves its money, which the manager shows on the
// seat's money spot; a click books it, and the update after takes the customer,
// its bubble and its money off the screen.
TEST(CustomerManagerObjects, ACustomerIsServedAndItsMoneyTakenThroughTheManager) {
    ServedWorld world;
    SceneTest::PostedCommands commands{L"mirel_command", L"served_plus"};
    CustomerManager& manager = *world.manager;
    CustomerLibrary::Instance().SetBubbleTemplate(manager.LoadBubble(kBubbleFile), 0);
    ASSERT_TRUE(manager.LoadBoxTemplateFile(kBoxFile));
    ASSERT_TRUE(manager.LoadLockerTemplate()); // the default file of the lock sign
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)"));
    ASSERT_GT(world.TicksUntilCount(1), 0);
    world.Tick(); // placed

    const CustomerRef customer = manager.GetCustomerAt(0);
    ASSERT_EQ(manager.FindCustomerById(customer->GetId()), customer);
    const auto bubble = std::dynamic_pointer_cast<Bubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->GetFoodPositionCount(), 2);
    EXPECT_EQ(bubble->GetHearts().size(), 5u);
    EXPECT_EQ(world.shop.onScreen[bubble.get()], 3);
    EXPECT_EQ(bubble->GetX(), 100);
    ASSERT_TRUE(std::dynamic_pointer_cast<CustomerLocker>(customer->GetLocker()));
    const std::shared_ptr<Box> box = customer->GetBox();
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->GetWaitTime(), 0.5f);
    EXPECT_EQ(box->GetX(), 100 - box->GetWidth() / 2); // bottom-centred on the box spot
    EXPECT_EQ(box->GetY(), 330 - box->GetHeight());
    EXPECT_EQ(world.shop.onScreen.count(box.get()), 0u); // the customer draws it

    auto pie = std::make_shared<Food>(L"Pie");
    pie->SetPrice(12);
    customer->AddOrder(CustomerOrder{pie});
    bubble->RefreshOrder();
    ASSERT_TRUE(customer->GiveMenu());
    ASSERT_TRUE(customer->ServeOrderItem(0));
    EXPECT_EQ(box->GetProductName(), L"Pie");
    EXPECT_TRUE(customer->IsServed());

    int ticks = 0;
    while (!customer->GetMoney() && ++ticks < 3000)
        world.Tick();
    const std::shared_ptr<Money> money = customer->GetMoney();
    ASSERT_TRUE(money);
    EXPECT_EQ(world.shop.onScreen.count(money.get()), 0u);
    world.Tick(); // the money is placed at the next update
    ASSERT_EQ(world.shop.onScreen.count(money.get()), 1u);
    EXPECT_EQ(world.shop.onScreen[money.get()], 4);
    EXPECT_EQ(money->GetX(), 100 - money->GetWidth() / 2);
    EXPECT_EQ(money->GetY(), 320 - money->GetHeight());

    commands.Take();
    ASSERT_TRUE(money->MouseDown(money->GetX() + 1, money->GetY() + 1, 1, 1));
    const std::vector<std::wstring> booked = commands.Take();
    EXPECT_EQ(std::count_if(
                  booked.begin(), booked.end(),
                  [](const std::wstring& line) { return line.find(L"earn_money_plus_tips") != line.npos; }),
              1);
    EXPECT_FALSE(customer->GetMoney());
    EXPECT_EQ(world.shop.onScreen.count(money.get()), 1u); // still shown until the update
    EXPECT_FALSE(manager.HoldsCustomer(customer.get()));
    EXPECT_EQ(manager.FindCustomerById(customer->GetId()), nullptr); // a second task finds none

    world.Tick();
    EXPECT_EQ(manager.GetCustomerCount(), 0u);
    EXPECT_EQ(manager.GetServedCount(), 1);
    EXPECT_EQ(world.shop.onScreen.count(money.get()), 0u);
    EXPECT_EQ(world.shop.onScreen.count(bubble.get()), 0u);
    EXPECT_EQ(world.shop.onScreen.count(customer.get()), 0u);
    EXPECT_FALSE(customer->GetBubble());
}

// A box file that does not read leaves the customers without a box; a bubble file
// without "Bubble" gives no template.
TEST(CustomerManagerObjects, FilesThatFailGiveNoBoxAndNoBubble) {
    ServedWorld world;
    CustomerManager& manager = *world.manager;
    world.files[L"Data/Resources/Customers/Boxes/Wrong.xml"] = "<Box/>";
    ASSERT_TRUE(manager.LoadBoxTemplateFile(kBoxFile));
    EXPECT_FALSE(manager.LoadBoxTemplateFile(L"Data/Resources/Customers/Boxes/Wrong.xml"));
    EXPECT_EQ(CustomerLibrary::Instance().GetBoxTemplate(), nullptr);
    world.files[kBubbleFile] = "<NoBubble/>";
    EXPECT_EQ(manager.LoadBubble(kBubbleFile), nullptr);

    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)"));
    ASSERT_GT(world.TicksUntilCount(1), 0);
    EXPECT_FALSE(manager.GetCustomerAt(0)->GetBox());
}
