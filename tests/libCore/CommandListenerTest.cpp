/*
 * Checks the order in which CommandListener runs commands by comparing logs. A Recorder appends
 * each command it receives to a vector and may then run a reaction that calls back into the
 * registry, which is how nested calls are produced. ExecuteCommand runs its text at once, while
 * PostCommand queues it until Update drains the queue. The fixture gives each of its tests a fresh
 * registry, log and handler.
 */
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace Kit;

namespace {

// Records every command it gets as "name(args)" into a shared log and runs an
// optional reaction per name.
class Recorder : public CommandHandler {
public:
    explicit Recorder(std::vector<std::wstring>& log) : log(log) {}
    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        // Logged before the reaction runs, so a command stands in the log ahead of whatever it
        // triggers.
        log.push_back(name + L"(" + args + L")");
        auto it = reactions.find(name);
        if (it != reactions.end())
            it->second();
    }
    // Held by reference: the vector must outlive the recorder, and two recorders may share one.
    std::vector<std::wstring>& log;
    // Keyed by the name as delivered, which is lower case; a name without an entry is only logged.
    std::map<std::wstring, std::function<void()>> reactions;
};

// A second handler type, so that the owner text in the command list can tell which of two handlers
// holds a name.
class Other : public Recorder {
public:
    using Recorder::Recorder;
};

struct CommandListenerTest : testing::Test {
    CommandListener registry;
    // Must be declared before handler, which binds a reference to it during construction.
    std::vector<std::wstring> log;
    Recorder handler{log};

    void Register(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* n : names)
            registry.RegisterCommand(n, &handler, L"");
    }
};

} // namespace

TEST_F(CommandListenerTest, NamesAreLowerCasedAndFirstRegistrationWins) {
    Other second(log);
    registry.RegisterCommand(L"Load_Screen", &handler, L"first");
    registry.RegisterCommand(L"load_screen", &second, L"second");
    registry.RegisterCommand(L"", &handler, L"empty");
    registry.RegisterCommand(L"nohandler", nullptr, L"null");

    registry.ExecuteCommand(L"LOAD_SCREEN(x)");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"load_screen(x)"}));

    std::deque<CommandInfo> list = registry.ListCommands();
    std::vector<std::wstring> names;
    for (const CommandInfo& info : list)
        names.push_back(info.name);
    // The empty name and the null handler left no entry; help and print_all_cmd are there without
    // the test registering them.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"help", L"load_screen", L"print_all_cmd"}));
    // Both recorders write to the same log, so only the description and the owner show that the
    // first registration was kept.
    EXPECT_EQ(list[1].description, L"first");
    EXPECT_NE(list[1].owner.find(L"Recorder"), std::wstring::npos) << list[1].owner;
    EXPECT_EQ(list[0].owner, L"Kit::CommandListener");
    EXPECT_EQ(list[0].description, L"help(cmd_name)");
}

TEST_F(CommandListenerTest, ExecuteRunsDepthFirstOutsideTheDrain) {
    Register({L"a", L"b", L"c"});
    // No drain is in progress, so c(1) completes inside a's handler, before the outer text moves
    // on to b.
    handler.reactions[L"a"] = [&] { registry.ExecuteCommand(L"c(1)"); };
    EXPECT_EQ(registry.ExecuteCommand(L"a;b"), 0);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"a()", L"c(1)", L"b()"}));
}

TEST_F(CommandListenerTest, UnknownNamesAndEmptyTextsDoNothing) {
    Register({L"a"});
    for (const wchar_t* text : {L"", L";", L"nobody(1)", L"(x)", L"help(echo)", L"print_all_cmd"}) {
        registry.ExecuteCommand(text);
        registry.PostCommand(text);
    }
    registry.Update();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(registry.PendingCount(), 0u);
}

TEST_F(CommandListenerTest, DrainRunsPostedAndNestedCommandsInOrder) {
    Register({L"p1", L"p2", L"x", L"y", L"z", L"late", L"posted"});
    // p1 executes a three-command text inside the drain: x runs at once, y and z
    // join the end of the queue after p2 and after what p1 posted before them.
    handler.reactions[L"p1"] = [&] {
        registry.PostCommand(L"posted");
        registry.ExecuteCommand(L"x;y;z");
    };
    handler.reactions[L"z"] = [&] { registry.PostCommand(L"late"); };
    registry.PostCommand(L"p1;p2");
    EXPECT_TRUE(log.empty());
    registry.Update();
    // After p1 the queue holds p2, posted, y, z. The late command, posted by z, still runs in this
    // same Update, because the drain goes on until the queue is empty.
    EXPECT_EQ(log,
              (std::vector<std::wstring>{L"p1()", L"x()", L"p2()", L"posted()", L"y()", L"z()", L"late()"}));
    EXPECT_EQ(registry.PendingCount(), 0u);
    log.clear();
    registry.Update();
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandListenerTest, DrainDoesNotNest) {
    Register({L"a", L"b"});
    // Calls Update while the outer Update is still draining; a and b must still run once each, in
    // order.
    handler.reactions[L"a"] = [&] { registry.Update(); };
    registry.PostCommand(L"a;b");
    registry.Update();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"a()", L"b()"}));
}

