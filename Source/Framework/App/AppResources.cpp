// The application's services around resources: images shared by file name, image
// files and copies, fonts by resource id, dialogs by id, and message boxes.
#include "Framework/App/AppBase.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/Dialog.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/TextCodec.h"

#include <cstdio>

namespace Kit {

// --- Shared images ---------------------------------------------------------------------

SharedImageRef AppBase::GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew) {
    return sharedImages->GetSharedImage(fileName, variant, isNew);
}

void AppBase::EraseSharedImages(const std::vector<std::string>& names) {
    // The pictures of the screen left: kept by the store for the screens after it,
    // within its budget (SharedImageStore::ForgetUnusedKept lets them go sooner).
    sharedImages->EraseSharedImages(names);
}

void AppBase::CleanSharedImages() {
    sharedImages->CleanSharedImages();
}

void AppBase::DeleteNativeImageData() {
    sharedImages->DeleteNativeImageData();
}

void AppBase::DeleteExtraImageData() {
    sharedImages->DeleteExtraImageData();
}

void AppBase::ReInitImages() {
    sharedImages->ReInitImages();
}

MemoryImage* AppBase::GetImage(const std::string& path, bool commitBits) {
    return sharedImages->GetImage(path, commitBits);
}

MemoryImage* AppBase::CopyImage(Image* image) {
    return sharedImages->CopyImage(image);
}

MemoryImage* AppBase::CopyImageRect(Image* image, const Rect& rect) {
    return sharedImages->CopyImageRect(image, rect);
}

Font* AppBase::GetFont(const std::string& id) {
    return GetFontFromResources(resourceManager, id);
}

Font* AppBase::GetFontW(const std::wstring& id) {
    return GetFontFromResourcesW(resourceManager, id);
}

// --- Dialogs ---------------------------------------------------------------------------

namespace {

// How a dialog waiting for its result is taken away: through the registry of the
// application that holds it.
bool KillThroughApplication(Dialog* dialog) {
    // Ids are used again, since DoDialog puts a new dialog under an id that may be taken. The
    // entry must therefore be this very object, or a late kill of an old dialog would take away
    // its successor.
    return TheAppBase && TheAppBase->GetDialog(dialog->id) == dialog && TheAppBase->KillDialogObject(dialog);
}

} // namespace

Dialog* AppBase::NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                           const std::wstring& footer, int buttonMode) {
    return new Dialog(nullptr, nullptr, id, isModal, header, lines, footer, buttonMode);
}

