#pragma once

#include "Framework/Resources/SharedImages.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// What the trophy and tutorial messages ask of the dialogs manager: dialogs built
// at run time from named templates of a dialog file, their controls filled in,
// and what is shown. By default they are the current dialogs manager's (with no
// dialogs manager no dialog can be built, so trophies are awarded without a dialog
// and tutorial messages are not shown); tests install their own.
//
// Dialogs are shown and hidden by posting "show_dlg(name)" and "hide_dlg(name)",
// not through this interface.
class MessageDialogs {
public:
    virtual ~MessageDialogs() = default;

    // Builds a dialog from the child element `templateName` of the template root
    // and registers it as `name` (a name already registered keeps its dialog).
    // True when the template exists, false (nothing built) when it does not.
    virtual bool CreateFromTemplate(const TiXmlElement& templates, const std::wstring& templateName,
                                    const std::wstring& name) = 0;
    // The same from the root element of a dialog file, read again on every call.
    virtual bool CreateFromFile(const std::string& path, const std::wstring& templateName,
                                const std::wstring& name) = 0;
    virtual bool Exists(const std::wstring& name) const = 0;
    // The dialog is shown and not closing.
    virtual bool IsShown(const std::wstring& name) const = 0;
    // Some dialog is shown and every shown dialog is one of the names.
    virtual bool AreOnlyShown(const std::vector<std::wstring>& names) const = 0;
    // Whether a screen is active (dialogs show on it).
    virtual bool HasActiveScreen() const = 0;

    virtual void Move(const std::wstring& dialog, int x, int y) = 0;
    // The dialog and its controls take no mouse, whatever their template says:
    // a press or a hover over it reaches what lies under it.
    virtual void PassMouseThrough(const std::wstring& /*dialog*/) {}
    // Each answers false when the dialog has no control of that name and kind.
    virtual bool SetLabelText(const std::wstring& dialog, const std::wstring& label,
                              const std::wstring& text) = 0;
    // The image control takes the image and its size.
    virtual bool SetImage(const std::wstring& dialog, const std::wstring& control,
                          const SharedImageRef& image) = 0;
    // The command the control runs when pressed ("ButtonDepress").
    virtual bool SetPressCommand(const std::wstring& dialog, const std::wstring& control,
                                 const std::wstring& command) = 0;
    // Lets go of the images given to controls (their controls show none), while
    // the display they belong to is still there.
    virtual void ForgetImages() {}
};

MessageDialogs& GameDialogs();
// Installs the dialogs; null puts back those of the current dialogs manager. The
// dialogs must outlive their installation.
void SetGameDialogs(MessageDialogs* dialogs);

} // namespace Kit
