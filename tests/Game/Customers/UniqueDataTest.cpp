#include "Game/Customers/CustomerManagerSupport.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/Dude.h"
#include "Game/Customers/Freazer.h"
#include "Game/Customers/MoneyGrabber.h"
#include "Game/Customers/Ninja.h"
#include "Game/Customers/OrderBehaviours.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

UniqueDataRef Read(const std::string& xml) {
    TiXmlDocument document;
    ParseXmlDocument(xml, document);
    return document.RootElement() ? ReadUniqueData(*document.RootElement()) : nullptr;
}

// A behaviour that records its hook calls and answers as told.
class Recorder : public UniqueData {
public:
    Recorder(std::vector<std::string>& log, std::string tag, bool answer)
        : log(log), tag(std::move(tag)), answer(answer) {}
    bool OnGiveMenu() override {
        log.push_back(tag);
        return answer;
    }
    void Action() override { ++actions; }

    std::vector<std::string>& log;
    std::string tag;
    bool answer;
    int actions = 0;
};

} // namespace

// Kinds are found by their element's name in any letter case; a class that is not
// registered under a name, or a name nobody has, gives nothing.
TEST(UniqueDataRegistry, MakesKindsByNameIgnoringCase) {
    RegisterUniqueDataKinds();
    struct Case {
        const char* element;
        const std::type_info* kind;
    };
    const Case cases[] = {
        {"<MoneyGrabber/>", &typeid(MoneyGrabber)},
        {"<moneygrabber/>", &typeid(MoneyGrabber)},
        {"<MONEYGRABBER/>", &typeid(MoneyGrabber)},
        {"<srstarter/>", &typeid(SRStarter)},
        {"<Ninja/>", &typeid(Ninja)},
        {"<DUDE/>", &typeid(Dude)},
        {"<Freazer/>", &typeid(Freazer)},
        {"<CopyOrder/>", &typeid(CopyOrder)},
        {"<PirateBase/>", nullptr},
        {"<Freezer/>", nullptr},
    };
    for (const Case& test : cases) {
        const UniqueDataRef made = Read(test.element);
        if (!test.kind) {
            EXPECT_FALSE(made) << test.element;
            continue;
        }
        ASSERT_TRUE(made) << test.element;
        EXPECT_EQ(typeid(*made), *test.kind) << test.element;
    }
    EXPECT_EQ(CreateUniqueData(L"moneyGRABBER")->GetName(), L"MoneyGrabber");
}

// A day's entry keeps the behaviours of its registered kinds in document order;
// comments and unknown kinds are skipped. Each customer made from it gets copies
// of its own, with the values read.
TEST(UniqueDataRegistry, ADayEntryGivesEachCustomerItsOwnCopies) {
    InstallUniqueDataMaker();
    TiXmlDocument document;
    ParseXmlDocument(
        "<Customer name=\"Granny\"><UniqueData><!-- a note --><Dude minTips=\"2\" maxTips=\"4\"/>"
        "<Sorcerer/><Ninja patience=\"3\"/><MoneyGrabber/></UniqueData></Customer>",
        document);
    CustomerPrototype entry;
    ASSERT_TRUE(entry.Load(document.RootElement(), false));
    const UniqueDataList& read = entry.GetUniqueDataList();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->GetName(), L"Dude");
    EXPECT_EQ(read[1]->GetName(), L"Ninja");
    EXPECT_EQ(read[2]->GetName(), L"MoneyGrabber");

    auto first = std::make_shared<Customer>();
    auto second = std::make_shared<Customer>();
    first->SetUniqueDataList(read);
    second->SetUniqueDataList(read);
    ASSERT_EQ(first->GetUniqueDataList().size(), 3u);
    EXPECT_NE(first->GetUniqueDataList()[0], read[0]);
    EXPECT_NE(first->GetUniqueDataList()[0], second->GetUniqueDataList()[0]);
    EXPECT_EQ(first->GetUniqueDataList()[0]->GetOwner(), first);
    const auto dude = first->FindUniqueData<Dude>();
    ASSERT_TRUE(dude);
    EXPECT_FLOAT_EQ(dude->GetMinTips(), 2);
    EXPECT_FLOAT_EQ(first->FindUniqueData<Ninja>()->GetPatienceTimer().GetDuration(), 3);
    SetUniqueDataMaker(nullptr);
}

// Every hook of a list is asked, in the order the behaviours came; one "no"
// vetoes. Once the behaviours are dropped their hooks stay in the lists but
// neither reach the released behaviours nor veto anything.
TEST(UniqueData, HooksAskEveryBehaviourAndDieWithIt) {
    std::vector<std::string> log;
    auto customer = std::make_shared<Customer>();
    customer->AddUniqueData(std::make_shared<Recorder>(log, "a", true));
    customer->AddUniqueData(std::make_shared<Recorder>(log, "b", false));
    customer->AddUniqueData(std::make_shared<Recorder>(log, "c", true));
    EXPECT_FALSE(customer->GetDelegate().QueryGiveMenu());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    customer->SetAcceptsAnyFood(true);
    customer->ClearUniqueData();
    EXPECT_FALSE(customer->AcceptsAnyFood());
    log.clear();
    EXPECT_TRUE(customer->GetDelegate().QueryGiveMenu());
    EXPECT_TRUE(log.empty());
}

// The base timer: at its limit Action runs, and on every tick after until Reset
// or Pause; Pause has no effect once finished; a negative limit is ignored.
TEST(UniqueData, BaseTimerRepeatsItsActionUntilResetOrPaused) {
    std::vector<std::string> log;
    Recorder behaviour(log, "r", true);
    behaviour.Tick();
    behaviour.Tick();
    EXPECT_EQ(behaviour.actions, 2);
    behaviour.Pause();
    behaviour.Tick();
    EXPECT_EQ(behaviour.actions, 2);
    behaviour.Reset();
    behaviour.SetLimit(0.055f);
    behaviour.SetLimit(-1);
    EXPECT_FLOAT_EQ(behaviour.GetLimit(), 0.055f);
    for (int tick = 0; tick < 5; ++tick)
        behaviour.Tick();
    EXPECT_EQ(behaviour.actions, 2);
    behaviour.Tick();
    EXPECT_EQ(behaviour.actions, 3);

    behaviour.Finish();
    behaviour.Pause();
    EXPECT_FALSE(behaviour.IsPaused());
}

// A copy keeps its kind, values and timers, and its timers call back into the
// copy: the prototype is never touched by the copy's run.
TEST(UniqueData, ACloneRunsItsOwnTimers) {
    RegisterUniqueDataKinds();
    const UniqueDataRef prototype = Read("<SRStarter wait=\"0.02\"/>");
    ASSERT_TRUE(prototype);
    const UniqueDataRef copy = CloneUniqueData(*prototype);
    ASSERT_TRUE(copy);
    EXPECT_EQ(typeid(*copy), typeid(SRStarter));
    SceneTest::PostedCommands commands{L"start_rush"};
    copy->OnEnter();
    copy->OnUpdate();
    copy->OnUpdate();
    EXPECT_EQ(commands.Take(), std::vector<std::wstring>{L"start_rush()"});
    EXPECT_FALSE(static_cast<SRStarter&>(*prototype).GetWaitTimer().IsRunning());
}
