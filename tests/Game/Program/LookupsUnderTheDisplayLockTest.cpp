// Every program test runs the game: none of them may look a resource up while a
// frame is drawn. The lookup takes the resource manager's lock under the display's,
// the other way round from a loading thread, which holds the resource manager's as
// it takes the display's: the two could wait on each other for ever.
#include "Framework/Resources/ResourceManager.h"

#include <gtest/gtest.h>

namespace {

class NoLookupUnderTheDisplayLock : public ::testing::Environment {
public:
    void TearDown() override {
        EXPECT_EQ(Kit::ResourceManager::LockTakenUnderDisplayLock(), 0)
            << "resources were looked up under the display's lock (the log's line \"Resources: a lookup "
               "under the display's lock\" follows the first)";
    }
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new NoLookupUnderTheDisplayLock);

} // namespace
