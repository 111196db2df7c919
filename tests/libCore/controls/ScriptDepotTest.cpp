/*
 * Checks that a ScriptDepot takes its event commands from XML or from AddEventCommand, and that
 * firing an event either runs them at once or leaves them queued. The fixture pairs a new depot
 * with a CommandLog that listens for "note": commands run at once show in log.seen, queued ones
 * only after Drain.
 */
#include "ControlTestSupport.h"

#include "libCore/controls/ScriptDepot.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;
using Strings = std::vector<std::string>;

namespace {

// Commands that post another, to see what ran at once and what was queued.
class ScriptDepotTest : public ::testing::Test {
protected:
    ScriptDepotTest() : log({L"note"}) {}
    ScriptDepot depot;
    CommandLog log;
};

TEST_F(ScriptDepotTest, ReadsEventsWithTheirAlwaysFlags) {
    XmlDoc doc("<Commands>"
               "  <Show><Cmd>note(a)</Cmd><Cmd always='TRUE'>note(b)</Cmd><Cmd/></Show>"
               "  <Hide><Cmd always='true'>note(c)</Cmd></Hide>"
               "  <Show><Cmd>note(d)</Cmd></Show>"
               "  <Hide/>"
               "</Commands>");
    // Added before the load to show that a successful load discards what the depot held, while the
    // failed null load further down leaves the table as it was.
    depot.AddEventCommand(L"Old", false, L"note(old)");
    EXPECT_TRUE(depot.LoadScriptDepot(doc.Root()));
    EXPECT_FALSE(depot.GetEventCommands(L"Old"));
    // The repeated Show replaces the first; the empty Hide leaves the first.
    EXPECT_EQ(*depot.GetEventCommands(L"Show"),
              (std::vector<ScriptDepot::ScriptCommand>{{false, L"note(d)"}}));
    EXPECT_EQ(*depot.GetEventCommands(L"Hide"),
              (std::vector<ScriptDepot::ScriptCommand>{{true, L"note(c)"}}));
    EXPECT_FALSE(depot.LoadScriptDepot(nullptr));
    EXPECT_TRUE(depot.GetEventCommands(L"Show"));
}

TEST_F(ScriptDepotTest, FiresNowOrQueuedWithTheAlwaysFilter) {
    depot.AddEventCommand(L"Ev", false, L"note(plain)");
    depot.AddEventCommand(L"Ev", true, L"note(always)");
    // onlyAlways drops note(plain), and now decides which of the two lists gets the rest: {true,
    // false} expects nothing at once and note(always) after the drain.
    const struct {
        bool onlyAlways;
        bool now;
        Strings atOnce;
        Strings queued;
    } rows[] = {
        {false, true, {"note(plain)", "note(always)"}, {}},
        {true, true, {"note(always)"}, {}},
        {false, false, {}, {"note(plain)", "note(always)"}},
        {true, false, {}, {"note(always)"}},
    };
    for (const auto& row : rows) {
        depot.FireEvent(L"Ev", row.onlyAlways, row.now);
        EXPECT_EQ(log.seen, row.atOnce) << row.onlyAlways << row.now;
        // Emptied between the two checks so that what ran at once cannot count as queued.
        log.seen.clear();
        EXPECT_EQ(log.Drain(), row.queued) << row.onlyAlways << row.now;
    }
    // "ev" differs from the registered "Ev" only in case, and "Missing" was never added.
    depot.FireEventNow(L"ev");
    depot.FireEventQueued(L"Missing");
    EXPECT_TRUE(log.Drain().empty());
}

} // namespace
