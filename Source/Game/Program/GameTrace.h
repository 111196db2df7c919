#pragma once
#include "Framework/Widgets/Widget.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace Kit {
class CustomerManager;
class Equipment;
class Food;
class FoodTray;
class GameApp;
class ManagedScreen;
} // namespace Kit

namespace Game {

// What a person playing the game would see change, one line each in a text file,
// so that a run of the real program driven from outside can be checked: a
// screen's load starting, the active screen and its menu (the interface layer
// shown), the dialogs shown and hidden (with the question one asks: the exit
// question as it reads), the current player, the days a progress
// map offers with their icons' places, the day being played, its phase, its
// clock (every five seconds), the customers in the shop and what holds or marks
// the special ones (ice, smoke, locks, delirium, couples, mutation), and the
// equipment shop between days (its cash and pieces with their centres, the dialog
// open on one), the book shops between days (the page open and its item), the
// customers who wait for the menu and the money left on the counter, with the
// points to click, and in the pizza shop the food on the cursor and the next layer
// the first waiting customer's pizza needs (its bowl and its oven). The program keeps
// one while KIT_GAME_TRACE names the file; each line is written at once, so that
// a run that ends abruptly keeps its trace. It looks at the game at every update:
// a line is made only when what it tells has changed, and the dialogs are looked
// at only when a dialog has been shown or hidden or the dialogs have been loaded
// again since the last look.
class GameTrace : public Kit::Widget {
public:
    GameTrace(Kit::GameApp& game, std::FILE* file);
    ~GameTrace() override;
    GameTrace(const GameTrace&) = delete;
    GameTrace& operator=(const GameTrace&) = delete;

    // Null without the variable or when the file cannot be written.
    static std::unique_ptr<GameTrace> FromEnvironment(Kit::GameApp& game);

    void Update() override;

private:
    void Note(const std::string& what);
    // A line, made by `describe`, when the value has changed.
    template <typename T, typename Describe>
    void NoteChange(T& last, const T& now, const Describe& describe) {
        if (last == now)
            return;
        last = now;
        Note(describe());
    }
    // The text is the line.
    void NoteChangedText(std::string& last, const std::string& now) {
        NoteChange(last, now, [&now] { return now; });
    }
    void TraceDialogs();
    void TraceProgressMap(Kit::ManagedScreen& active);
    void TraceShop(Kit::ManagedScreen& active);
    void TraceBookShop(Kit::ManagedScreen& active);
    void TraceCustomers(const Kit::CustomerManager& manager);
    void TracePizzaOrder(const Kit::CustomerManager& manager);
    static std::string CookieOrder(int seat, const Kit::Equipment& oven);
    static std::string JackOrder(int seat, const Kit::Equipment& oven, const Kit::Food& wanted);
    static std::string TrayCentre(const Kit::Equipment& equipment, const Kit::FoodTray& tray);
    void TraceDay();
    static std::string CustomerEffects(const Kit::CustomerManager& manager);

    Kit::GameApp& game;
    std::FILE* file;
    std::wstring screen;
    std::wstring layer;
    bool loading = false;
    std::wstring player;
    std::map<std::wstring, bool> dialogs;
    // What had changed when the dialogs were last looked at.
    struct DialogChanges {
        const void* manager = nullptr;
        uint64_t registry = 0;
        uint64_t shown = 0;
        bool operator==(const DialogChanges& other) const {
            return manager == other.manager && registry == other.registry && shown == other.shown;
        }
    };
    DialogChanges dialogsSeen;
    bool dialogsLooked = false;
    std::string mapDays;
    std::string shopRoom;
    std::string shopDialog;
    std::string bookPage;
    std::string menusWanted;
    std::string menusGiven;
    std::string moneyLeft;
    std::string held;
    std::string pizzaOrder;
    int ordering = 0;
    std::string playingDay;
    std::string phase;
    int clockFiveSeconds = -1;
    int customers = 0;
    int served = 0;
    std::string effects = "none";
};

} // namespace Game
