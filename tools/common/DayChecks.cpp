#include "common/DayChecks.h"

#include "common/FinishedItems.h"
#include "common/Payments.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/RescueBehaviours.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Equipment/ProductTray.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/Food.h"
#include "Game/Heroine/Character.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Screens/Day/DayResult.h"
#include "Game/Screens/Effects.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Play/TPSGameScreen.h"
#include "Game/Screens/PowerUps/CustomClock.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"

#include "Particles/ParticleManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <deque>
#include <map>

namespace Game {
namespace {

using Kit::Customer;
using Kit::PlayingDay;
using Kit::PlayingScreen;
using Phase = Kit::PlayingDay::Phase;

// The most hearts a customer holds: with its heart rate, the longest it waits.
constexpr int kMostHearts = 5;
// Beyond the longest patience: the last customers walk out, their money is taken.
constexpr float kLeavingSeconds = 60;
constexpr int kTicksPerSecond = 100;

std::string Text(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The number a counter shows, the last one in its text ("Cash: $16.5" is 16.5);
// false when it shows none.
bool ShownNumber(const std::wstring& text, double& value) {
    size_t end = text.size();
    while (end > 0 && !std::iswdigit(text[end - 1]))
        --end;
    if (end == 0)
        return false;
    size_t begin = end;
    while (begin > 0 && (std::iswdigit(text[begin - 1]) || text[begin - 1] == L'.'))
        --begin;
    if (begin > 0 && text[begin - 1] == L'-')
        --begin;
    value = std::wcstod(text.substr(begin, end - begin).c_str(), nullptr);
    return true;
}

// Jack, and an admirer of the day's data once in the shop, never lose a heart.
bool NeverLosesAHeart(const Customer& customer) {
    const auto admirer = customer.FindUniqueData<Kit::MirelLover>();
    return customer.FindUniqueData<Kit::Jack>() ||
           (admirer && admirer->HasEntered() && !admirer->IsWonOver());
}

// Waiting for its order: in the shop, not served, not on its way out, not a child
// of a pair (its parent waits for both).
bool Waits(const Customer& customer) {
    return !customer.HasParent() && !customer.IsServed() && !customer.IsLeaving() && !customer.IsDone() &&
           !customer.GetMoney();
}

// Whether the game shows that screen now.
bool ActiveScreenIs(Kit::AppBase& app, const PlayingScreen& screen) {
    auto* game = dynamic_cast<Kit::GameApp*>(&app);
    Kit::ManagedScreen* active = game ? game->Screens().GetActiveScreen() : nullptr;
    return active && active->GetScreen() == &screen;
}

class DayChecks : public DemoHarness::RunCheck {
public:
    std::string AfterUpdate(Kit::AppBase& app) override {
        PlayingScreen* screen = Kit::CurrentPlayingScreen();
        // A day left for another screen (quit to the main menu, the map) is not
        // played on while its screen goes: what it held goes with it. So is a day
        // whose game was closed: its screen stays the active one while the
        // shutdown clears the equipment and the heroine with what they held.
        if (!screen || !ActiveScreenIs(app, *screen) || app.shutdown) {
            watched = nullptr;
            return {};
        }
        const PlayingDay& day = screen->Day();
        if (&day != watched)
            Watch(day);
        const int update = app.updateCount;
        std::string fault = CheckClock(*screen, day);
        if (fault.empty())
            fault = CheckCash(*screen, day);
        if (fault.empty())
            fault = CheckPatience(day, update);
        if (fault.empty())
            fault = CheckEnd(*screen, day);
        if (fault.empty())
            fault = CheckDrinks();
        if (fault.empty())
            fault = CheckHeldForNobody();
        if (fault.empty())
            fault = CheckLeftOver(*screen, day);
        if (fault.empty())
            fault = finishedItems.AfterUpdate(*screen, day, update);
        if (fault.empty())
            fault = payments.AfterUpdate(day);
        if (fault.empty())
            fault = CheckMoneyTexts(app, *screen, day);
        if (fault.empty())
            fault = CheckPathEffects(*screen);
        if (fault.empty())
            fault = CheckPiecesStand(*screen, day);
        if (fault.empty())
            fault = CheckReplayGoal(*screen, day);
        return fault.empty() ? fault : DayName(day) + ": " + fault;
    }

private:
    struct Sample {
        int update = 0;
        float ownClock = 0;
        float patience = 0;
        int hearts = 0;
    };

    void Watch(const PlayingDay& day) {
        watched = &day;
        cashLate = 0;
        samples.clear();
        held.clear();
        endedTexts.clear();
        pathEffectsSince.clear();
        leftOpen = {};
        leftCharged = false;
        finishedItems.Reset();
        payments.Reset();
        closedTicks = 0;
        closedLimit = -1;
        replayGoalLate = 0;
    }

    static std::string DayName(const PlayingDay& day) {
        const std::string shop = Kit::NarrowString(day.shopName);
        return day.currentSublevel ? shop + " day " + std::to_string(day.currentSublevel->GetId()) : shop;
    }

    // The clock counts the day's timer down: a step every ten ticks.
    static std::string CheckClock(const PlayingScreen& screen, const PlayingDay& day) {
        const Kit::CustomClock* clock = screen.clock.get();
        if (!clock || !clock->IsRunning() || !day.clockStarted || !day.levelRunning || day.levelClosed ||
            day.tutorial)
            return {};
        const int period = day.levelTimer.GetPeriod();
        const int count = day.levelTimer.GetCount();
        const double expected = (period - count) / 10.0 + 1;
        if (std::fabs(clock->GetStepsLeft() - expected) <= 1)
            return {};
        return Text("the clock has %g steps left, the day's timer %g (%g of %g ticks gone)",
                    clock->GetStepsLeft(), expected, count, period);
    }

    // The counter shows the running accounts, at most one update late; a paused
    // screen refreshes it at its first update after the pause.
    std::string CheckCash(const PlayingScreen& screen, const PlayingDay& day) {
        if (!day.introStarted || !screen.HasHudControl(L"game_cash") || !screen.IsHudVisible(L"game_cash"))
            return {};
        const double running = std::max(0.0, static_cast<double>(day.GetCash()));
        double shown = 0;
        const bool readable = ShownNumber(screen.GetHudLabelTextId(L"game_cash"), shown);
        if (readable && std::fabs(shown - running) <= 0.005 + 1e-6 * running) {
            cashLate = 0;
            return {};
        }
        if (screen.IsPaused() || ++cashLate < 2)
            return {};
        return Text("the head-up display shows cash %g, the accounts hold %g (money %g, tips %g, ", shown,
                    running, day.moneyEarned, day.tipsEarned) +
               Text("expenses %g, charged at closing %g)", day.expenses, day.penalties) +
               (readable ? "" : " (no number shown)");
    }

    // After closing, a waiting customer's patience runs whenever the customer is
    // updated.
    std::string CheckPatience(const PlayingDay& day, int update) {
        if (day.GetPhase() != Phase::Closed)
            return {};
        const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
        if (!manager)
            return {};
        std::map<int, Sample> now;
        std::string fault;
        for (const Kit::CustomerRef& customer : manager->GetCustomers()) {
            if (!customer || !Waits(*customer))
                continue;
            const Sample sample{update, customer->GetProperties().clock, customer->GetPatienceClock(),
                                customer->GetHearts()};
            now[customer->GetId()] = sample;
            const auto before = samples.find(customer->GetId());
            const bool updated = before != samples.end() && before->second.update == update - 1 &&
                                 before->second.ownClock != sample.ownClock;
            const bool held =
                NeverLosesAHeart(*customer) || customer->IsPatienceHeldByBubble() || customer->IsOnBreak();
            if (!updated || held || fault.size())
                continue;
            if (sample.patience == before->second.patience && sample.hearts == before->second.hearts)
                fault = "after closing customer " + std::to_string(customer->GetId()) + " (" +
                        Kit::NarrowString(customer->GetTemplateName()) + ")" +
                        Text(" waits with its patience standing still: %g hearts, %g s of its %g s heart",
                             sample.hearts, sample.patience, customer->GetProperties().heartRate);
        }
        samples = std::move(now);
        return fault;
    }

    // A closed day reaches its accounts within its customers' longest patience.
    std::string CheckEnd(const PlayingScreen& screen, const PlayingDay& day) {
        if (day.GetPhase() != Phase::Closed) {
            closedTicks = 0;
            closedLimit = -1;
            return {};
        }
        if (closedLimit < 0) {
            float slowest = 0;
            bool endless = false;
            if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager())
                for (const Kit::CustomerRef& customer : manager->GetCustomers())
                    if (customer) {
                        slowest = std::max(slowest, customer->GetProperties().heartRate);
                        endless = endless || NeverLosesAHeart(*customer);
                    }
            // A customer who never loses a heart waits until served: no bound.
            closedLimit = endless
                              ? INT_MAX
                              : static_cast<int>((kMostHearts * slowest + kLeavingSeconds) * kTicksPerSecond);
        }
        if (screen.IsPaused() || ++closedTicks <= closedLimit)
            return {};
        const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
        return Text(
            "the shop closed %g s ago and the day has not ended (at most %g s: the longest patience and "
            "%g s to leave); %g customers still in the shop",
            closedTicks / static_cast<double>(kTicksPerSecond),
            closedLimit / static_cast<double>(kTicksPerSecond), kLeavingSeconds,
            manager ? manager->GetCustomerCount() : 0);
    }

    // A finished drink leaves the blender's jug for its coaster in the update it
    // is done in, or the first the coaster is free (a drink on it, finished or
    // refused, keeps the jug's waiting).
    static std::string CheckDrinks() {
        for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
            const Kit::FoodTrayRef jug =
                equipment && equipment->IsBlender() ? equipment->GetFoodTray(0) : nullptr;
            const Kit::FoodTrayRef coaster = jug ? equipment->GetFoodTray(1) : nullptr;
            const Kit::FoodRef drink = jug ? jug->GetFood() : nullptr;
            if (drink && drink->IsDrink() && drink->IsCooked() && !(coaster && coaster->HasFood()))
                return "a finished drink stays in the jug of " + Kit::NarrowString(equipment->GetId()) +
                       " instead of being poured out onto its coaster";
        }
        return {};
    }

