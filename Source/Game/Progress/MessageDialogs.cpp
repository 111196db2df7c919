/*
 * Lets game code create, query and change message dialogs by name, without holding pointers to
 * them. GameDialogs returns the installed implementation, or the one kept by the game session,
 * which works on the current dialogs manager. Each call looks its dialog and control up again, so
 * a missing one leads to false or to nothing being done. Pictures are the one thing kept between
 * calls: controls only point at them, so the map of shown images must hold them until the dialog
 * is gone or ForgetImages runs.
 */
#include "Game/Progress/MessageDialogs.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetFlags.h"
#include "libCore/GameSession.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <atomic>
#include <map>
#include <tinyxml.h>

namespace Kit {

namespace {

// The dialogs of the current dialogs manager (none while there is none).
class ManagerDialogs : public MessageDialogs {
public:
    bool CreateFromTemplate(const TiXmlElement& templates, const std::wstring& templateName,
                            const std::wstring& name) override {
        DialogsManager* manager = TheDialogsManager;
        if (!manager || !templates.FirstChildElement(NarrowString(templateName).c_str()))
            return false;
        // A name already registered keeps its dialog.
        return manager->GetDialog(name) || manager->CreateDialogAs(&templates, templateName, name);
    }

    bool CreateFromFile(const std::string& path, const std::wstring& templateName,
                        const std::wstring& name) override {
        // The root element belongs to this local document and is gone once the call returns.
        TiXmlDocument document;
        if (path.empty() || !LoadXmlDocumentA(path, document) || !document.RootElement())
            return false;
        return CreateFromTemplate(*document.RootElement(), templateName, name);
    }

    bool Exists(const std::wstring& name) const override { return Find(name) != nullptr; }

    bool IsShown(const std::wstring& name) const override {
        return TheDialogsManager && !name.empty() && TheDialogsManager->IsDialogShown(name);
    }

    bool AreOnlyShown(const std::vector<std::wstring>& names) const override {
        return TheDialogsManager && !names.empty() && TheDialogsManager->AreOnlyDialogsShown(names);
    }

    bool HasActiveScreen() const override { return GetActiveScene() != nullptr; }

    void PassMouseThrough(const std::wstring& dialog) override {
        if (GUIDialog* found = Find(dialog)) {
            // The flag is set for removal and also taken out of the flags to add, so the two masks
            // cannot contradict each other.
            found->flagsRemove |= WidgetFlagAllowMouse;
            found->flagsAdd &= ~WidgetFlagAllowMouse;
            found->mouseVisible = false;
        }
    }

    void Move(const std::wstring& dialog, int x, int y) override {
        if (GUIDialog* found = Find(dialog))
            found->Resize(x, y, found->width, found->height);
    }

    bool SetLabelText(const std::wstring& dialog, const std::wstring& label,
                      const std::wstring& text) override {
        GUILabel* found = ControlOf<GUILabel>(dialog, label);
        if (found)
            found->SetTextById(text);
        return found != nullptr;
    }

    bool SetImage(const std::wstring& dialog, const std::wstring& control,
                  const SharedImageRef& image) override {
        GUIImage* found = ControlOf<GUIImage>(dialog, control);
        if (!found || !image)
            return false;
        // The control does not own its picture: it is kept here while its dialog
        // exists.
        for (auto kept = shownImages.begin(); kept != shownImages.end();)
            kept = Find(kept->first.first) ? std::next(kept) : shownImages.erase(kept);
        // The reference is stored under dialog and control, so a new picture for the same control
        // releases the previous one. The pointer below is replaced straight after, before the old
        // picture could be used again.
        shownImages[{dialog, control}] = image;
        found->normalImage = image.get();
        found->normalRect = Rect(0, 0, image->GetWidth(), image->GetHeight());
        // The control takes the picture's size and keeps its position, so pictures of different
        // sizes are shown unscaled.
        found->Resize(found->x, found->y, image->GetWidth(), image->GetHeight());
        return true;
    }

    bool SetPressCommand(const std::wstring& dialog, const std::wstring& control,
                         const std::wstring& command) override {
        GUIDialog* found = Find(dialog);
        Control* target = found ? found->GetControl(control) : nullptr;
        // This sets the command stored under the control's press event. A false result tells the
        // caller that the dialog or the control was not found.
        if (target)
            target->commands.Set(L"ButtonDepress", command);
        return target != nullptr;
    }

    void ForgetImages() override {
        // A control is cleared only if it still points at the kept picture, so one that has since
        // been given another image keeps it. This has to happen before the map is emptied, or
        // controls would point at released pictures.
        for (const auto& kept : shownImages)
            if (GUIImage* found = ControlOf<GUIImage>(kept.first.first, kept.first.second);
                found && found->normalImage == kept.second.get())
                found->normalImage = nullptr;
        shownImages.clear();
    }

private:
    static GUIDialog* Find(const std::wstring& name) {
        return TheDialogsManager ? TheDialogsManager->GetDialog(name) : nullptr;
    }
    template <class T> static T* ControlOf(const std::wstring& dialog, const std::wstring& control) {
        GUIDialog* found = Find(dialog);
        return found ? found->GetControlWidget<T>(control) : nullptr;
    }

    // Keyed by dialog name and control name; SetImage drops the entries whose dialog no longer
    // exists.
    std::map<std::pair<std::wstring, std::wstring>, SharedImageRef> shownImages;
};

// The game session's: the pictures it keeps go with the game, before its display.
MessageDialogs& TheManagerDialogs() {
    return GameSession::Current().Get<ManagerDialogs>();
}

// A plain pointer without ownership: whoever installs an implementation keeps it alive until it is
// replaced or set back to null.
std::atomic<MessageDialogs*> installed{nullptr};

} // namespace

MessageDialogs& GameDialogs() {
    MessageDialogs* dialogs = installed.load();
    // The session's own dialogs are fetched only when nothing is installed, so an installed
    // implementation works without them.
    return dialogs ? *dialogs : TheManagerDialogs();
}

void SetGameDialogs(MessageDialogs* dialogs) {
    installed.store(dialogs);
}

} // namespace Kit
