#pragma once

#include "libCore/CommandHandler.h"

#include <memory>
#include <string>

namespace Kit {

class BreakTime;
class ParsedCommand;
class ProgressMeter;

// The commands by which a playing screen feeds its power-ups:
//   served_plus(ACTION_...)  an action for the meter (ignored without an argument);
//   start_rush               starts the meter's working phase and posts the rush
//                            tutorial hint, on the screens where it starts a rush;
//   cutomer_hearts           a point for the break power-up.
// A screen registers them while it is active, or passes them on from its own
// handler with Handle. Without a meter or break power-up a command does nothing.
class PowerUpCommands : public CommandHandler {
public:
    enum class RushCommand { StartsMeter, Ignored };

    explicit PowerUpCommands(RushCommand rush) : rush(rush) {}
    ~PowerUpCommands() override;

    void SetMeter(std::shared_ptr<ProgressMeter> meter);
    void SetBreakTime(std::shared_ptr<BreakTime> breakTime);
    ProgressMeter* GetMeter() const { return meter.get(); }

    // Registers the three names with the program's registry (with the help texts
    // of the rush or of the combo meter); Unregister removes them.
    void Register();
    void Unregister();

    // True when the command is one of the three (handled, or ignored for want of
    // a meter or an argument).
    bool Handle(const ParsedCommand& command);
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    RushCommand rush;
    std::shared_ptr<ProgressMeter> meter;
    std::shared_ptr<BreakTime> breakTime;
};

} // namespace Kit
