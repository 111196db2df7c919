#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Check;

// One order for the heroine, made from a `mirel_command` line:
//
//   mirel_command(equipment,get,3,0,200,300,5)    take a product from tray 0 of
//                                                 equipment 3; the bill sign at
//                                                 (200, 300) on layer 5 + 1
//   mirel_command(customer,want_menu,7,NULL,x,y,l) give customer 7 the menu
//   mirel_command( 12.5,earn_money,x,y )          money forms: booked at once
//   mirel_command( 5,earn_money_plus_tips,x,y,2 )
//   mirel_moveto(512,400)                         walk to a point of the floor
//
// Customer and equipment tasks keep x and y at -1 (their point goes to the sign
// only). When a task goes (done, replaced or dropped) its sign leaves the screen.
struct TMMessage {
    enum Kind { Customer = 0, EquipmentTarget = 1, PointTarget = 2, None = 3 };
    enum Action {
        Get = 1,
        Put = 2,
        PutCreate = 3,
        GetPut = 4,
        Create = 5,
        Change = 6,
        ChangeCreate = 7,
        WantMenu = 8,
        GetTheMoney = 9,
        EarnMoney = 10,
        EarnTips = 11,
        EarnMoneyPlusTips = 12,
        LooseMoney = 13,
        NoAction = 14,
    };

    TMMessage() = default;
    TMMessage(const TMMessage&) = delete;
    TMMessage& operator=(const TMMessage&) = delete;
    // Queues the sign's removal from the running screen.
    ~TMMessage();

    bool IsMoney() const { return action >= EarnMoney && action <= LooseMoney; }

    int kind = None;
    int targetId = -1;
    float money = 0;
    float tips = 0;
    int action = NoAction;
    std::wstring argument;
    int x = -1;
    int y = -1;
    std::shared_ptr<Check> marker;
    // The sign's layer value (shown on the layer above it).
    int markerLayer = 255;
};

using TMMessageRef = std::shared_ptr<TMMessage>;

// The code of an action word (any letter case); NoAction for any other word.
int MirelActionCode(const std::wstring& word);
// The kind of a target word ("equipment", "customer", "point"); None otherwise.
int MirelTargetKind(const std::wstring& word);

// Numbers of the protocol, read from the start of the text in the C locale
// whatever the program's locale: an integer is an optional sign and the leading
// digits (held within the int range); an amount a leading decimal number with an
// optional fraction and exponent (held within the float range). Text that does
// not start with a number reads as 0.
int ReadLeadingInt(const std::wstring& text);
float ReadLeadingAmount(const std::wstring& text);

// What a `mirel_command` line asks for: a task for the queue (also the money
// forms, which the queue books at once), or nothing with the reason why.
struct MirelParse {
    TMMessageRef task;
    std::wstring report; // what was wrong with the line; empty when nothing was
};

// Reads the arguments of a `mirel_command` line (split and without blanks, as the
// command layer hands them over). A loss is refused on a day with a daily special.
// The sign of a task with a point is a copy of the prototype (none without one).
MirelParse ParseMirelCommand(const std::vector<std::wstring>& arguments, bool dailySpecial,
                             const std::shared_ptr<Check>& signPrototype);
// The point task of `mirel_moveto(x,y)`; empty with fewer than 2 arguments.
TMMessageRef ParseMirelMoveTo(const std::vector<std::wstring>& arguments);

} // namespace Kit
