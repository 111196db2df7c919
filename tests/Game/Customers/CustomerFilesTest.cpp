/*
 * Checks how customer files are loaded, and what stays in place when loading fails. Each test
 * fills a Files object with XML by path; its constructor puts a file reader and recording object
 * readers into the shared CustomerLibrary, so whatever the managers load goes through it and
 * leaves a trace of the paths asked for. The library and the shop managers are singletons that
 * outlive a test, so Files must exist before anything is loaded, and its destructor empties the
 * library again.
 */
#include "Game/Customers/CustomerManagerSupport.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/OrderBox.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// Files by path, the readers of bubbles, box and effects recording what they are
// asked; the library as it was at the end.
struct Files {
    Files() {
        CustomerLibrary& library = CustomerLibrary::Instance();
        library.SetFileReader([this](const std::wstring& path, TiXmlDocument& document) {
            // Recorded before the lookup, so a path that was asked for but has no file is listed
            // too.
            read.push_back(path);
            const auto found = files.find(path);
            return found != files.end() && ParseXmlDocument(found->second, document);
        });
        CustomerObjectReaders readers;
        // The bubble's "name" goes first into its log, where Name finds it, so a test can tell
        // which file a template came from.
        readers.bubble = [](CustomerBubbleKind, const TiXmlElement& element) -> CustomerBubbleRef {
            auto bubble = std::make_shared<TestBubble>();
            bubble->log.push_back(element.Attribute("name") ? element.Attribute("name") : "");
            return bubble;
        };
        readers.box = [this](CustomerBubbleKind, const std::wstring& path) -> std::shared_ptr<Box> {
            boxes.push_back(path);
            return files.count(path) ? std::make_shared<Box>() : nullptr;
        };
        readers.locker = [this](const std::wstring& path) -> CustomerEffectRef {
            lockers.push_back(path);
            return files.count(path) ? std::make_shared<TestEffect>() : nullptr;
        };
        library.SetReaders(readers);
    }
    ~Files() {
        CustomerLibrary& library = CustomerLibrary::Instance();
        // The reader and the recording functions capture this object, so they must be gone from
        // the library before it is.
        library.SetFileReader(nullptr);
        library.SetReaders({});
        library.Reset();
    }
    // Gives an empty text for a null bubble, one of another class, or one whose file had no name.
    static std::string Name(const CustomerBubbleRef& bubble) {
        auto* test = dynamic_cast<TestBubble*>(bubble.get());
        return test && !test->log.empty() ? test->log.front() : "";
    }

    std::map<std::wstring, std::string> files;
    std::vector<std::wstring> read;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> lockers;
};

// Two names that differ only by case, and a kind without "Properties", which isn't kept.
const char* const kTemplates = R"(<Customers>
  <Customer id="1" name="Granny"><Properties startHearts="4"/></Customer>
  <Customer id="2" name="GRANNY"><Properties startHearts="3"/></Customer>
  <Customer id="3" name="Broken"/>
</Customers>)";

} // namespace

// Templates are kept by lower-cased name, the later of two names replacing the
// earlier; a templates file that fails to read or lacks "Customers" keeps the
// kinds there were.
TEST(CustomerFiles, TemplatesReplaceOnlyOnSuccess) {
    Files files;
    CustomerLibrary& library = CustomerLibrary::Instance();
    files.files[CustomerFiles::kTemplates] = kTemplates;
    ASSERT_TRUE(library.LoadTemplates());
    ASSERT_EQ(library.GetTemplates()->size(), 1u);
    // The second record won: 3 hearts, not 4.
    EXPECT_EQ(library.FindTemplate(L"granny")->properties->hearts, 3);

    // A wrong root first, then no file at all; both fail, and the lookup at the end still finds
    // the kind loaded before, whatever the case of the name.
    files.files[CustomerFiles::kTemplates] = "<Other/>";
    EXPECT_FALSE(library.LoadTemplates());
    files.files.erase(CustomerFiles::kTemplates);
    EXPECT_FALSE(library.LoadTemplates());
    EXPECT_NE(library.FindTemplate(L"Granny"), nullptr);
}

