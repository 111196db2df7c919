#pragma once
// A game session of the test's own: every manager the test reaches through an
// Instance() is made for it and goes when the test ends, so that no test sees what
// another left. Declared first in a fixture, it outlives the fixture's other members.
#include "libCore/GameSession.h"

namespace SessionTest {

struct OwnSession {
    Kit::GameSession session;
    Kit::GameSession::Scope scope{session};
};

} // namespace SessionTest
