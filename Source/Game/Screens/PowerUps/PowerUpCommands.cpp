/*
 * Connects three text commands to the shop's meter and its break power-up. Register enters this
 * object as their handler, and HandleCommand parses each call and gives it to Handle, which
 * forwards it to whichever power-up is set. Either one may be absent, and its commands then do
 * nothing.
 */
#include "Game/Screens/PowerUps/PowerUpCommands.h"

#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Screens/PowerUps/ProgressMeter.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"

namespace Kit {

PowerUpCommands::~PowerUpCommands() {
    // The registry was given a plain pointer to this object, so the entries have to go before the
    // object does.
    Unregister();
}

void PowerUpCommands::SetMeter(std::shared_ptr<ProgressMeter> newMeter) {
    meter = std::move(newMeter);
}

void PowerUpCommands::SetBreakTime(std::shared_ptr<BreakTime> newBreakTime) {
    breakTime = std::move(newBreakTime);
}

void PowerUpCommands::Register() {
    CommandListener& registry = CommandListener::Instance();
    // Only the help texts depend on this reading; Handle tests rush again at each start_rush.
    const bool rushes = rush == RushCommand::StartsMeter;
    registry.RegisterCommand(L"served_plus", this,
                             rushes ? L"Rush power up counter" : L"Combo power up counter");
    registry.RegisterCommand(L"start_rush", this, rushes ? L"Start Rush power up" : L"Start Combo power up");
    registry.RegisterCommand(L"cutomer_hearts", this, L"Accumulate Stop time power up");
}

void PowerUpCommands::Unregister() {
    CommandListener::Instance().UnregisterHandler(this);
}

// True means the name was recognised, not that something happened: served_plus without an
// argument, or start_rush when rush is not StartsMeter, is still accepted.
bool PowerUpCommands::Handle(const ParsedCommand& command) {
    if (command.NameIs(L"served_plus")) {
        if (meter && !command.Arg(0).empty())
            meter->OnAction(command.Arg(0));
        return true;
    }
    if (command.NameIs(L"start_rush")) {
        if (rush == RushCommand::StartsMeter && meter) {
            meter->Start();
            CommandListener::Instance().PostCommand(L"activate_tutorial(TutorialFirstTimeShugarRush)");
        }
        return true;
    }
    if (command.NameIs(L"cutomer_hearts")) {
        if (breakTime)
            breakTime->AddPoint();
        return true;
    }
    return false;
}

void PowerUpCommands::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    Handle(ParsedCommand(name, argumentText));
}

} // namespace Kit
