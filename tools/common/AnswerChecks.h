#pragma once

#include "common/DemoHarness.h"

#include <memory>
#include <vector>

namespace Kit {
class AppBase;
class GUIDialog;
} // namespace Kit

namespace Game {

// What a player waits for must come, checked after every update of a run:
// - a dialog answers: a click on a button of a dialog shown whole (its opening
//   done), the button enabled, changes what the dialogs show (a dialog shown or
//   hidden, one's opening or closing begun, a text of theirs), the screen, or
//   ends the game within a few seconds, and before the player's next input: a
//   change that comes after another click, a key or the window's close may be
//   theirs, and is not taken as the button's answer;
// - the exit question answers as asked: its Yes ends the game within those few
//   seconds and before the player's next input, and the game does not end after
//   its No (with no input since);
// - a dialog's opening or closing (its effect) ends within a few seconds;
// - a veil lifts: the screen's fader does not cover it for long with no dialog
//   over it, nothing on its way to a dialog or a screen.
// Updates the game spends without the window's focus (its veil down, the day
// paused) are not counted. A fault names the dialog, the button and the state.
class AnswerCheck : public DemoHarness::RunCheck {
public:
    // The player gives an input, which the next update takes: a mouse button or
    // a key pressed, text typed, the window's close button, the focus lost or got
    // back. A click still waiting for its answer then has none.
    virtual void Input() = 0;
    // The clicks on a dialog's button answered so far, across the games of a
    // run (the game started again from its save).
    virtual long Answered() const = 0;
};
std::unique_ptr<AnswerCheck> MakeAnswerChecks();

// The dialogs that take the mouse on the active screen: those shown, the one
// drawn on top first, down to the first modal one (what lies below it takes no
// click).
std::vector<Kit::GUIDialog*> DialogsTakingTheMouse(Kit::AppBase& app);

} // namespace Game
