#pragma once

// What the special equipment sends besides the heroine's tasks: the commands it
// executes or posts, recorded by name with their arguments.

#include "libCore/CommandHandler.h"
#include "libCore/CommandListener.h"

#include <string>
#include <vector>

namespace Kit::EquipmentTest {

class CommandLog : public CommandHandler {
public:
    explicit CommandLog(std::vector<std::wstring> names) {
        for (const std::wstring& name : names)
            CommandListener::Instance().RegisterCommand(name, this, L"");
    }
    ~CommandLog() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        log.push_back(name + L"(" + args + L")");
    }
    // Runs the posted commands, then hands over what arrived and forgets it.
    std::vector<std::wstring> Take() {
        CommandListener::Instance().Update();
        std::vector<std::wstring> taken;
        taken.swap(log);
        return taken;
    }
    std::vector<std::wstring> log;
};

} // namespace Kit::EquipmentTest
