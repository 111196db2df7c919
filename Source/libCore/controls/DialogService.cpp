#include "libCore/controls/DialogService.h"

#include <atomic>

namespace Kit {
namespace {

class NoDialogs : public DialogService {
public:
    bool IsDialogShown(const std::wstring&) const override { return false; }
};

NoDialogs noDialogs;
std::atomic<DialogService*> dialogService{&noDialogs};

} // namespace

DialogService& Dialogs() {
    return *dialogService.load();
}

void SetDialogService(DialogService* service) {
    dialogService = service ? service : &noDialogs;
}

} // namespace Kit
