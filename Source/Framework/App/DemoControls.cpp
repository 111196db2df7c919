// The keys that steer a demo while it plays (speed, fast forward, single steps,
// pause, sound) and its two dialogs: jump to a time and the marker list.
#include "Framework/App/AppBase.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/Dialog.h"
#include "Framework/Widgets/DialogButton.h"
#include "Framework/Widgets/EditWidget.h"
#include "Framework/Widgets/ListWidget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "Platform/SettingsStore.h"

#include <algorithm>

namespace Kit {
namespace {

// The id does more than name the dialog: DemoDialog's constructor picks the buttons from it.
constexpr int JumpDialogId = 9001;
constexpr int MarkerDialogId = 9002;
// Limits the bytes taken from the stored setting when the field is filled. MaxJumpChars limits
// what is written back, before the closing zero is added.
constexpr size_t MaxJumpText = 1000;
constexpr size_t MaxJumpChars = 499;

// Back from the end of the demo: "4" .. "9" jump to 120, 90, 60, 30, 10 and 5
// seconds before it.
constexpr int FastForwardSeconds[] = {120, 90, 60, 30, 10, 5};

// "h:m:s", "m:s" or "s": each step multiplies the total by 60 and adds the number.
int ParseJumpSeconds(const std::string& text) {
    // "1:02:03" runs 1, then 1 * 60 + 2 = 62, then 62 * 60 + 3 = 3723 seconds. Characters other
    // than digits and colons are skipped, and empty text gives 0. The cap of 2^40 leaves room for
    // the next multiplication, so endless digits can't overflow.
    long long total = 0;
    long long number = 0;
    for (char c : text) {
        if (c == ':') {
            total = std::min(total * 60 + number, 1LL << 40);
            number = 0;
        } else if (c >= '0' && c <= '9') {
            number = std::min(number * 10 + (c - '0'), 1LL << 40);
        }
    }
    total = std::min(total * 60 + number, 1LL << 40);
    // Keeps (seconds + 1) * 1000 in ApplyDemoJump within an int.
    return static_cast<int>(std::min<long long>(total, INT32_MAX / 1000 - 1));
}

} // namespace

// A playback dialog on the framework's dialog: the jump-to-time field or the
// marker list. Playback waits while it is open and live input reaches it.
class DemoDialog : public Dialog, public DialogListener, public ListListener, public EditListener {
public:
    DemoDialog(AppBase* app, int dialogId, const std::wstring& caption)
        : Dialog(nullptr, nullptr, dialogId, true, caption, L"", dialogId == JumpDialogId ? L"" : L"Cancel",
                 dialogId == JumpDialogId ? 2 : 3),
          app(app) {
        // The dialog is its own listener, so its buttons end up in OnDialogButtonRelease below.
        dialogListener = this;
        font = WidgetServices::CreateSystemFont("Tahoma", 8, 0, false, false, false);
        SetHeaderFont(font.get());
        SetLinesFont(font.get());
        SetButtonFont(font.get());
        if (dialogId == JumpDialogId) {
            yesButton->label = L"Ok";
            noButton->label = L"Cancel";
        }
        for (DialogButton* button : {yesButton.get(), noButton.get()})
            if (button)
                button->SetColor(8, Color(225, 225, 225));
    }

    // The field and the list belong to this class, yet their parent holds plain pointers to them.
    // They must be taken out before the unique_ptrs free them.
    ~DemoDialog() override {
        if (edit && edit->parent)
            edit->parent->RemoveWidget(edit.get());
        if (list && list->parent)
            list->parent->RemoveWidget(list.get());
    }

    void AddEdit(const std::wstring& text) {
        edit = std::make_unique<EditWidget>(1, this);
        edit->SetFont(font.get());
        edit->SetText(text, true);
        // Selects the whole text, from 0 to the cursor at its end, so that typing replaces the old
        // time.
        edit->hilitePos = 0;
        edit->cursorPos = static_cast<int>(edit->text.size());
        AddWidget(edit.get());
    }

