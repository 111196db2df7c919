#pragma once
#include <cstdint>
#include <string>

namespace Platform {
class System;
}

namespace Kit {

class Font;
class ResourceManager;

// Services the application object offers around resources and messages to the
// user, as free functions it calls with its own state.

// The font of a resource id, loaded on demand; null without a manager or font.
Font* GetFontFromResources(ResourceManager* manager, const std::string& id);
Font* GetFontFromResourcesW(ResourceManager* manager, const std::wstring& id);

// Message box types and answers, with the numbers of the Windows message box.
namespace MessageBoxType {
constexpr int Ok = 0x0;
constexpr int OkCancel = 0x1;
constexpr int YesNo = 0x4;
constexpr int IconError = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconWarning = 0x30;
constexpr int IconInformation = 0x40;
} // namespace MessageBoxType
namespace MessageBoxResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MessageBoxResult

// Shows a modal box through the platform system and returns its answer: yes/no
// types answer Yes or No, all others Ok. Texts are Latin-1 (narrow) or wide.
int ShowMessageBox(Platform::System& system, const std::string& text, const std::string& caption, int type);
int ShowMessageBoxW(Platform::System& system, const std::wstring& text, const std::wstring& caption,
                    int type);

// The log that stands in for message boxes in screen-saver mode: each text
// becomes a line "<text> <hh:mm:ss> <ticks>" in the file, which the first line
// of a run starts afresh. Nothing when the file cannot be opened.
class ScreenSaverErrorLog {
public:
    explicit ScreenSaverErrorLog(std::string path = "ScrError.txt") : path(std::move(path)) {}
    void Log(const std::string& text, uint32_t tickCount);
    const std::string& GetPath() const { return path; }

private:
    std::string path;
    bool started = false;
};

} // namespace Kit
