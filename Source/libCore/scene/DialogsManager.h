#pragma once

#include "libCore/CommandHandler.h"
#include "libCore/controls/DialogService.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class CommandListener;
class GUIDialog;
class ParsedCommand;
class Widget;
class WidgetManager;

// The keyboard-focus stack that scenes and dialogs push when they appear and pop
// when they leave. A record holds the widget that took the focus and the one the
// focus belonged to before.
class FocusManager {
public:
    struct Record {
        Widget* owner = nullptr;
        Widget* savedFocus = nullptr;
    };

    virtual ~FocusManager() = default;

    // A new owner is appended (saving the last owner, or the manager's focus widget
    // on an empty stack) and gets the focus; the owner on top changes nothing; an
    // owner lower down moves to the top, taking over the saved focus of the record
    // that was on top, and gets the focus.
    void PushFocus(Widget* owner, WidgetManager* manager);
    // Removes the owner's record (records that saved the owner take its saved
    // focus instead), tells the owner it lost the focus and gives the focus to the
    // new top owner, or to nobody. Nothing for an owner without a record.
    void PopFocus(Widget* owner, WidgetManager* manager);
    // Drops every reference to a widget that is going away, without focus changes.
    void ForgetFocus(const Widget* widget);
    const std::vector<Record>& GetFocusStack() const { return records; }

private:
    std::vector<Record> records; // oldest first
};

// Where a dialog is in its coming and going on the active scene: hidden; on its
// way in (a "show" effect animating its picture, the dialog shown at its end);
// shown (also while a mover slides it); or on its way out (hidden already, a
// "hide" effect animating its picture). Every command that shows or hides a
// dialog is defined in each phase (ShowDialog, HideDialog, RunDialogEffect).
enum class DialogPhase { Hidden, Opening, Shown, Closing };

// The game-wide registry of dialogs by name. Each screen load reads the shared
// dialog file "Data/Resources/Dialogs/Common.xml" and the screen's own
// "Data/Resources/Dialogs/<screen>.xml"; every child of a file's root is one dialog
// (its tag the name), and the first definition of a name wins, so the common file
// does. Dialogs are shown on the active scene, which stacks them and makes the
// modal ones take the input. It is also the focus stack.
//
// Commands: "show_dlg(name[,not_force_controls])", "hide_dlg(name)",
// "dlg_show_hide(name)", "dlg_efx(name,effect,command,...)",
// "ctrl_change(dialog,control,parameter,value)" and "ctrl_change_cmd" (no effect).
//
// One manager is current at a time (TheDialogsManager): Instance() gives it,
// building the program's own on first use when none exists. A manager constructed
// elsewhere (a test's) is current while it lives.
class DialogsManager : public FocusManager, public CommandHandler, public DialogService {
public:
    using Registry = std::map<std::wstring, std::shared_ptr<GUIDialog>>;

    static DialogsManager& Instance();

    // Registers the commands with the registry and becomes current.
    DialogsManager();
    ~DialogsManager() override;
    DialogsManager(const DialogsManager&) = delete;
    DialogsManager& operator=(const DialogsManager&) = delete;

    // --- Registry --------------------------------------------------------------------
    GUIDialog* GetDialog(const std::wstring& name) const;
    // Hides every shown dialog, empties the registry and reads the common file and,
    // for a scene name, the scene's file. A file that is missing or does not parse
    // adds nothing. Always true.
    bool LoadDialogs(const std::wstring& sceneName);
    // Registers a dialog for every child of the root whose name is not taken; false
    // when the file does not load.
    bool LoadDialogFile(const std::string& path);
    // The same for a root element already read; false for a null one.
    bool LoadDialogElements(const TiXmlElement* root);
    void ClearDialogs();
    // A dialog from the first child named `elementName` of `element`, registered as
    // `newName`; null without such a child or when the name is taken.
    GUIDialog* CreateDialogAs(const TiXmlElement* element, const std::wstring& elementName,
                              const std::wstring& newName);
    bool LoadDialogFromFile(const std::wstring& path, const std::wstring& elementName,
                            const std::wstring& newName);
    const Registry& GetDialogs() const { return dialogs; }
    // Counts the registry's changes (a dialog registered, the registry emptied).
    uint64_t RegistryChanges() const { return registryChanges; }
    const std::vector<std::string>& GetDialogFiles() const { return dialogFiles; }

    // --- Showing and hiding on the active scene ----------------------------------------
    // Nothing when the dialog does not exist or there is no active scene. A dialog
    // on its way in arrives at once (its effect ends as it would: the dialog shown,
    // the follow-up command run), one whose picture leaves is shown after that
    // picture's end; a dialog shown already stays as it is. The dialog is placed at
    // its own rectangle again; with showControls it and its controls are made
    // visible, else they keep their visibility.
    void ShowDialog(const std::wstring& name, bool showControls = true);
    // A dialog on its way in does not arrive (its effect ends without showing it
    // or running its follow-up), and a mover of it stops; a shown one is hidden.
    void HideDialog(const std::wstring& name);
    void HideAllDialogs();
    // With an empty name: a modal dialog is shown. Otherwise the named dialog is
    // shown and has no finished effect.
    bool IsDialogShown(const std::wstring& name) const override;
    bool IsAnyModalShown() const { return IsDialogShown(std::wstring()); }
    DialogPhase GetPhase(const std::wstring& name) const;
    // Shown or on its way in: a second opening finds it up.
    bool IsDialogUp(const std::wstring& name) const;
    // A modal dialog is shown or on its way in.
    bool IsAnyModalUp() const;
    // Some dialog is shown and every shown one is in the list (an empty list asks
    // for a modal dialog).
    bool AreOnlyDialogsShown(const std::vector<std::wstring>& names) const;
    // "dlg_efx" with its arguments.
    void RunDialogEffect(const ParsedCommand& command);

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    void ChangeControl(const ParsedCommand& command);
    bool Register(const std::wstring& name, std::shared_ptr<GUIDialog> dialog);

    std::vector<std::string> dialogFiles;
    Registry dialogs;
    uint64_t registryChanges = 0;
    DialogsManager* previous = nullptr;
    DialogService* previousService = nullptr;
};

// The current dialogs manager, or null.
extern DialogsManager* TheDialogsManager;

} // namespace Kit
