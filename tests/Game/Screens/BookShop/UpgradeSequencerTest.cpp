// Upgrade chains read from their file: next and previous, letter case, repeats.
#include "Game/Screens/BookShop/UpgradeSequencer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

// Reads the chains from XML text in memory, so no test file is needed. What LoadDocument returns
// goes to `loaded` when the caller passes a pointer.
UpgradeSequencer FromText(const char* xml, bool* loaded = nullptr) {
    TiXmlDocument document;
    document.Parse(xml);
    UpgradeSequencer sequencer;
    const bool ok = sequencer.LoadDocument(document);
    if (loaded)
        *loaded = ok;
    return sequencer;
}

// Turns the lookup into one comparable string: "none" when GetNext returns false. A "-" would mean
// it returned true without writing a name.
std::wstring Next(const UpgradeSequencer& s, const std::wstring& name) {
    std::wstring out = L"-";
    return s.GetNext(name, out) ? out : L"none";
}

std::wstring Previous(const UpgradeSequencer& s, const std::wstring& name) {
    std::wstring out = L"-";
    return s.GetPrevious(name, out) ? out : L"none";
}

} // namespace

TEST(UpgradeSequencer, NextAndPreviousWithinAChain) {
    bool loaded = false;
    const UpgradeSequencer s = FromText(
        "<Upgrades><UpgradeSequence><X/><!-- the best --><Y/><Z/></UpgradeSequence></Upgrades>", &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Next(s, L"X"), L"Y");
    EXPECT_EQ(Next(s, L"Z"), L"none");
    EXPECT_EQ(Previous(s, L"X"), L"none");
    EXPECT_EQ(Previous(s, L"Z"), L"Y");
    EXPECT_EQ(Next(s, L"x"), L"none") << "the item is looked up by its exact name";
}

TEST(UpgradeSequencer, RepeatsAndLaterChains) {
    // X stands at both ends of its chain. Its next item has to come from the first X and its
    // previous one from the last; a single position for both would give "none" for one of them.
    const UpgradeSequencer s = FromText("<Upgrades>"
                                        "<UpgradeSequence><X/><Y/><X/></UpgradeSequence>"
                                        "<UpgradeSequence><A/><B/></UpgradeSequence>"
                                        "<UpgradeSequence><B/><C/></UpgradeSequence>"
                                        "</Upgrades>");
    EXPECT_EQ(Next(s, L"X"), L"Y");
    EXPECT_EQ(Previous(s, L"X"), L"Y");
    EXPECT_EQ(Next(s, L"B"), L"C") << "the later chain replaces B's";
    EXPECT_EQ(Next(s, L"A"), L"B") << "A keeps the earlier chain";
}

TEST(UpgradeSequencer, AFileThatIsNoChainListLeavesItEmpty) {
    bool loaded = true;
    // `loaded` starts out true, so the false below must have been written by the load.
    EXPECT_TRUE(FromText("<Other/>", &loaded).Empty());
    EXPECT_FALSE(loaded);
    UpgradeSequencer s;
    // The chain P, Q is there first, so that the empty result shows a failed Load dropping earlier
    // chains too.
    s.Merge({L"P", L"Q"});
    EXPECT_FALSE(s.Load(L"no/such/UpgradeSequence.xml"));
    EXPECT_TRUE(s.Empty());
}
