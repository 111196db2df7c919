#include "Framework/Util/LruStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kit {
namespace {

using Store = LruStore<std::string, int>;

// The keys of the store, the most recently used first.
std::vector<std::string> Order(Store& store) {
    std::vector<std::string> keys;
    store.ForEach([&](const std::string& key, int&) { keys.push_back(key); });
    return keys;
}

// Put makes a value the newest, Use makes it the newest again, a trim lets the
// oldest go first until the bytes are within the limit; a value put again under
// its key replaces the old one, which goes to the caller.
TEST(LruStore, TheLeastRecentlyUsedGoFirstBeyondTheLimit) {
    Store store;
    std::vector<int> dropped;
    store.Put("a", 1, 10, dropped);
    store.Put("b", 2, 20, dropped);
    store.Put("c", 3, 30, dropped);
    EXPECT_EQ(store.Bytes(), 60u);
    EXPECT_EQ(Order(store), (std::vector<std::string>{"c", "b", "a"}));

    ASSERT_NE(store.Use("a"), nullptr);
    EXPECT_EQ(*store.Use("a"), 1);
    EXPECT_EQ(store.Use("absent"), nullptr);
    EXPECT_EQ(Order(store), (std::vector<std::string>{"a", "c", "b"}));

    store.TrimTo(40, dropped); // b goes, though c alone would have been enough
    EXPECT_EQ(dropped, std::vector<int>{2});
    EXPECT_EQ(store.Bytes(), 40u);
    store.TrimTo(40, dropped); // within the limit: nothing more
    EXPECT_EQ(dropped.size(), 1u);

    store.Put("c", 33, 5, dropped); // replaces c's value and its bytes
    EXPECT_EQ(dropped, (std::vector<int>{2, 3}));
    EXPECT_EQ(store.Bytes(), 15u);
    EXPECT_EQ(Order(store), (std::vector<std::string>{"c", "a"}));

    store.TrimTo(0, dropped);
    EXPECT_EQ(dropped, (std::vector<int>{2, 3, 1, 33}));
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.Bytes(), 0u);
}

// A value the caller keeps from going is passed over; the trim goes on to the
// newer ones, and the kept one counts on.
TEST(LruStore, ATrimPassesOverWhatMayNotGo) {
    Store store;
    std::vector<int> dropped;
    for (int i = 1; i <= 4; ++i)
        store.Put("k" + std::to_string(i), i, 10, dropped);
    store.TrimTo(15, dropped, [](int value) { return value != 1 && value != 3; });
    EXPECT_EQ(dropped, (std::vector<int>{2, 4}));
    EXPECT_EQ(Order(store), (std::vector<std::string>{"k3", "k1"}));
    EXPECT_EQ(store.Bytes(), 20u);
}

// Take and Clear hand the values out with their bytes.
TEST(LruStore, TakeAndClearHandTheValuesOut) {
    Store store;
    std::vector<int> dropped;
    store.Put("a", 1, 10, dropped);
    store.Put("b", 2, 20, dropped);
    int value = 0;
    EXPECT_FALSE(store.Take("absent", value));
    EXPECT_TRUE(store.Take("a", value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(store.Bytes(), 20u);
    EXPECT_FALSE(store.Take("a", value));
    store.Clear(dropped);
    EXPECT_EQ(dropped, std::vector<int>{2});
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.Bytes(), 0u);
}

} // namespace
} // namespace Kit
