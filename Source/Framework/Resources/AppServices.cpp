#include "Framework/Resources/AppServices.h"

#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/System.h"
#include "Platform/TextCodec.h"

#include <cstdio>
#include <ctime>

namespace Kit {

Font* GetFontFromResources(ResourceManager* manager, const std::string& id) {
    return manager ? manager->GetFontLoading(id) : nullptr;
}

Font* GetFontFromResourcesW(ResourceManager* manager, const std::wstring& id) {
    return GetFontFromResources(manager, NarrowString(id));
}

int ShowMessageBoxW(Platform::System& system, const std::wstring& text, const std::wstring& caption,
                    int type) {
    int buttons = type & 0xF;
    int icon = type & 0xF0;
    Platform::MessageBoxKind kind = Platform::MessageBoxKind::Information;
    if (buttons == MessageBoxType::YesNo)
        kind = Platform::MessageBoxKind::YesNo;
    else if (icon == MessageBoxType::IconError || icon == MessageBoxType::IconWarning)
        kind = Platform::MessageBoxKind::Error;
    Platform::MessageBoxAnswer answer =
        system.ShowMessageBox(Platform::WideToUtf8(caption), Platform::WideToUtf8(text), kind);
    switch (answer) {
    case Platform::MessageBoxAnswer::Yes:
        return MessageBoxResult::Yes;
    case Platform::MessageBoxAnswer::No:
        return MessageBoxResult::No;
    default:
        return MessageBoxResult::Ok;
    }
}

int ShowMessageBox(Platform::System& system, const std::string& text, const std::string& caption, int type) {
    return ShowMessageBoxW(system, WidenString(text), WidenString(caption), type);
}

void ScreenSaverErrorLog::Log(const std::string& text, uint32_t tickCount) {
    FILE* file = std::fopen(path.c_str(), started ? "a+" : "w");
    if (!file)
        return;
    started = true;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, tickCount);
    std::fclose(file);
}

} // namespace Kit