    void AddList(const std::vector<std::pair<std::wstring, int>>& entries) {
        list = std::make_unique<ListWidget>(2, font.get(), this);
        for (const auto& entry : entries) {
            list->AddLine(entry.first, false);
            // Runs parallel to the list's lines: row i leads to updates[i]. OnListClick relies on
            // this order.
            updates.push_back(entry.second);
        }
        AddWidget(list.get());
    }

    // Lays the dialog out in the middle of the manager's area.
    void Place(WidgetManager* root) {
        int contentWidth = 200;
        int contentHeight = 24;
        if (list) {
            contentWidth = std::max(contentWidth, list->GetOptimalWidth() + 8);
            // At least 40 high, but half the manager's height wins: with a height of 600, a list
            // wanting 500 gets 300 and one wanting 10 gets 40.
            contentHeight = std::min(std::max(list->GetOptimalHeight(), 40), root->height / 2);
        }
        const int w = contentWidth + 2 * 24;
        const int h = GetPreferredHeight(w) + contentHeight + 8;
        // A third of the spare height goes above the dialog, so it sits a little higher than the
        // centre: 600 - 300 leaves 100 above and 200 below.
        Resize((root->width - w) / 2, (root->height - h) / 3, w, h);
        Widget* content = edit ? static_cast<Widget*>(edit.get()) : list.get();
        if (content)
            content->Resize(24, 24 + (font ? font->GetHeight() : 12) + 8, contentWidth, contentHeight);
    }

    // Every button closes the dialog, but only "Ok" with a field present jumps. The text must be
    // read before closing, which gives the dialog up for deletion.
    void OnDialogButtonRelease(int, int buttonId) override {
        if (buttonId == YesButtonId && edit)
            app->ApplyDemoJump(NarrowString(edit->text));
        app->CloseDemoDialog();
    }

    // Enter in the field answers like "Ok".
    void OnEditText(int, const std::wstring& text) override {
        app->ApplyDemoJump(NarrowString(text));
        app->CloseDemoDialog();
    }

    // The keyboard goes to the field or the list.
    void TakeFocus(WidgetManager* root) {
        if (edit)
            root->SetFocus(edit.get());
        else if (list)
            root->SetFocus(list.get());
    }

