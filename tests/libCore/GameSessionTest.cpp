// The managers of a game session: made once on first use, destroyed when the
// session is cleared (the teardown order first, then the newest first), and a
// new game's session starting empty.

#include "libCore/GameSession.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Kit::GameSession;

// Outlives each fixture, so a manager destroyed after a test's body can still write its name here.
std::vector<std::string>& Gone() {
    static std::vector<std::string> gone;
    return gone;
}

// N picks both a distinct type, which the session keys on, and its recorded name; only 0 to 3 have
// one.
template <int N> struct Manager {
    static const char* Name() {
        static const char* names[] = {"first", "second", "third", "fourth"};
        return names[N];
    }
    ~Manager() { Gone().push_back(Name()); }
    int value = 0;
};

// Asks for the first manager while it goes, as a manager unregistering from the
// command registry does.
struct AsksWhileItGoes {
    ~AsksWhileItGoes() {
        Gone().push_back("asks");
        GameSession::Current().Get<Manager<0>>().value = 7;
    }
};

class GameSessionTest : public ::testing::Test {
protected:
    // Managers left when the previous test ended were recorded during its fixture's destruction,
    // so the list must be emptied here.
    void SetUp() override { Gone().clear(); }
    GameSession session;
    // Declared after the session, so it is destroyed first and the session is never current once
    // gone.
    GameSession::Scope scope{session};
};

TEST_F(GameSessionTest, AManagerIsMadeOnceOnFirstUse) {
    int made = 0;
    auto make = [&made] {
        ++made;
        return new Manager<0>();
    };
    // Find only looks: it returns null here and makes nothing, so the count below starts at the
    // first Get.
    EXPECT_EQ(session.Find<Manager<0>>(), nullptr);
    Manager<0>& first = session.Get<Manager<0>>(make);
    first.value = 3;
    EXPECT_EQ(&session.Get<Manager<0>>(make), &first);
    EXPECT_EQ(&GameSession::Current().Get<Manager<0>>(), &first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(session.Size(), 1u);
}

TEST_F(GameSessionTest, ClearGoesInTheTeardownOrderThenNewestFirst) {
    // Managers 0, 1, 2, 3 are made in that order. The named ones go first, 2 then 0, and the rest
    // from the newest back, 3 then 1, giving third, first, fourth, second.
    session.SetTeardownOrder<Manager<2>, Manager<0>>();
    session.Get<Manager<0>>();
    session.Get<Manager<1>>();
    session.Get<Manager<2>>();
    session.Get<Manager<3>>();
    EXPECT_EQ(session.MadeOrder(),
              (std::vector<const std::type_info*>{&typeid(Manager<0>), &typeid(Manager<1>),
                                                  &typeid(Manager<2>), &typeid(Manager<3>)}));
    std::vector<const std::type_info*> heard;
    session.SetGoneListener([&heard](const std::type_info& kind) { heard.push_back(&kind); });
    session.Clear();
    EXPECT_EQ(Gone(), (std::vector<std::string>{"third", "first", "fourth", "second"}));
    EXPECT_EQ(heard, (std::vector<const std::type_info*>{&typeid(Manager<2>), &typeid(Manager<0>),
                                                         &typeid(Manager<3>), &typeid(Manager<1>)}));
    EXPECT_EQ(session.Size(), 0u);
    EXPECT_EQ(session.Find<Manager<0>>(), nullptr);
}

TEST_F(GameSessionTest, AManagerAskedForWhileTheOthersGoIsMadeAnewAndGoesToo) {
    session.Get<Manager<0>>();
    // Made last, so it goes first; its destructor then asks the session for a manager in the
    // middle of Clear. "first" is recorded once, after "asks", and nothing remains.
    session.Get<AsksWhileItGoes>();
    session.Clear();
    EXPECT_EQ(Gone(), (std::vector<std::string>{"asks", "first"}));
    EXPECT_EQ(session.Size(), 0u);
}

TEST_F(GameSessionTest, ANewGameStartsWithNewManagers) {
    session.Get<Manager<1>>().value = 5;
    session.Clear();
    // The 5 went with the old manager; a value of 0 shows a fresh object.
    EXPECT_EQ(session.Get<Manager<1>>().value, 0);
}

TEST_F(GameSessionTest, AScopedSessionStandsInForTheOneBeforeWhileItLives) {
    {
        GameSession inner;
        // At the closing brace this scope ends before the inner session, making the outer one
        // current again; then the inner session destroys its manager, which records "fourth".
        GameSession::Scope innerScope(inner);
        EXPECT_EQ(&GameSession::Current(), &inner);
        inner.Get<Manager<3>>();
    }
    EXPECT_EQ(Gone(), (std::vector<std::string>{"fourth"}));
    EXPECT_EQ(&GameSession::Current(), &session);
    EXPECT_EQ(session.Find<Manager<3>>(), nullptr);
}

} // namespace
