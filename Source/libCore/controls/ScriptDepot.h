#pragma once

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// Named lists of commands that a scene or a dialog fires on its own events, run
// at once or posted. Read from a "Commands" element: each child is one event (its
// tag the event name), each of its "Cmd" children one command (its text), with
// always="TRUE" marking a command that runs even when the owner fires with the
// always-only filter.
class ScriptDepot {
public:
    struct ScriptCommand {
        bool always = false;
        std::wstring command;
        bool operator==(const ScriptCommand& o) const { return always == o.always && command == o.command; }
    };

    virtual ~ScriptDepot() = default;

    // Every command of the event (exact name, letter case included), in order:
    // run at once (`now`) or posted; with `onlyAlways`, only those marked always.
    void FireEvent(const std::wstring& event, bool onlyAlways, bool now);
    virtual void FireEventNow(const std::wstring& event) { FireEvent(event, false, true); }
    virtual void FireEventQueued(const std::wstring& event) { FireEvent(event, false, false); }
    // The filtered forms, for owners that keep a filter flag of their own.
    void FireEventNow(const std::wstring& event, bool onlyAlways) { FireEvent(event, onlyAlways, true); }
    void FireEventQueued(const std::wstring& event, bool onlyAlways) { FireEvent(event, onlyAlways, false); }
    virtual void AddEventCommand(const std::wstring& event, bool always, const std::wstring& command);

    // A missing element leaves the lists and gives false. Otherwise the lists are
    // emptied and read again; commands with empty text are dropped, and an event
    // repeated later with commands replaces the earlier list.
    bool LoadScriptDepot(const TiXmlElement* element);

    const std::vector<ScriptCommand>* GetEventCommands(const std::wstring& event) const;

protected:
    std::map<std::wstring, std::vector<ScriptCommand>> events;
};

} // namespace Kit
