#include "Game/Progress/MessageDialogs.h"

#include <atomic>

namespace Kit {

namespace {

class NoDialogs : public MessageDialogs {
public:
    bool CreateFromTemplate(const TiXmlElement&, const std::wstring&, const std::wstring&) override {
        return false;
    }
    bool CreateFromFile(const std::string&, const std::wstring&, const std::wstring&) override { return false; }
    bool Exists(const std::wstring&) const override { return false; }
    bool IsShown(const std::wstring&) const override { return false; }
    bool AreOnlyShown(const std::vector<std::wstring>&) const override { return false; }
    bool HasActiveScreen() const override { return false; }
    void Move(const std::wstring&, int, int) override {}
    bool SetLabelText(const std::wstring&, const std::wstring&, const std::wstring&) override { return false; }
    bool SetImage(const std::wstring&, const std::wstring&, const SharedImageRef&) override { return false; }
    bool SetPressCommand(const std::wstring&, const std::wstring&, const std::wstring&) override { return false; }
};

NoDialogs noDialogs;
std::atomic<MessageDialogs*> installed{&noDialogs};

} // namespace

MessageDialogs& GameDialogs() {
    return *installed.load();
}

void SetGameDialogs(MessageDialogs* dialogs) {
    installed.store(dialogs ? dialogs : &noDialogs);
}

} // namespace Kit
