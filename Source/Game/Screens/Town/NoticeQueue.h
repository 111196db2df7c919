#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kit {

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
    // One tick of a map screen: while the wait lasts it counts down and nothing is
    // due; after it, the first text is taken out (none when the queue is empty).
    std::optional<std::wstring> TakeDue();

    // Ticks left before the next text is taken.
    int wait = 0;
    // Texts remained after the last one taken (the progress map's pacing).
    bool busy = false;

private:
    std::deque<std::wstring> texts;
};

// Sets the cursor of the program around the screens.
void SetScreenCursor(int number);

} // namespace Kit
