#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class Screen;

// The notices that wait for a map screen on arrival (trophies earned, town objects
// unlocked), one command text each, taken one at a time on the screen's ticks with
// a wait between them so that each dialog is seen.
class NoticeQueue {
public:
    // The wait, in 10 ms ticks, before a notice and after one.
    static constexpr int kWaitTicks = 100;

    // "add_trophy(<id>,1)" for every pending trophy id, in id order. Every notice
    // asks for the dialog variant of the maps (the second argument 1), the last
    // one too.
    static std::vector<std::wstring> TrophyNotices(const std::set<int>& ids);

    void Clear();
    void Push(const std::wstring& text) { texts.push_back(text); }
    void PushAll(const std::vector<std::wstring>& list);
    bool Empty() const { return texts.empty(); }
    size_t Size() const { return texts.size(); }
    const std::deque<std::wstring>& Texts() const { return texts; }
    // Takes the first text out; empty when there is none.
    std::wstring Take();

    // Ticks left before the next text is taken.
    int wait = 0;
    // Texts remained after the last one taken (the progress map's pacing).
    bool busy = false;

private:
    std::deque<std::wstring> texts;
};

// The part of a map screen's tick before its own: the pause state to the sounds,
// the game fader one step, the pause check. True when the screen is paused (then
// only finished dialog effects are purged and a redraw is asked for).
bool TickPausedScreen(Screen& screen);

// Sets the cursor of the program around the screens.
void SetScreenCursor(int number);

} // namespace Kit
