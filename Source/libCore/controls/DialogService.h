#pragma once

#include <string>

namespace Kit {

// What the controls ask of the dialogs manager, which installs itself here once it
// exists; until then (and in tests that install nothing) no dialog is shown.
class DialogService {
public:
    virtual ~DialogService() = default;
    // With an empty name: true while a modal dialog is shown. Otherwise true while
    // the named dialog is shown and its effect has not finished.
    virtual bool IsDialogShown(const std::wstring& name) const = 0;
};

DialogService& Dialogs();
// Null puts the stand-in back. The service must outlive its installation.
void SetDialogService(DialogService* service);

} // namespace Kit
