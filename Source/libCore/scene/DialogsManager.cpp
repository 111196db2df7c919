/*
 * Holds the dialogs by name and carries out the commands that load, show, hide and change them.
 * Definitions read from XML become GUIDialog objects owned by the registry, while the active scene
 * and the focus stack work with plain pointers to them; this is why dialogs are hidden and their
 * focus records dropped before the registry is emptied. HandleCommand passes each command to the
 * current manager, which shows or hides through the scene and settles the dialog's running effects
 * first. A dialog's phase is not stored but worked out from its shown state and those effects.
 */
#include "libCore/scene/DialogsManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/DataPath.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/TextCacher.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogEffects.h"
#include "libCore/scene/GUIDialog.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

// The newest manager's constructor sets this and its destructor puts the previous one back, so
// managers can be nested. Null while there is none.
DialogsManager* TheDialogsManager = nullptr;

namespace {

ActiveSceneSource& InstalledSceneSource() {
    // A static inside the function is built on first use, so a source can be installed during
    // start-up whatever the order in which other globals are built.
    static ActiveSceneSource source;
    return source;
}

const wchar_t* const CommonDialogFile = L"Data/Resources/Dialogs/Common.xml";

bool TextIsTrue(const std::wstring& text) {
    // "true" in upper or lower case counts; other text, such as "1" or "yes", is false.
    return UpperCaseCopyW(text) == L"TRUE";
}

} // namespace

void SetActiveSceneSource(ActiveSceneSource source) {
    InstalledSceneSource() = std::move(source);
}

AScene* GetActiveScene() {
    // Null both when no source is installed and when the source has no scene, so callers make a
    // single test.
    return InstalledSceneSource() ? InstalledSceneSource()() : nullptr;
}

// --- Focus stack ---------------------------------------------------------------------------

void FocusManager::PushFocus(Widget* owner, WidgetManager* manager) {
    if (!owner)
        return;
    auto found =
        std::find_if(records.begin(), records.end(), [owner](const Record& r) { return r.owner == owner; });
    // A new owner goes on top and remembers who was there before it: the last record's owner, or
    // for an empty stack the widget that holds the manager's focus.
    if (found == records.end()) {
        Widget* saved = records.empty() ? (manager ? manager->focusWidget : nullptr) : records.back().owner;
        records.push_back({owner, saved});
    } else if (std::next(found) == records.end()) {
        // Already on top: nothing changes, and the manager isn't asked to set the focus again.
        return;
    } else {
        // Brings an owner up from lower down and relinks its neighbours. With A, B, C stacked,
        // pushing B makes C remember A and B remember C, giving A, C, B. The record is copied
        // first because erase invalidates `found`.
        Record moved = *found;
        records.back().savedFocus = moved.savedFocus;
        moved.savedFocus = records.back().owner;
        records.erase(found);
        records.push_back(moved);
    }
    if (manager)
        manager->SetFocus(owner);
}

void FocusManager::PopFocus(Widget* owner, WidgetManager* manager) {
    auto found =
        std::find_if(records.begin(), records.end(), [owner](const Record& r) { return r.owner == owner; });
    if (found == records.end())
        return;
    Widget* saved = found->savedFocus;
    // Records that would return the focus to the leaving owner inherit what it had saved, so none
    // of them points at it afterwards.
    for (Record& record : records)
        if (record.savedFocus == owner)
            record.savedFocus = saved;
    owner->LostFocus();
    records.erase(found);
    // The focus goes to whichever owner is now on top, even when the one removed was lower down,
    // and to nothing once the stack is empty.
    if (manager)
        manager->SetFocus(records.empty() ? nullptr : records.back().owner);
}

// Unlike PopFocus, this calls neither the widget nor a manager: it is used while a widget is being
// destroyed, so the pointer is only compared. Saved references to it become null.
void FocusManager::ForgetFocus(const Widget* widget) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [widget](const Record& r) { return r.owner == widget; }),
                  records.end());
    for (Record& record : records)
        if (record.savedFocus == widget)
            record.savedFocus = nullptr;
}

// --- The manager -----------------------------------------------------------------------------

