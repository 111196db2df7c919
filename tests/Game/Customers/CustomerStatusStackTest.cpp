#include "Game/Customers/CustomerStatusStack.h"
#include "Game/Customers/CustomerState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;

namespace {

using Entries = std::vector<std::pair<int, bool>>; // state, one-shot; bottom first

CustomerStatusStack StackOf(const Entries& entries) {
    CustomerStatusStack stack;
    // Lasting entries first, then the one-shot one over them.
    for (const auto& [state, oneShot] : entries)
        stack.Push(state, oneShot);
    return stack;
}

Entries EntriesOf(const CustomerStatusStack& stack) {
    Entries entries;
    for (const CustomerStatusStack::Entry& entry : stack.GetEntries())
        entries.emplace_back(entry.state, entry.oneShot);
    return entries;
}

} // namespace

TEST(CustomerStatusStack, PushRules) {
    struct Case {
        Entries before;
        int state;
        bool oneShot;
        bool accepted;
        Entries after;
    };
    const Case cases[] = {
        // A one-shot state plays over the lasting one and gives way to it later.
        {{{8, false}}, 0, true, true, {{8, false}, {0, true}}},
        // A second one-shot state replaces the first.
        {{{8, false}, {0, true}}, 2, true, true, {{8, false}, {2, true}}},
        // Idle, leaving and gone are always lasting, over an emptied stack.
        {{{8, false}, {0, true}}, 6, true, true, {{6, false}}},
        {{{8, false}}, 1, true, true, {{1, false}}},
        {{{8, false}, {2, true}}, 7, true, true, {{7, false}}},
        {{{8, false}}, 10, true, true, {{10, false}}},
        // A lasting state empties the stack.
        {{{8, false}, {0, true}}, 3, false, true, {{3, false}}},
        // A one-shot state on an empty stack is alone, and its own bottom.
        {{}, 4, true, true, {{4, true}}},
        {{{4, true}}, 0, true, true, {{4, true}, {0, true}}},
        // Gone is final.
        {{{10, false}}, 8, false, false, {{10, false}}},
        {{{10, false}}, 0, true, false, {{10, false}}},
    };
    for (const Case& c : cases) {
        CustomerStatusStack stack = StackOf(c.before);
        ASSERT_EQ(EntriesOf(stack), c.before);
        EXPECT_EQ(stack.Push(c.state, c.oneShot), c.accepted) << c.state;
        EXPECT_EQ(EntriesOf(stack), c.after) << c.state;
        EXPECT_EQ(stack.Top(), c.after.back().first);
        EXPECT_EQ(stack.Bottom(), c.after.front().first);
    }
    const CustomerStatusStack empty;
    EXPECT_EQ(empty.Top(), CustomerState::None);
    EXPECT_EQ(empty.Bottom(), CustomerState::None);
}

TEST(CustomerState, NamesCompareExactly) {
    struct Case {
        const wchar_t* name;
        int state;
    };
    const Case cases[] = {
        {L"ID_IDLE", 1},     {L"ID_HAPPY", 0},  {L"ID_UPSET", 2}, {L"ID_MENU", 3},     {L"ID_EATING", 4},
        {L"ID_DRINKING", 5}, {L"ID_AWAY1", 6},  {L"ID_AWAY2", 7}, {L"ID_SPECIAL", 11}, {L"ID_SPECIAL2", 12},
        {L"id_idle", 13},    {L"ID_IDLE ", 13}, {L"", 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomerStateFromName(c.name), c.state) << std::wstring(c.name).size();
}
