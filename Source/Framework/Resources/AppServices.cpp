/*
 * Finds fonts through the resource manager, shows message boxes through the platform system, and
 * keeps a text log of messages. The narrow message box call widens its texts and hands them to the
 * wide one, which splits the type number into button set, icon and default button. The font calls
 * run the other way, wide to narrow.
 */
#include "Framework/Resources/AppServices.h"

#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/System.h"
#include "Platform/TextCodec.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace Kit {

Font* GetFontFromResources(ResourceManager* manager, const std::string& id) {
    return manager ? manager->GetFontLoading(id) : nullptr;
}

Font* GetFontFromResourcesW(ResourceManager* manager, const std::wstring& id) {
    return GetFontFromResources(manager, NarrowString(id));
}

namespace {

std::vector<Platform::MessageBoxButton> ButtonSet(int type) {
    using namespace MessageBoxResult;
    // The low four bits hold the button set, so an icon or default button added to the type does
    // not disturb the choice.
    switch (type & 0xF) {
    case MessageBoxType::OkCancel:
        return {{"OK", Ok}, {"Cancel", Cancel}};
    case MessageBoxType::AbortRetryIgnore:
        return {{"Abort", Abort}, {"Retry", Retry}, {"Ignore", Ignore}};
    case MessageBoxType::YesNoCancel:
        return {{"Yes", Yes}, {"No", No}, {"Cancel", Cancel}};
    case MessageBoxType::YesNo:
        return {{"Yes", Yes}, {"No", No}};
    case MessageBoxType::RetryCancel:
        return {{"Retry", Retry}, {"Cancel", Cancel}};
    case MessageBoxType::CancelTryContinue:
        return {{"Cancel", Cancel}, {"Try Again", TryAgain}, {"Continue", Continue}};
    default:
        return {{"OK", Ok}};
    }
}

} // namespace

int ShowMessageBoxW(Platform::System& system, const std::wstring& text, const std::wstring& caption,
                    int type) {
    Platform::MessageBoxRequest box;
    box.title = Platform::WideToUtf8(caption);
    box.text = Platform::WideToUtf8(text);
    // The whole icon field is compared, because 0x30 (warning) contains the bit of 0x10 (error).
    // Question and information icons leave the request's own default icon in place.
    const int icon = type & 0xF0;
    if (icon == MessageBoxType::IconError)
        box.icon = Platform::MessageBoxIcon::Error;
    else if (icon == MessageBoxType::IconWarning)
        box.icon = Platform::MessageBoxIcon::Warning;
    box.buttons = ButtonSet(type);
    const int count = static_cast<int>(box.buttons.size());
    // The shift binds tighter than the mask. YesNo with DefaultButton2 is 0x104 and gives index 1;
    // 0x204 gives 2, which a set of two buttons does not have, so the first button is used.
    box.defaultButton = (type >> 8 & 0xF) < count ? type >> 8 & 0xF : 0;
    // Sets without Cancel and with several buttons, such as YesNo, keep -1.
    box.escapeButton = -1;
    for (int i = 0; i < count; ++i)
        if (box.buttons[static_cast<size_t>(i)].answer == MessageBoxResult::Cancel || count == 1)
            box.escapeButton = i;
    return system.ShowMessageBox(box);
}

int ShowMessageBox(Platform::System& system, const std::string& text, const std::string& caption, int type) {
    return ShowMessageBoxW(system, WidenString(text), WidenString(caption), type);
}

void ScreenSaverErrorLog::Log(const std::string& text, uint32_t tickCount) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    // The text is added to what was logged before, because the write below replaces the file with
    // the whole of lines.
    lines += text + " " + clock + " " + std::to_string(tickCount) + "\n";
    Platform::WriteFileAtomicallySafe(path.c_str(), lines.data(), lines.size());
}

} // namespace Kit