DialogsManager& DialogsManager::Instance() {
    // A manager made later (a test's, a tool's) stands in for the session's while it lives.
    if (TheDialogsManager)
        return *TheDialogsManager;
    // The constructor sets TheDialogsManager, so the next call returns from the test above.
    return GameSession::Current().Get<DialogsManager>([] { return new DialogsManager(); });
}

// Both earlier values are read in the initialiser list, before the body replaces them; the
// destructor needs them to step back.
DialogsManager::DialogsManager() : previous(TheDialogsManager), previousService(&Dialogs()) {
    TheDialogsManager = this;
    SetDialogService(this);
    CommandListener& registry = CommandListener::Instance();
    registry.RegisterCommand(L"show_dlg", this, L"show_dlg(dlg_name)");
    registry.RegisterCommand(L"hide_dlg", this, L"hide_dlg(dlg_name)");
    registry.RegisterCommand(L"dlg_show_hide", this, L"dlg_show_hide(dlg_name)");
    registry.RegisterCommand(L"dlg_efx", this, L"dlg_efx(dlg_name, efx_name, cmd, ...)");
    registry.RegisterCommand(L"ctrl_change_cmd", this,
                             L"ctrl_change_cmd(ctrl_action, new_cmd, id, name, layer_name, ctrl_name)");
    registry.RegisterCommand(L"ctrl_change", this, L"ctrl_change(dlg_name, ctrl_name, param, val)");
}

DialogsManager::~DialogsManager() {
    CommandListener::Instance().UnregisterHandler(this);
    ClearDialogs();
    // A manager that is no longer the current one leaves the globals alone, so destroying it
    // doesn't displace a newer manager.
    if (TheDialogsManager == this)
        TheDialogsManager = previous;
    if (&Dialogs() == this)
        SetDialogService(previousService);
}

GUIDialog* DialogsManager::GetDialog(const std::wstring& name) const {
    auto found = dialogs.find(name);
    return found == dialogs.end() ? nullptr : found->second.get();
}

bool DialogsManager::Register(const std::wstring& name, std::shared_ptr<GUIDialog> dialog) {
    // The first dialog registered under a name stays. A refused one is released when the parameter
    // goes, unless the caller still shares it, and isn't counted as a change.
    if (dialogs.count(name))
        return false;
    dialogs.emplace(name, std::move(dialog));
    ++registryChanges;
    return true;
}

bool DialogsManager::LoadDialogs(const std::wstring& sceneName) {
    // Must come before ClearDialogs: the scene was given plain pointers to the shown dialogs and
    // has to let go of them while they still exist.
    HideAllDialogs();
    ClearDialogs();
    dialogFiles.clear();
    dialogFiles.push_back(NarrowString(CommonDialogFile));
    if (!sceneName.empty()) {
        // A scene name that would lead out of the data folder reads nothing.
        const std::wstring path = L"Data/Resources/Dialogs/" + sceneName + L".xml";
        if (IsSafeDataPath(path))
            dialogFiles.push_back(NarrowString(path));
    }
    // The common file is read first and Register keeps the first of a name, so a scene's file can
    // add dialogs but not replace common ones. A file that can't be read is skipped, and the load
    // still returns true.
    for (const std::string& file : dialogFiles)
        LoadDialogFile(file);
    return true;
}

bool DialogsManager::LoadDialogFile(const std::string& path) {
    TiXmlDocument document;
    return LoadXmlDocumentA(path, document) && LoadDialogElements(document.RootElement());
}

bool DialogsManager::LoadDialogElements(const TiXmlElement* root) {
    if (!root)
        return false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The later definition of a name is built like any other and then dropped.
        auto dialog = std::make_shared<GUIDialog>(child);
        // Held as a separate string, because Register takes the dialog over and may drop it.
        const std::wstring name = dialog->GetName();
        Register(name, std::move(dialog));
    }
    return true;
}

void DialogsManager::ClearDialogs() {
    // Done while the dialogs still exist; after clear() the focus stack would hold pointers to
    // destroyed widgets.
    for (const auto& entry : dialogs)
        ForgetFocus(entry.second.get());
    dialogs.clear();
    ++registryChanges;
}