    // Who a dish on a seat's equipment is for: the customers at the equipment's
    // seats when it came there.
    struct Held {
        std::weak_ptr<Kit::Food> food;
        std::vector<int> owners;
    };

    // A dish on a seat's equipment (its trays, its oven) is there for the
    // customers who sat at its seats when it came: once they have all gone, it is
    // no longer held there for anyone (no pizza in the oven, no drink on the
    // coaster of a customer who left, nothing waiting for the seat's next one).
    std::string CheckHeldForNobody() {
        const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
        if (!manager) {
            held.clear();
            return {};
        }
        std::vector<int> present;
        for (const Kit::CustomerRef& customer : manager->GetCustomers())
            for (Kit::CustomerRef one = customer; one; one = one->GetChild())
                present.push_back(one->GetId());
        const auto isPresent = [&present](int id) {
            return std::find(present.begin(), present.end(), id) != present.end();
        };
        std::map<const Kit::Food*, Held> now;
        std::string fault;
        for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
            if (!equipment || equipment->GetCustomerIndexes().empty())
                continue;
            for (const Kit::FoodRef& food : HeldFoods(*equipment)) {
                if (now.count(food.get()))
                    continue;
                Held& entry = now[food.get()];
                entry.food = food;
                const auto before = held.find(food.get());
                if (before != held.end() && before->second.food.lock() == food)
                    entry.owners = before->second.owners;
                else
                    entry.owners = SeatedCustomers(*manager, *equipment);
                if (fault.empty() && std::none_of(entry.owners.begin(), entry.owners.end(), isPresent))
                    fault = Kit::NarrowString(equipment->GetId()) + " holds " +
                            Kit::NarrowString(food->GetId()) + " for " +
                            (entry.owners.empty() ? "no customer" : "customers who have left") + " (seats" +
                            SeatList(*equipment) + ", customers" + IdList(entry.owners) + ")";
            }
        }
        held = std::move(now);
        return fault;
    }