TEST_F(CommandListenerTest, UnregisterRemovesOnlyThatHandlersNames) {
    std::vector<std::wstring> otherLog;
    Other other(otherLog);
    Register({L"mine", L"shared"});
    registry.RegisterCommand(L"theirs", &other, L"");
    registry.UnregisterHandler(&handler);
    // Names without a handler are skipped and do not stop the rest of the text.
    registry.ExecuteCommand(L"mine;shared;theirs(1)");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(otherLog, (std::vector<std::wstring>{L"theirs(1)"}));
    // Once unregistered, the name is free for a new handler.
    registry.RegisterCommand(L"mine", &other, L"");
    registry.ExecuteCommand(L"mine");
    EXPECT_EQ(otherLog.back(), L"mine()");
}

TEST_F(CommandListenerTest, HandlerMayUnregisterItselfDuringTheDrain) {
    Register({L"a", L"b"});
    // The handler for b is looked up when its turn comes, not when it was posted, so b is dropped
    // although it was already queued.
    handler.reactions[L"a"] = [&] { registry.UnregisterHandler(&handler); };
    registry.PostCommand(L"a;b");
    registry.Update();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"a()"}));
}

TEST_F(CommandListenerTest, ClearKeepsTheQueue) {
    Register({L"a"});
    registry.PostCommand(L"a");
    registry.Clear();
    // Clear removes the built-in commands too. The queued a stays and reaches the handler
    // registered afterwards.
    EXPECT_TRUE(registry.ListCommands().empty());
    EXPECT_EQ(registry.PendingCount(), 1u);
    registry.RegisterCommand(L"a", &handler, L"");
    registry.Update();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"a()"}));
}

TEST_F(CommandListenerTest, ExecuteFromAnotherThreadDuringTheDrainRunsTheWholeText) {
    // Only a call nested in the drain defers the rest of its text; a worker thread
    // that executes a text while the main thread drains runs all of it itself.
    std::vector<std::wstring> workerLog;
    Other worker(workerLog);
    registry.RegisterCommand(L"w1", &worker, L"");
    registry.RegisterCommand(L"w2", &worker, L"");
    Register({L"start"});
    handler.reactions[L"start"] = [&] {
        std::thread t([&] { registry.ExecuteCommand(L"w1;w2"); });
        // Joining inside the reaction keeps the main thread's drain open for the whole of the
        // worker's call, and makes workerLog complete before it is compared.
        t.join();
    };
    registry.PostCommand(L"start");
    registry.Update();
    EXPECT_EQ(workerLog, (std::vector<std::wstring>{L"w1()", L"w2()"}));
}

TEST(CommandListenerInstance, IsOneSharedRegistry) {
    EXPECT_EQ(&CommandListener::Instance(), &CommandListener::Instance());
    EXPECT_FALSE(CommandListener::Instance().ListCommands().empty());
}

#include "Framework/Widgets/WidgetManager.h"

TEST_F(CommandListenerTest, ItsWidgetDrainsTheQueueOnEveryUpdate) {
    Register({L"a"});
    {
        WidgetManager manager(nullptr);
        registry.AttachToWidgetManager(&manager);
        EXPECT_EQ(manager.children.size(), 1u);
        registry.PostCommand(L"a(1)");
        // Update is not called directly here: the widget that attaching added to the manager
        // drains the queue.
        manager.UpdateFrame();
        EXPECT_EQ(log, (std::vector<std::wstring>{L"a(1)"}));
        registry.Clear(); // leaves the manager
        EXPECT_TRUE(manager.children.empty());
        // Attached again so that the manager is destroyed at the end of this scope while it still
        // holds the widget.
        registry.AttachToWidgetManager(&manager);
    }
    // The manager died with the widget still in it; detaching again is harmless.
    registry.DetachFromWidgetManager();
}