GUIDialog* DialogsManager::CreateDialogAs(const TiXmlElement* element, const std::wstring& elementName,
                                          const std::wstring& newName) {
    if (!element)
        return nullptr;
    const TiXmlElement* child = element->FirstChildElement(NarrowString(elementName).c_str());
    if (!child)
        return nullptr;
    auto dialog = std::make_shared<GUIDialog>(child);
    // The name from the XML is replaced before registering, so several dialogs can be made from
    // one element under different names.
    dialog->SetName(newName);
    // Taken before the move empties `dialog`. It is returned only when the registry accepted the
    // dialog; with the name already taken, the new one is dropped and the result is null.
    GUIDialog* made = dialog.get();
    return Register(newName, std::move(dialog)) ? made : nullptr;
}

// Adds one dialog to those already loaded, without clearing them. False covers an empty argument,
// an unreadable file, an element that isn't there and a name already in use.
bool DialogsManager::LoadDialogFromFile(const std::wstring& path, const std::wstring& elementName,
                                        const std::wstring& newName) {
    if (path.empty() || elementName.empty() || newName.empty())
        return false;
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return CreateDialogAs(document.RootElement(), elementName, newName) != nullptr;
}

// --- Showing and hiding -------------------------------------------------------------------------

void DialogsManager::ShowDialog(const std::wstring& name, bool showControls) {
    GUIDialog* dialog = GetDialog(name);
    AScene* scene = GetActiveScene();
    if (!dialog || !scene)
        return;
    // An opening's end shows the dialog (through here again, the effect over by
    // then); a leaving picture ends before the dialog is back.
    for (BaseDlgEfx* effect : RunningDialogEffects(*scene, name))
        if (effect->GetRole() != BaseDlgEfx::Role::Moving)
            effect->Finish();
    // Finishing an opening above has usually shown the dialog already through the nested
    // "show_dlg". The second test also catches a dialog still shown whose finished flag is set,
    // which IsDialogShown reports as not shown.
    if (IsDialogShown(name) || dialog->IsShown())
        return;
    dialog->Resize(dialog->x, dialog->y, dialog->width, dialog->height);
    scene->AddDialog(dialog, showControls, -1);
}

void DialogsManager::HideDialog(const std::wstring& name) {
    if (name.empty())
        return;
    GUIDialog* dialog = GetDialog(name);
    if (!dialog)
        return;
    AScene* scene = GetActiveScene();
    // Left on its way in, the effect would show the dialog later, whatever came
    // in between (another dialog, another screen).
    if (scene)
        for (BaseDlgEfx* effect : RunningDialogEffects(*scene, name))
            if (effect->GetRole() != BaseDlgEfx::Role::Closing)
                effect->Cancel();
    if (dialog->IsShown() && scene)
        scene->RemoveDialog(dialog);
}

void DialogsManager::HideAllDialogs() {
    // Names are gathered before hiding starts, so the map isn't walked while the scene is being
    // changed. HideDialog looks each name up again and passes over one that has gone.
    std::vector<std::wstring> shown;
    for (const auto& entry : dialogs)
        if (entry.second->IsShown())
            shown.push_back(entry.first);
    for (const std::wstring& name : shown)
        HideDialog(name);
}

bool DialogsManager::IsDialogShown(const std::wstring& name) const {
    // An empty name asks a different question: whether some modal dialog is shown.
    if (name.empty()) {
        for (const auto& entry : dialogs)
            if (entry.second->IsShown() && entry.second->IsModal())
                return true;
        return false;
    }
    const GUIDialog* dialog = GetDialog(name);
    // A dialog whose finished flag is set counts as gone, though it may still be on the scene.
    return dialog && dialog->IsShown() && !dialog->effectFinished;
}

DialogPhase DialogsManager::GetPhase(const std::wstring& name) const {
    const GUIDialog* dialog = GetDialog(name);
    if (!dialog)
        return DialogPhase::Hidden;
    const bool shown = dialog->IsShown();
    if (const AScene* scene = GetActiveScene())
        for (const BaseDlgEfx* effect : RunningDialogEffects(*scene, name)) {
            // An opening decides the phase even if the dialog is already shown, while a closing
            // counts only once the dialog itself is off. A mover decides nothing: a shown dialog
            // being moved is in the Shown phase.
            if (effect->GetRole() == BaseDlgEfx::Role::Opening)
                return DialogPhase::Opening;
            if (effect->GetRole() == BaseDlgEfx::Role::Closing && !shown)
                return DialogPhase::Closing;
        }
    return shown ? DialogPhase::Shown : DialogPhase::Hidden;
}

