/*
 * Keeps lists of commands under event names and sends them to the command listener when an event
 * fires. The lists come from XML, which replaces everything held, or from AddEventCommand, which
 * appends one command at a time.
 */
#include "libCore/controls/ScriptDepot.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

void ScriptDepot::FireEvent(const std::wstring& event, bool onlyAlways, bool now) {
    auto found = events.find(event);
    if (found == events.end())
        return;
    // A command may change the lists (a scene loading another file): walk a copy.
    const std::vector<ScriptCommand> commands = found->second;
    CommandListener& registry = CommandListener::Instance();
    for (const ScriptCommand& command : commands) {
        if (onlyAlways && !command.always)
            continue;
        if (now)
            registry.ExecuteCommand(command.command, 0);
        else
            registry.PostCommand(command.command, 0);
    }
}

void ScriptDepot::AddEventCommand(const std::wstring& event, bool always, const std::wstring& command) {
    events[event].push_back({always, command});
}

bool ScriptDepot::LoadScriptDepot(const TiXmlElement* element) {
    if (!element)
        return false;
    events.clear();
    // Each child element's name is the event name. An event without a non-empty command gets no
    // list, and when a name occurs twice the later list with commands replaces the earlier one.
    for (const TiXmlElement* event = element->FirstChildElement(); event;
         event = event->NextSiblingElement()) {
        std::vector<ScriptCommand> commands;
        for (const TiXmlElement* cmd = event->FirstChildElement("Cmd"); cmd;
             cmd = cmd->NextSiblingElement("Cmd")) {
            ScriptCommand command;
            GetXmlText(cmd, command.command);
            command.always = GetXmlBoolAttr(cmd, "always", false);
            if (!command.command.empty())
                commands.push_back(command);
        }
        if (!commands.empty())
            events[WidenCString(event->Value())] = commands;
    }
    return true;
}

// The result points into the depot's own list, so it must not be kept across LoadScriptDepot,
// which clears the lists. Null means the event has no entry.
const std::vector<ScriptDepot::ScriptCommand>*
ScriptDepot::GetEventCommands(const std::wstring& event) const {
    auto found = events.find(event);
    return found == events.end() ? nullptr : &found->second;
}

} // namespace Kit