    // Only a double click jumps; a single click leaves the dialog open.
    void OnListClick(int, int index, int clickCount) override {
        if (clickCount != 2 || index < 0 || index >= static_cast<int>(updates.size()))
            return;
        app->fastForwardTo = updates[static_cast<size_t>(index)];
        app->CloseDemoDialog();
    }

private:
    AppBase* app;
    // Declared before the field and the list, which were given its plain pointer, so it is
    // destroyed after them.
    std::unique_ptr<Font> font;
    std::unique_ptr<EditWidget> edit;
    std::unique_ptr<ListWidget> list;
    std::vector<int> updates;
};

// Rounds down to whole seconds and shows negative counts as zero. At 10 ms per update, 366100
// updates are 3661 seconds, "01:01:01". The product is taken in 64 bits because a long demo's
// milliseconds may not fit an int.
std::string AppBase::DemoTimeText(int updates) const {
    long long ms = static_cast<long long>(std::max(updates, 0)) * frameTime;
    long long seconds = ms / 1000;
    return FormatString("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                        static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

void AppBase::DemoPlaybackKey(int ch) {
    if (ch >= '4' && ch <= '9') {
        // With 10 ms per update, "4" goes to 120 * 1000 / 10 = 12000 updates before the end. The
        // lower bound of 1 prevents a division by zero.
        fastForwardTo = demoLength - FastForwardSeconds[ch - '4'] * 1000 / std::max(frameTime, 1);
        return;
    }
    switch (ch) {
    case '+':
        updateMultiplier *= 1.5;
        break;
    case '-':
        updateMultiplier /= 1.5;
        break;
    case '=':
        updateMultiplier = 1.0;
        break;
    case '0':
        fastForwardTo = demoLength;
        break;
    case 'J':
    case 'j':
        ShowDemoJumpDialog();
        break;
    case 'L':
    case 'l':
        ShowDemoMarkerDialog();
        break;
    case 'M':
    case 'm':
        fastForwardToEnd = true;
        break;
    case 'N':
    case 'n':
        fastForwardTo = updateCount + 1;
        stepAndDraw = true;
        break;
    case 'P':
    case 'p':
        paused = !paused;
        // Drops the time gathered so far and restarts the clock, so the length of a pause isn't
        // made up in updates afterwards.
        pendingUpdateTime = 0;
        lastTimeCheck = Now();
        break;
    case 'S':
    case 's':
        // A volume is saved only while it is not zero, so muting can't overwrite the value that
        // the next press restores.
        if (musicVolume != 0.0) {
            savedMusicVolume = musicVolume;
            SetMusicVolume(0.0);
        } else {
            SetMusicVolume(savedMusicVolume);
        }
        if (sfxVolume != 0.0) {
            savedSfxVolume = sfxVolume;
            SetSfxVolume(0.0);
        } else {
            SetSfxVolume(savedSfxVolume);
        }
        break;
    default:
        break;
    }
}

bool AppBase::DemoJumpSetting(std::string& key) const {
    std::string name;
    return settingsStore && SettingsPath("DemoJumpTime", key, name);
}

void AppBase::ShowDemoJumpDialog() {
    if (demoDialog || !widgetManager)
        return;
    // The field's value is kept in the settings directly, outside the demo.
    std::string text;
    std::string key;
    Platform::SettingValue value;
    if (DemoJumpSetting(key) && settingsStore->Read(key, "DemoJumpTime", value) &&
        value.type == Platform::SettingString) {
        text.assign(value.data.begin(), value.data.begin() + std::min(value.data.size(), MaxJumpText));
        // Cuts at the zero that ApplyDemoJump stores after the text; without one the text stays
        // whole.
        text = text.substr(0, text.find('\0'));
    }
    auto* dialog = new DemoDialog(this, JumpDialogId, L"Jump To Time");
    dialog->AddEdit(WidenString(text));
    OpenDemoDialog(dialog);
}

void AppBase::ApplyDemoJump(const std::string& field) {
    std::string text = field.substr(0, MaxJumpChars);
    std::string key;
    if (DemoJumpSetting(key)) {
        Platform::SettingValue value;
        value.type = Platform::SettingString;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        settingsStore->Write(key, "DemoJumpTime", value);
    }
    int seconds = ParseJumpSeconds(text);
    // The time counts back from the end. The extra second makes up for DemoTimeText rounding down:
    // a marker 9050 updates of 10 ms before the end is listed as 00:01:30, and typing that goes
    // back 9100 updates, just before the marker rather than past it.
    fastForwardTo = demoLength - (seconds + 1) * 1000 / std::max(frameTime, 1);
}

void AppBase::ShowDemoMarkerDialog() {
    if (demoDialog || !widgetManager)
        return;
    std::vector<std::pair<std::wstring, int>> entries;
    for (const DemoMarker& marker : demoMarkers) {
        // Lists only markers still ahead, each with its time left until the demo's end.
        if (marker.update <= updateCount)
            continue;
        std::string line =
            FormatString("%s (%s)", marker.name.c_str(), DemoTimeText(demoLength - marker.update).c_str());
        entries.emplace_back(WidenString(line), marker.update);
    }
    auto* dialog = new DemoDialog(this, MarkerDialogId, L"Marker List");
    dialog->AddList(entries);
    OpenDemoDialog(dialog);
}

void AppBase::OpenDemoDialog(DemoDialog* dialog) {
    demoDialog = dialog;
    dialog->Place(widgetManager);
    dialog->zOrder = 1000000;
    widgetManager->AddWidget(dialog);
    widgetManager->AddBaseModal(dialog);
    dialog->TakeFocus(widgetManager);
}

void AppBase::CloseDemoDialog() {
    // Clearing demoDialog first makes a nested call return at once. The dialog's own handlers call
    // this, so its code is still running here; that is why it goes to SafeDeleteWidget instead of
    // a plain delete, after leaving its parent and the modal state.
    Widget* dialog = demoDialog;
    if (!dialog)
        return;
    demoDialog = nullptr;
    if (dialog->parent)
        dialog->parent->RemoveWidget(dialog);
    widgetManager->RemoveBaseModal(dialog);
    SafeDeleteWidget(dialog);
    // Playback goes on from now, not from when the dialog opened.
    pendingUpdateTime = 0;
    lastTimeCheck = Now();
}

} // namespace Kit