// The registry keeps the new dialog. The pointer returned is for the caller's use and stops being
// good once KillDialog runs for this id.
Dialog* AppBase::DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                          const std::wstring& footer, int buttonMode) {
    KillDialog(id);
    Dialog* dialog = NewDialog(id, isModal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* AppBase::GetDialog(int id) {
    auto it = dialogMap.find(id);
    return it == dialogMap.end() ? nullptr : it->second;
}

// Registers a dialog under an id, places it if it has no size yet, and shows it through the widget
// manager. From here on KillDialog or DeleteAllDialogs deletes it, so the caller must not.
void AppBase::AddDialog(int id, Dialog* dialog) {
    if (!dialog)
        return;
    // An id names one dialog at a time, so an earlier holder is removed and deleted first. The
    // dialog passed in must not be that holder.
    KillDialog(id);
    Dialog::SetKillHook(KillThroughApplication);
    // A width of 0 means nobody has placed the dialog yet. In an 800 by 600 application it becomes
    // 400 wide at x 200, y 120, and its height is asked for that width.
    if (dialog->width == 0) {
        int dialogWidth = width / 2;
        int dialogHeight = dialog->GetPreferredHeight(dialogWidth);
        dialog->Resize((width - dialogWidth) / 2, height / 5, dialogWidth, dialogHeight);
    }
    dialogMap[id] = dialog;
    dialogList.push_back(dialog);
    widgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        widgetManager->AddBaseModal(dialog);
        OnModalDialogAdded();
    }
}

void AppBase::AddDialogObject(Dialog* dialog) {
    if (dialog)
        AddDialog(dialog->id, dialog);
}

bool AppBase::KillDialog(int id) {
    return KillDialogEx(id, true, true);
}

bool AppBase::KillDialogObject(Dialog* dialog) {
    return dialog && KillDialog(dialog->id);
}

// Returns false for an unknown id. With deleteDialog false the registry forgets the dialog without
// freeing it, and the caller must then see to its deletion.
bool AppBase::KillDialogEx(int id, bool removeWidget, bool deleteDialog) {
    auto it = dialogMap.find(id);
    if (it == dialogMap.end())
        return false;
    Dialog* dialog = it->second;
    // A result of -1 stands for no answer yet. Setting 0 lets code that waits for a result see
    // that the dialog is over.
    if (dialog->result == -1)
        dialog->result = 0;
    // Both containers let go before the widget manager and the modal hook are called, so a
    // GetDialog made from there no longer finds a dialog on its way out.
    dialogList.remove(dialog);
    dialogMap.erase(it);
    // A dialog about to be deleted leaves the widget manager even when removeWidget is false, or
    // the manager would keep a pointer to a freed widget.
    if (removeWidget || deleteDialog)
        widgetManager->RemoveWidget(dialog);
    // The reverse of AddDialog's order: the hook runs while the dialog is still a base modal.
    // Deletion comes after this, because the object is still used here.
    if (dialog->IsModal()) {
        OnModalDialogRemoved();
        widgetManager->RemoveBaseModal(dialog);
    }
    if (deleteDialog)
        SafeDeleteWidget(dialog);
    return true;
}

// Deletes on the spot, without the results, modal hooks and SafeDeleteWidget that KillDialogEx
// goes through. The widget manager may already be gone.
void AppBase::DeleteAllDialogs() {
    for (auto& entry : dialogMap) {
        if (widgetManager)
            widgetManager->RemoveWidget(entry.second);
        delete entry.second;
    }
    dialogMap.clear();
    dialogList.clear();
}

// --- Message boxes ---------------------------------------------------------------------

void AppBase::BeginPopup() {
    // Full screen here is a desktop-sized window that a system box can lie over;
    // queued input is held back while the box is up.
    if (!windowedInEffect)
        popupActive = true;
}

void AppBase::EndPopup() {
    if (!windowedInEffect)
        popupActive = false;
    // The time the box stood open is not to be made up with updates afterwards, so the time owed
    // is dropped and the clock starts again from now.
    pendingUpdateTime = 0;
    lastTimeCheck = Now();
    // Keys and buttons let go while the box was up may not have been reported here, so what was
    // held before it is forgotten.
    ResetKeyStates();
    if (widgetManager->actualDownButtons != 0) {
        widgetManager->ReleaseMouseCapture();
        if (window)
            window->SetCapture(false);
    }
}

// A screen saver shows no box: the text goes to its log and the answer is Ok, whatever buttons
// were asked for.
int AppBase::MsgBoxW(const std::wstring& text, const std::wstring& caption, int type) {
    if (screenSaverMode) {
        LogScreenSaverError(Platform::WideToUtf8(text));
        return MessageBoxResult::Ok;
    }
    BeginPopup();
    int answer = ShowBox(text, caption, type);
    EndPopup();
    return answer;
}

int AppBase::MsgBox(const std::string& text, const std::string& caption, int type) {
    return MsgBoxW(WidenString(text), WidenString(caption), type);
}

void AppBase::Popup(const std::string& text) {
    PopupW(WidenString(text));
}

void AppBase::PopupW(const std::wstring& text) {
    if (screenSaverMode) {
        LogScreenSaverError(NarrowString(text));
        return;
    }
    // During shutdown the box is left out, but the input and timing resets in EndPopup still run.
    BeginPopup();
    if (!shutdown)
        ShowBox(text, GetText("FATAL_ERROR", L"FATAL ERROR"), MessageBoxType::IconError);
    EndPopup();
}

// The bare box, without the screen saver check or the BeginPopup and EndPopup pair, which callers
// add where they need them.
int AppBase::ShowBox(const std::wstring& text, const std::wstring& caption, int type) {
    if (system)
        return ShowMessageBoxW(*system, text, caption, type);
    // Before the system is chosen there is nobody to ask.
    std::fprintf(stderr, "%s: %s\n", Platform::WideToUtf8(caption).c_str(),
                 Platform::WideToUtf8(text).c_str());
    return MessageBoxResult::Ok;
}

void AppBase::LogScreenSaverError(const std::string& text) {
    screenSaverLog.Log(text, Now());
}

void AppBase::ShowResourceError(bool exit) {
    Popup(resourceManager ? resourceManager->GetErrorText() : std::string());
    if (exit)
        Exit(0);
}

} // namespace Kit
