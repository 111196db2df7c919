#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include "Framework/App/AppBase.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace Kit {

namespace {

using Guard = CriticalSectionLock;

std::wstring DynamicClassName(const CommandHandler& handler) {
    const char* mangled = typeid(handler).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::wstring name = WidenCString(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// A widget that draws nothing and takes no input; its per-tick update drains the
// registry's queue.
class DrainWidget : public Widget {
public:
    explicit DrainWidget(CommandListener& registry) : registry(registry) { mouseVisible = false; }
    void Update() override {
        Widget::Update();
        registry.Update();
    }

private:
    CommandListener& registry;
};

} // namespace

std::wstring CommandKey(const std::wstring& name) {
    return LowerCaseByCharW(name);
}

CommandListener::CommandListener() {
    RegisterCommand(L"help", this, L"help(cmd_name)");
    RegisterCommand(L"print_all_cmd", this, L"print_all_cmd");
}

CommandListener::~CommandListener() {
    Clear();
}

CommandListener& CommandListener::Instance() {
    return GameSession::Current().Get<CommandListener>([] {
        auto* made = new CommandListener();
        if (TheAppBase && TheAppBase->widgetManager)
            made->AttachToWidgetManager(TheAppBase->widgetManager);
        return made;
    });
}

void CommandListener::AttachToWidgetManager(WidgetManager* manager) {
    if (!manager)
        return;
    DetachFromWidgetManager();
    if (!widget)
        widget = std::make_unique<DrainWidget>(*this);
    manager->AddWidget(widget.get());
}

void CommandListener::DetachFromWidgetManager() {
    // A manager that has died has already let go of its children (parent cleared).
    if (widget && widget->parent)
        widget->parent->RemoveWidget(widget.get());
}

void CommandListener::RegisterCommand(const std::wstring& name, CommandHandler* handler,
                                      const std::wstring& description) {
    if (!handler || name.empty())
        return;
    Guard guard(lock);
    registry.emplace(CommandKey(name), CommandEntry{handler, description});
}

void CommandListener::UnregisterHandler(CommandHandler* handler) {
    Guard guard(lock);
    std::map<std::wstring, CommandEntry> kept;
    for (const auto& [key, entry] : registry)
        if (entry.handler != handler)
            kept.emplace(key, entry);
    registry.swap(kept);
}

void CommandListener::Dispatch(const QueuedCommand& command) {
    if (command.name.empty())
        return;
    std::wstring key = CommandKey(command.name);
    CommandHandler* handler = nullptr;
    {
        Guard guard(lock);
        auto it = registry.find(key);
        if (it == registry.end())
            return;
        handler = it->second.handler;
    }
    handler->HandleCommand(key, command.argumentText);
}

bool CommandListener::NestedInDrain() const {
    return draining && drainThread == std::this_thread::get_id();
}

int CommandListener::ExecuteCommand(const std::wstring& text, int /*tag*/) {
    if (text.empty())
        return 0;
    std::vector<QueuedCommand> commands = SplitCommandString(text);
    for (size_t i = 0; i < commands.size(); ++i) {
        // Handlers run without the registry's lock (as in the drain): a handler that
        // waits for another lock (the resources') must not block a thread that holds
        // that lock and posts a command.
        Dispatch(commands[i]);
        Guard guard(lock);
        if (NestedInDrain()) {
            // Inside the drain only the first command runs at once; the rest join the
            // end of the queue being walked.
            for (size_t rest = i + 1; rest < commands.size(); ++rest)
                pending.push_back(std::move(commands[rest]));
            return 0;
        }
    }
    return 0;
}

int CommandListener::PostCommand(const std::wstring& text, int /*tag*/) {
    Guard guard(lock);
    if (text.empty())
        return 0;
    for (QueuedCommand& command : SplitCommandString(text))
        pending.push_back(std::move(command));
    return 0;
}

void CommandListener::Update() {
    {
        Guard guard(lock);
        if (draining)
            return;
        draining = true;
        drainThread = std::this_thread::get_id();
    }
    // Walk by index: handlers may append to the queue while it is walked.
    for (size_t index = 0;; ++index) {
        QueuedCommand command;
        {
            Guard guard(lock);
            if (index >= pending.size()) {
                pending.clear();
                draining = false;
                drainThread = std::thread::id();
                return;
            }
            command = pending[index];
        }
        Dispatch(command);
    }
}

size_t CommandListener::PendingCount() const {
    Guard guard(lock);
    return pending.size();
}

std::deque<CommandInfo> CommandListener::ListCommands() const {
    Guard guard(lock);
    std::deque<CommandInfo> list;
    for (const auto& [key, entry] : registry)
        list.push_back({key, entry.description, DynamicClassName(*entry.handler)});
    return list;
}

void CommandListener::Clear() {
    {
        Guard guard(lock);
        registry.clear();
    }
    DetachFromWidgetManager();
}

void CommandListener::HandleCommand(const std::wstring& /*name*/, const std::wstring& /*argumentText*/) {
    // "help" and "print_all_cmd" are accepted and have no visible effect.
}

} // namespace Kit
