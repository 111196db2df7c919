/*
 * Translates between animation ids and customer state numbers through one table, searched in both
 * directions. Both functions fall back to a fixed answer when no row matches, so callers need no
 * separate failure flag.
 */
#include "Game/Customers/CustomerState.h"

namespace Kit {

namespace {

struct NamedState {
    const wchar_t* name;
    int state;
};

// Each name and each state stands here once, so the two lookups undo each other.
const NamedState kNamedStates[] = {
    {L"ID_IDLE", CustomerState::Idle},           {L"ID_HAPPY", CustomerState::Happy},
    {L"ID_EATING", CustomerState::Eating},       {L"ID_DRINKING", CustomerState::Drinking},
    {L"ID_UPSET", CustomerState::Upset},         {L"ID_MENU", CustomerState::ReadingMenu},
    {L"ID_AWAY1", CustomerState::LeavingServed}, {L"ID_AWAY2", CustomerState::LeavingAngry},
    {L"ID_SPECIAL", CustomerState::Special},     {L"ID_SPECIAL2", CustomerState::Special2},
};

} // namespace

int CustomerStateFromName(const std::wstring& name) {
    for (const NamedState& named : kNamedStates)
        if (name == named.name)
            return named.state;
    return CustomerState::None;
}

const wchar_t* CustomerStateAnimationName(int state) {
    for (const NamedState& named : kNamedStates)
        if (named.state == state)
            return named.name;
    return L"";
}

} // namespace Kit
