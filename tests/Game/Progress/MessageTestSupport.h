/*
 * Keeps dialogs as plain names in maps and sets, so that a test can compare what the trophy and
 * tutorial code asked for without a scene or real controls. A dialog goes through two stages: a
 * successful create call puts it in `built`, and a later show_dlg, which the registry hands to
 * HandleCommand, puts it in `shown`. Commands wait in the registry's queue, so a test calls Run to
 * have them handled and to take the list of those that arrived. The registry is held by reference
 * and used again in the destructor, so it must outlive the double.
 */
#pragma once

// Doubles for the trophy and tutorial tests: dialogs that are built from the real
// template files and "shown" by the show_dlg and hide_dlg commands of the test's
// registry, which also records every other command posted.

#include "Game/Progress/MessageDialogs.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace Kit::MessageTest {

// Widens char by char without decoding, so only ASCII text comes out right.
inline std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

class FakeDialogs : public MessageDialogs, public CommandHandler {
public:
    // Takes show_dlg and hide_dlg (and the names of `recorded`) on the registry.
    FakeDialogs(CommandListener& registry, std::initializer_list<const wchar_t*> recorded = {})
        : registry(registry) {
        SetGameDialogs(this);
        registry.RegisterCommand(L"show_dlg", this, L"");
        registry.RegisterCommand(L"hide_dlg", this, L"");
        for (const wchar_t* name : recorded)
            registry.RegisterCommand(name, this, L"");
    }
    // Both the game-wide pointer and the registry's entries refer to this object, so both are
    // taken back before it goes.
    ~FakeDialogs() override {
        SetGameDialogs(nullptr);
        registry.UnregisterHandler(this);
    }

    bool CreateFromTemplate(const TiXmlElement& root, const std::wstring& templateName,
                            const std::wstring& name) override {
        // Noted before the lookup, so a template that does not exist is recorded too and a test
        // can see the order in which a caller tried several.
        tried.push_back(templateName);
        if (!root.FirstChildElement(Narrow(templateName).c_str()))
            return false;
        // A name already built keeps its first template, because emplace does not overwrite; the
        // answer is still true.
        built.emplace(name, templateName);
        return true;
    }
    bool CreateFromFile(const std::string& path, const std::wstring& templateName,
                        const std::wstring& name) override {
        TiXmlDocument document;
        if (!LoadXmlDocumentA(path, document) || !document.RootElement()) {
            // Only the failing path notes the name here; otherwise CreateFromTemplate does it, so
            // one request gives one entry.
            tried.push_back(templateName);
            return false;
        }
        return CreateFromTemplate(*document.RootElement(), templateName, name);
    }
    bool Exists(const std::wstring& name) const override { return built.count(name) != 0; }
    bool IsShown(const std::wstring& name) const override { return shown.count(name) != 0; }
    bool AreOnlyShown(const std::vector<std::wstring>& names) const override {
        // all_of answers true for an empty set, so nothing shown has to be refused first. Names
        // that are not shown do no harm: with only A shown, the list A, B gives true.
        if (shown.empty())
            return false;
        return std::all_of(shown.begin(), shown.end(), [&](const std::wstring& dialog) {
            return std::find(names.begin(), names.end(), dialog) != names.end();
        });
    }
    bool HasActiveScreen() const override { return activeScreen; }
    void Move(const std::wstring& dialog, int x, int y) override {
        places[dialog] = std::to_wstring(x) + L"," + std::to_wstring(y);
    }
    bool SetLabelText(const std::wstring& dialog, const std::wstring& label,
                      const std::wstring& text) override {
        // Texts and press commands share this map, and the control is not looked up in the
        // template, so any name is accepted.
        controls[dialog + L"." + label] = text;
        return true;
    }
    bool SetImage(const std::wstring& dialog, const std::wstring& control,
                  const SharedImageRef& image) override {
        images[dialog + L"." + control] = image;
        return true;
    }
    bool SetPressCommand(const std::wstring& dialog, const std::wstring& control,
                         const std::wstring& command) override {
        controls[dialog + L"." + control] = command;
        return true;
    }

    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        // Showing a dialog that was never built leaves `shown` alone, yet the command is still
        // recorded below.
        if (name == L"show_dlg" && built.count(args))
            shown.insert(args);
        else if (name == L"hide_dlg")
            shown.erase(args);
        posted.push_back(name + L"(" + args + L")");
    }
    // Runs what was posted (and what that posted) and answers what arrived here.
    std::vector<std::wstring> Run() {
        // A handled command may post another, hence the rounds; the limit of ten keeps commands
        // that post each other from hanging the test.
        for (int round = 0; round < 10 && registry.PendingCount() != 0; ++round)
            registry.Update();
        std::vector<std::wstring> taken;
        // The swap empties the record, so the next Run answers only what arrives after this one.
        taken.swap(posted);
        return taken;
    }

    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    CommandListener& registry;
    bool activeScreen = true;
    std::vector<std::wstring> tried;            // template names, in the order asked for
    std::map<std::wstring, std::wstring> built; // dialog -> template
    std::set<std::wstring> shown;
    std::map<std::wstring, std::wstring> places;   // dialog -> "x,y"
    std::map<std::wstring, std::wstring> controls; // "dialog.control" -> text or command
    std::map<std::wstring, SharedImageRef> images;
    std::vector<std::wstring> posted;
};

} // namespace Kit::MessageTest