    // The foods on the equipment's trays and in its oven.
    static std::vector<Kit::FoodRef> HeldFoods(const Kit::Equipment& equipment) {
        std::vector<Kit::FoodRef> foods;
        for (const auto& [index, tray] : equipment.GetFoodTrays())
            if (tray && tray->GetFood())
                foods.push_back(tray->GetFood());
        if (equipment.GetOvenDoor() && equipment.GetOvenDoor()->GetFood())
            foods.push_back(equipment.GetOvenDoor()->GetFood());
        return foods;
    }

    static std::vector<int> SeatedCustomers(const Kit::CustomerManager& manager,
                                            const Kit::Equipment& equipment) {
        std::vector<int> ids;
        for (const int seat : equipment.GetCustomerIndexes())
            if (const Kit::CustomerRef customer =
                    seat >= 0 ? manager.GetCustomerAt(static_cast<unsigned>(seat)) : nullptr)
                for (Kit::CustomerRef one = customer; one; one = one->GetChild())
                    ids.push_back(one->GetId());
        return ids;
    }

    static std::string IdList(const std::vector<int>& ids) {
        std::string text;
        for (const int id : ids)
            text += " " + std::to_string(id);
        return ids.empty() ? " none" : text;
    }

    static std::string SeatList(const Kit::Equipment& equipment) {
        return IdList(equipment.GetCustomerIndexes());
    }

    // What lies in the heroine's shop when it closes: the products on the trays
    // (but the fridge's, kept for the next day) and the cake in her hands.
    struct LeftOver {
        double price = 0;
        int count = 0;
        std::string where; // the first product's place
    };

