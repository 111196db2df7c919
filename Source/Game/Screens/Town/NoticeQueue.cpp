/*
 * Builds and hands out the command texts that a map screen runs one by one. TakeDue is the timed
 * way out and Take the immediate one; the wait is set by the owner.
 */
#include "Game/Screens/Town/NoticeQueue.h"

#include "Game/Screens/ScreenServices.h"

namespace Kit {

std::vector<std::wstring> NoticeQueue::TrophyNotices(const std::set<int>& ids) {
    std::vector<std::wstring> notices;
    for (int id : ids)
        notices.push_back(L"add_trophy(" + std::to_wstring(id) + L",1)");
    return notices;
}

void NoticeQueue::Clear() {
    texts.clear();
    wait = 0;
    busy = false;
}

void NoticeQueue::PushAll(const std::vector<std::wstring>& list) {
    texts.insert(texts.end(), list.begin(), list.end());
}

std::wstring NoticeQueue::Take() {
    if (texts.empty())
        return std::wstring();
    std::wstring first = std::move(texts.front());
    texts.pop_front();
    return first;
}

std::optional<std::wstring> NoticeQueue::TakeDue() {
    // With a wait of 2, two calls only count down and the third takes a text.
    if (wait > 0) {
        --wait;
        return std::nullopt;
    }
    if (texts.empty())
        return std::nullopt;
    return Take();
}

void SetScreenCursor(int number) {
    TheScreenEnvironment().SetCursor(number);
}

} // namespace Kit
