#pragma once

#include <string>

namespace Kit {

// The states of a customer. Each has its own animation of the customer's picture,
// named in the customer's sequence file; 8 and 9 play the idle one, 10 and 13 none.
namespace CustomerState {
enum : int {
    Happy = 0,           // "ID_HAPPY": after a good delivery or reaction
    Idle = 1,            // "ID_IDLE"
    Upset = 2,           // "ID_UPSET": one heart left, a bad reaction
    ReadingMenu = 3,     // "ID_MENU"
    Eating = 4,          // "ID_EATING": a treat
    Drinking = 5,        // "ID_DRINKING"
    LeavingServed = 6,   // "ID_AWAY1"
    LeavingAngry = 7,    // "ID_AWAY2"
    WaitingForOrder = 8, // the menu is read
    WaitingForMenu = 9,  // just arrived
    Gone = 10,           // left its money; final, and not drawn
    Special = 11,        // "ID_SPECIAL": behaviours (fortune teller, stunts, scares)
    Special2 = 12,       // "ID_SPECIAL2"
    None = 13,           // no state yet (an empty status stack)
};
}

// The state an animation id names, compared exactly (case counts); None for any
// other text.
int CustomerStateFromName(const std::wstring& name);
// The animation id of a state, empty for the states without an animation of
// their own (8, 9, 10, 13).
const wchar_t* CustomerStateAnimationName(int state);

} // namespace Kit