    static LeftOver ProductsLeft(const Kit::TPSGameScreen& screen) {
        LeftOver left;
        for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
            if (!equipment || screen.IsFridge(equipment.get()))
                continue;
            for (const auto& [index, tray] : equipment->GetProductTrays())
                if (tray && tray->GetProductRef()) {
                    left.price += tray->GetProductRef()->GetPrice();
                    if (left.count++ == 0)
                        left.where = "on " + Kit::NarrowString(equipment->GetId()) + "'s shelf " +
                                     std::to_string(index);
                }
        }
        const auto* heroine =
            dynamic_cast<const Kit::Character*>(Kit::CharacterManager::Instance().GetFigure().get());
        const auto* carried =
            heroine ? dynamic_cast<const Kit::Product*>(heroine->GetCarriedItem().get()) : nullptr;
        if (const Kit::BakeryProduct* cake = Kit::AsBakeryProduct(carried)) {
            left.price += cake->GetPrice();
            if (left.count++ == 0)
                left.where = "in the heroine's hands";
        }
        return left;
    }

    // The heroine's shop charges at closing what is left over: each product on
    // its trays and in her hands once, none missed, and none of them stays. A
    // relaxed day, whose accounts close as its goal is reached, charges nothing.
    std::string CheckLeftOver(const PlayingScreen& screen, const PlayingDay& day) {
        const auto* shop = dynamic_cast<const Kit::TPSGameScreen*>(&screen);
        if (!shop)
            return {};
        if (!day.dayAccountsClosed) {
            leftOpen = ProductsLeft(*shop);
            leftCharged = false;
            return {};
        }
        if (leftCharged)
            return {};
        leftCharged = true;
        const double expected = day.relaxedMode ? 0 : leftOpen.price;
        const LeftOver after = day.relaxedMode ? LeftOver{} : ProductsLeft(*shop);
        if (std::fabs(day.penalties - expected) > 0.005 || after.count > 0)
            return Text("closing charged %g for food left over; %g products worth %g were left (%g still "
                        "there",
                        day.penalties, leftOpen.count, leftOpen.price, after.count) +
                   (after.count > 0 ? ", the first " + after.where : std::string()) + ")";
        return {};
    }

    // A money text rises where a player sees it and is gone at the end of its
    // life: none starts off the screen, none outlives its life by more than the
    // update that hands it back, and none shows beside the accounts. A paused
    // screen hands nothing back: a text whose life ended as the pause began (the
    // exit question asked) goes at the first update after it, drawing nothing
    // meanwhile.
    std::string CheckMoneyTexts(const Kit::AppBase& app, const PlayingScreen& screen, const PlayingDay& day) {
        std::deque<Kit::ImageObjectRef> objects;
        screen.sceneObjects.CollectObjects(objects);
        std::map<const Kit::FlyingMoneyX*, int> now;
        std::string fault;
        for (const Kit::ImageObjectRef& object : objects) {
            const auto* text = dynamic_cast<const Kit::FlyingMoneyX*>(object.get());
            if (!text)
                continue;
            const bool ended = text->IsFinished() || text->GetTime() > text->GetLifetime();
            const int over = ended ? endedTexts[text] + (screen.IsPaused() ? 0 : 1) : 0;
            now[text] = over;
            if (!fault.empty())
                continue;
            const std::string what = "the money text \"" + Kit::NarrowString(text->GetText()) + "\"";
            if (text->GetX() < 0 || text->GetY() < 0 || text->GetX() >= app.width ||
                text->GetY() >= app.height)
                fault = what + Text(" rises at %g,%g, off the %gx%g screen", text->GetX(), text->GetY(),
                                    app.width, app.height);
            else if (over > 1)
                fault = what + Text(" is still on the screen %g updates after its life of %g s", over,
                                    text->GetLifetime() / 10);
            else if (day.accountsShown)
                fault = what + " shows beside the accounts";
        }
        endedTexts = std::move(now);
        return fault;
    }

    // An effect sent along a path on the screen (a bonus's sparkles along its
    // edges) lives its path's time and then its particles' longest life: none
    // stays on after that. Its time stands while the screen is paused (the day's
    // menu up), as its particles do.
    std::string CheckPathEffects(const PlayingScreen& screen) {
        std::map<const Particles::ParticleSystem*, int> now;
        std::string fault;
        if (screen.particles)
            for (const auto& system : screen.particles->GetSystems()) {
                const Particles::EmitterPath& path = system->GetPath();
                if (path.Points().size() < 2)
                    continue;
                const auto before = pathEffectsSince.find(system.get());
                const int updates =
                    before == pathEffectsSince.end() ? 0 : before->second + (screen.IsPaused() ? 0 : 1);
                now[system.get()] = updates;
                const float life =
                    system->GetStartDelay() + path.Seconds() + system->GetInfo().particleLifeMax;
                const float lived = static_cast<float>(updates) / kTicksPerSecond;
                if (fault.empty() && lived > life + 1) {
                    float x = 0;
                    float y = 0;
                    system->GetEmitterPosition(x, y);
                    fault = Text("an effect along a path of %g s still shows at %g,%g after %g s",
                                 path.Seconds(), x, y, lived) +
                            Text(" (its particles live %g s at most)", system->GetInfo().particleLifeMax);
                }
            }
        pathEffectsSince = std::move(now);
        return fault;
    }

    // Every piece of the day's equipment (the player's, carried from day to day,
    // and the day's own) that the day can place stands on its spot: a piece of the
    // shop's this day, on a spot that takes it. Only a piece standing at the same
    // place (the day's bin where the display stand stands) keeps it out.
    static std::string CheckPiecesStand(const PlayingScreen& screen, const PlayingDay& day) {
        if (!day.introStarted || day.dayAccountsClosed)
            return {};
        Kit::EquipmentManager& manager = Kit::EquipmentManager::Instance();
        for (const auto& [index, id] : day.screenEquipment) {
            if (index < 0 || static_cast<size_t>(index) >= screen.workSpots.size())
                continue;
            const Kit::WorkSpot& spot = screen.workSpots[static_cast<size_t>(index)];
            const std::wstring group = Kit::LowerCaseCopyW(manager.FindTemplateGroup(id));
            if (group.empty() || !spot.Allows(group))
                continue;
            bool stands = false;
            bool taken = false;
            for (const Kit::EquipmentRef& live : manager.GetEquipment()) {
                if (!live || live->GetWorkSpot().x != spot.x || live->GetWorkSpot().y != spot.y)
                    continue;
                (Kit::LowerCaseCopyW(live->GetId()) == Kit::LowerCaseCopyW(id) ? stands : taken) = true;
            }
            if (!stands && !taken)
                return "the shop's " + Kit::NarrowString(id) + " of the day's equipment (work spot " +
                       std::to_string(index) +
                       Text(", at %g,%g) is not in the shop; nothing stands there", spot.x, spot.y);
        }
        return {};
    }

    // On a replayed day the head-up display says the goal is reached (the goal
    // counter gone, the super goal's shown) exactly when the accounts would win
    // the day now: above the earlier result. A refresh one update late aside.
    std::string CheckReplayGoal(const PlayingScreen& screen, const PlayingDay& day) {
        const bool daily = Kit::LevelManager::Instance().HasDailySpecial();
        const bool counters = screen.HasHudControl(L"game_goal") &&
                              screen.HasHudControl(L"game_super_goal") &&
                              (screen.IsHudVisible(L"game_goal") || screen.IsHudVisible(L"game_super_goal"));
        if (!day.replayMode || day.relaxedMode || daily || !day.introStarted || !counters)
            return {};
        Kit::DayResult running;
        running.Compute(day.moneyEarned, day.tipsEarned, day.expenses, day.penalties);
        const bool beaten = running.balance > day.previousResult.balance;
        const bool shown = !screen.IsHudVisible(L"game_goal");
        if (shown == beaten) {
            replayGoalLate = 0;
            return {};
        }
        if (++replayGoalLate < 2)
            return {};
        return std::string("on a replay the head-up display shows the goal ") +
               (shown ? "reached" : "ahead") +
               Text(" at a balance of %g (the day's own goal %g), but the accounts will say the day is ",
                    running.balance, day.goal) +
               (beaten ? "won" : "lost") + Text(": its earlier result is %g", day.previousResult.balance);
    }

    std::map<const Particles::ParticleSystem*, int> pathEffectsSince; // the updates each has lived unpaused
    std::map<const Kit::FlyingMoneyX*, int> endedTexts;
    std::map<const Kit::Food*, Held> held;
    FinishedItems finishedItems;
    Payments payments;
    LeftOver leftOpen;
    bool leftCharged = false;
    const PlayingDay* watched = nullptr;
    int cashLate = 0;
    int replayGoalLate = 0;
    std::map<int, Sample> samples;
    int closedTicks = 0;
    int closedLimit = -1;
};

} // namespace

std::unique_ptr<DemoHarness::RunCheck> MakeDayChecks() {
    return std::make_unique<DayChecks>();
}

} // namespace Game