bool DialogsManager::IsDialogUp(const std::wstring& name) const {
    const DialogPhase phase = GetPhase(name);
    // Counts a dialog that is still on its way in, which IsDialogShown does not.
    return phase == DialogPhase::Opening || phase == DialogPhase::Shown;
}

bool DialogsManager::IsAnyModalUp() const {
    for (const auto& entry : dialogs)
        if (entry.second->IsModal() && IsDialogUp(entry.first))
            return true;
    return false;
}

// True when at least one dialog is shown and each one shown is in the list; not all those listed
// need be. For A and B: A alone gives true, A with C gives false, and nothing shown gives false.
bool DialogsManager::AreOnlyDialogsShown(const std::vector<std::wstring>& names) const {
    if (names.empty())
        return IsAnyModalShown();
    bool any = false;
    for (const auto& entry : dialogs) {
        if (!entry.second->IsShown())
            continue;
        if (std::find(names.begin(), names.end(), entry.first) == names.end())
            return false;
        any = true;
    }
    return any;
}

void DialogsManager::RunDialogEffect(const ParsedCommand& command) {
    // The qualifier is needed: inside the class the plain name means this method, which takes
    // different arguments.
    Kit::RunDialogEffect(*this, command);
}

// --- Commands ----------------------------------------------------------------------------------------

void DialogsManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    // The registry keeps the first manager that registered; commands act on the
    // current one.
    DialogsManager& current = Instance();
    if (&current != this) {
        current.HandleCommand(name, argumentText);
        return;
    }
    const ParsedCommand command(name, argumentText);
    if (name == L"show_dlg") {
        // Controls are shown with the dialog unless the second argument is exactly
        // "not_force_controls".
        if (!command.HasNoArgs())
            ShowDialog(command.Arg(0), !command.ArgEquals(1, L"not_force_controls"));
    } else if (name == L"hide_dlg") {
        if (!command.HasNoArgs())
            HideDialog(command.Arg(0));
    } else if (name == L"dlg_show_hide") {
        if (command.HasNoArgs() || !GetDialog(command.Arg(0)))
            return;
        // The toggle goes by what is on screen: a dialog still opening counts as not shown, so
        // ShowDialog ends its animation and brings it up at once.
        if (IsDialogShown(command.Arg(0)))
            HideDialog(command.Arg(0));
        else
            ShowDialog(command.Arg(0), true);
    } else if (name == L"dlg_efx") {
        // Only the dialog and effect names are required here; the builders check for the further
        // arguments their effect needs.
        if (command.HasAtLeastArgs(2))
            RunDialogEffect(command);
    } else if (name == L"ctrl_change") {
        if (command.HasAtLeastArgs(4))
            ChangeControl(command);
    }
}

void DialogsManager::ChangeControl(const ParsedCommand& command) {
    GUIDialog* dialog = GetDialog(command.Arg(0));
    if (!dialog || command.ArgIsDefault(2))
        return;
    const std::wstring parameter = UpperCaseCopyW(command.Arg(2));
    const std::wstring& value = command.Arg(3);
    // With no control named, the change is for the dialog itself: "_" as the control, "modal" and
    // "true" make it modal. The parameter matches in upper or lower case, and an unknown one
    // changes nothing.
    if (command.ArgIsDefault(1)) {
        if (parameter == L"HEADER")
            dialog->header = TextCacher::Instance().GetText(value);
        else if (parameter == L"MODAL")
            dialog->modal = TextIsTrue(value);
        else if (parameter == L"NODRAG")
            dialog->noDrag = TextIsTrue(value);
        return;
    }
    Control* control = dialog->GetControl(command.Arg(1));
    // Visibility is the one thing that can be changed on a control. A value other than "true"
    // hides it, and a control that is missing or has no widget is passed over.
    if (control && control->widget && parameter == L"VISIBLE")
        control->widget->visible = TextIsTrue(value);
}

} // namespace Kit
