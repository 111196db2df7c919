#pragma once

#include "libCore/CommandHandler.h"
#include "libCore/CommandString.h"

#include "Framework/Util/CritSect.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace Kit {

class Widget;
class WidgetManager;

struct CommandEntry {
    CommandHandler* handler = nullptr;
    std::wstring description;
};

// One line of the command listing.
struct CommandInfo {
    std::wstring name;
    std::wstring description;
    std::wstring owner; // the handler's dynamic class, namespace-qualified
};

// The process-wide command registry. Names are kept lower-cased; the first
// registration of a name wins and a command nobody registered is ignored silently.
//
// ExecuteCommand runs a command text at once on the caller's thread, holding the
// registry's recursive lock while its handlers run. PostCommand queues a text from
// any thread; Update drains the queue on the main thread once per tick, holding the
// lock only while it reads or changes the queue, never while a handler runs.
class CommandListener : public CommandHandler {
public:
    CommandListener();
    ~CommandListener() override;
    CommandListener(const CommandListener&) = delete;
    CommandListener& operator=(const CommandListener&) = delete;

    // The registry of the program, built on the first call. When the application
    // exists, the registry's widget joins its widget manager so that the queue is
    // drained on every update.
    static CommandListener& Instance();

    // Puts the registry's widget (which drains the queue in its per-tick update) into
    // `manager`; DetachFromWidgetManager takes it out again.
    void AttachToWidgetManager(WidgetManager* manager);
    void DetachFromWidgetManager();

    void RegisterCommand(const std::wstring& name, CommandHandler* handler, const std::wstring& description);
    // Removes every name registered for `handler`.
    void UnregisterHandler(CommandHandler* handler);

    // Both always return 0; `tag` has no effect on dispatch.
    int ExecuteCommand(const std::wstring& text, int tag = 0);
    int PostCommand(const std::wstring& text, int tag = 0);

    // One entry per registered name, in name order.
    std::deque<CommandInfo> ListCommands() const;
    // Empties the registry and takes the registry's widget out of the widget
    // manager; the queue is left as it is.
    void Clear();

    // The per-tick drain of the posted queue. Commands appended while it runs (posted,
    // or the rest of a text executed by a handler) are reached in the same drain.
    void Update();

    size_t PendingCount() const;

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    void Dispatch(const QueuedCommand& command);
    // True when the caller runs inside this registry's drain (on the draining thread).
    bool NestedInDrain() const;

    mutable CriticalSectionObject lock;
    std::map<std::wstring, CommandEntry> registry;
    std::deque<QueuedCommand> pending;
    bool draining = false;
    std::thread::id drainThread;
    std::unique_ptr<Widget> widget;
};

// Lower-cases a command name character by character, the way the registry keys it.
std::wstring CommandKey(const std::wstring& name);

} // namespace Kit