// Difficulties by id (the default record "0" among them); a record without "id"
// ends the reading, the records before it stay.
TEST(CustomerFiles, Difficulties) {
    Files files;
    CustomerLibrary& library = CustomerLibrary::Instance();
    // "0x10" is read as hexadecimal, hence the lookup of 16 below. The third record has no id, so
    // reading stops there and id 3 is never reached.
    files.files[CustomerFiles::kDifficulties] = R"(<Difficulties>
        <Property id="0"/><Property id="0x10" startHearts="-1"/><Property startHearts="2"/><Property id="3"/>
      </Difficulties>)";
    // Reports failure although the first two records were taken over, so false doesn't mean that
    // nothing changed.
    EXPECT_FALSE(library.LoadDifficulties());
    ASSERT_NE(library.FindDifficulty(0), nullptr);
    EXPECT_EQ(library.FindDifficulty(16)->hearts, -1);
    EXPECT_EQ(library.FindDifficulty(3), nullptr);

    files.files[CustomerFiles::kDifficulties] = "<Other/>";
    EXPECT_FALSE(library.LoadDifficulties());
    EXPECT_NE(library.FindDifficulty(16), nullptr);
}

TEST(CustomerFiles, Prices) {
    Files files;
    // The comment is skipped, and of the two hats the empty one doesn't get in the way of the
    // price 3.
    files.files[CustomerFiles::kPrices] =
        "<Prices><Price00>12.5</Price00><!-- x --><Hat/><Hat>3</Hat></Prices>";
    ShopCustomerManager& shop = ShopCustomerManager::Instance();
    ASSERT_TRUE(shop.LoadPrices());
    EXPECT_FLOAT_EQ(shop.GetPrice(L"PRICE00"), 12.5f);
    EXPECT_FLOAT_EQ(shop.GetPrice(L"hat"), 3);
    // A name without a price gives 0 here and -1 from the other getter, the only one that tells
    // missing from free.
    EXPECT_FLOAT_EQ(shop.GetPrice(L"scarf"), 0);
    EXPECT_FLOAT_EQ(shop.GetPriceOrMinusOne(L"scarf"), -1);
    files.files.clear();
    EXPECT_FALSE(shop.LoadPrices());
    // Unlike templates and difficulties, prices don't survive a failed load: the hat that cost 3
    // is now unknown.
    EXPECT_FLOAT_EQ(shop.GetPriceOrMinusOne(L"hat"), -1);
}

// Each file answers for itself: a missing locker leaves the bubbles loaded and
// start-up goes on to the box; a missing bubble file fails the bubbles.
TEST(CustomerFiles, EachFileReportsItsOwnResult) {
    Files files;
    files.files[CustomerFiles::kTemplates] = kTemplates;
    files.files[CustomerFiles::kDifficulties] = R"(<Difficulties><Property id="0"/></Difficulties>)";
    files.files[L"Data/Resources/Customers/Bubbles/TPSBubble.xml"] = R"(<Bubble name="single"/>)";
    files.files[L"Data/Resources/Customers/Bubbles/TPSBubbleBig.xml"] = R"(<Bubble name="double"/>)";
    files.files[L"Data/Resources/Customers/Boxes/TPS_Box.xml"] = "<Box/>";
    TPSCustomerManager& bakery = TPSCustomerManager::Instance();
    // No locker file was given, yet Init succeeds.
    EXPECT_TRUE(bakery.Init());
    // Must be checked before LoadLockerTemplate is called below, since that call asks for the
    // locker path again.
    EXPECT_EQ(files.lockers, std::vector<std::wstring>{L"Data/Resources/Customers/CustomerLockerBakery.xml"});
    EXPECT_FALSE(bakery.LoadLockerTemplate());
    EXPECT_EQ(files.boxes, std::vector<std::wstring>{L"Data/Resources/Customers/Boxes/TPS_Box.xml"});
    EXPECT_EQ(Files::Name(CustomerLibrary::Instance().GetBubbleTemplate(0)), "single");
    EXPECT_EQ(Files::Name(CustomerLibrary::Instance().GetBubbleTemplate(1)), "double");

    // Without the double bubble Init fails before it asks for the box, and the double template
    // from the first Init is gone rather than kept.
    files.files.erase(L"Data/Resources/Customers/Bubbles/TPSBubbleBig.xml");
    files.boxes.clear();
    EXPECT_FALSE(bakery.Init());
    EXPECT_TRUE(files.boxes.empty());
    EXPECT_EQ(CustomerLibrary::Instance().GetBubbleTemplate(1), nullptr);
    // The manager is a singleton, so what Init loaded would otherwise stay for later tests.
    bakery.Reset();
}

// The heroine's manager, asked for a bubble while the fashion shop runs, says so
// in a message box at its next update on the main thread, and loads it still.
TEST(CustomerFiles, WrongBubbleCallIsReportedOnTheMainThread) {
    Files files;
    TestShop shop;
    shop.fashionShop = true;
    files.files[L"b.xml"] = R"(<Bubble name="b"/>)";
    CustomerPlayStyle style;
    style.kind = CustomerBubbleKind::Heroine;
    CustomerManager bakery(style, std::make_unique<QueueSeating>());
    CustomerBubbleRef bubble;
    // The load runs on another thread and is joined at once, so no error may have been shown by
    // then; the message waits for Update on this thread.
    std::thread([&] { bubble = bakery.LoadBubble(L"b.xml"); }).join();
    EXPECT_EQ(Files::Name(bubble), "b");
    EXPECT_TRUE(shop.errors.empty());
    bakery.Update();
    ASSERT_EQ(shop.errors.size(), 1u);
    // Compared letter for letter, so any change to the message text must be made here too.
    EXPECT_EQ(shop.errors[0],
              L"Customer manager error: Wron call of 'TPSCustomerManager::LoadBubble' must be "
              L"'ShopCustomerManager::LoadBubble'");
}

// select_customer_manager moves the commands to the chosen manager (compared in
// lower case); the heroine's manager answers only the box and bubble commands;
// paths outside the data folder are refused.
TEST(CustomerManagers, SelectionAndCommands) {
    Files files;
    files.files[L"Data/Resources/Customers/Bubbles/FPSBubble.xml"] = R"(<Bubble name="fps"/>)";
    files.files[L"Data/x.xml"] = R"(<Bubble name="x"/>)";
    CommandListener& registry = CommandListener::Instance();

    SelectCustomerManager(L"FpsShop");
    EXPECT_EQ(CurrentCustomerManager(), &FPSCustomerManager::Instance());
    EXPECT_EQ(Files::Name(CustomerLibrary::Instance().GetBubbleTemplate(0)), "fps");
    registry.ExecuteCommand(L"select_customer_manager(PizzaShop)");
    EXPECT_EQ(CurrentCustomerManager(), &PizzaCustomerManager::Instance());
    EXPECT_EQ(CurrentCustomerHost(), CurrentCustomerManager());
    registry.ExecuteCommand(L"select_customer_manager(tpsshop)");
    EXPECT_EQ(CurrentCustomerManager(), &TPSCustomerManager::Instance());
    // The heroine's manager is current now and doesn't answer this command, so the selection stays
    // where it was.
    registry.ExecuteCommand(L"select_customer_manager(fpsshop)");
    EXPECT_EQ(CurrentCustomerManager(), &TPSCustomerManager::Instance());

    // Emptied so that the checks below prove the refused paths never got as far as a reader.
    files.read.clear();
    files.boxes.clear();
    // A step to the parent folder, an absolute path, two steps up, and a bubble command without a
    // path.
    for (const wchar_t* command : {L"load_single_bubble(../x.xml)", L"load_single_bubble(/etc/x.xml)",
                                   L"load_box_template(../../box.xml)", L"load_double_bubble()"})
        registry.ExecuteCommand(command);
    EXPECT_TRUE(files.read.empty());
    EXPECT_TRUE(files.boxes.empty());
    registry.ExecuteCommand(L"load_single_bubble(Data/x.xml)");
    EXPECT_EQ(Files::Name(CustomerLibrary::Instance().GetBubbleTemplate(0)), "x");
    // Without an argument the box command falls back to the manager's own box file, whereas the
    // bubble command above loaded nothing.
    registry.ExecuteCommand(L"load_box_template()");
    EXPECT_EQ(files.boxes, std::vector<std::wstring>{L"Data/Resources/Customers/Boxes/TPS_Box.xml"});

    // With no current manager nobody answers the command, so it can't be used to select the first
    // one.
    MakeCustomerManagerCurrent(nullptr);
    registry.ExecuteCommand(L"select_customer_manager(fpsshop)");
    EXPECT_EQ(CurrentCustomerManager(), nullptr);
}
