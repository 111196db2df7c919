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

// Message box types and answers, with the numbers of the Windows message box: a
// button set, an icon and the default button are added together.
namespace MessageBoxType {
constexpr int Ok = 0x0;
constexpr int OkCancel = 0x1;
constexpr int AbortRetryIgnore = 0x2;
constexpr int YesNoCancel = 0x3;
constexpr int YesNo = 0x4;
constexpr int RetryCancel = 0x5;
constexpr int CancelTryContinue = 0x6;
constexpr int IconError = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconWarning = 0x30;
constexpr int IconInformation = 0x40;
constexpr int DefaultButton2 = 0x100;
constexpr int DefaultButton3 = 0x200;
} // namespace MessageBoxType
namespace MessageBoxResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int TryAgain = 10;
constexpr int Continue = 11;
} // namespace MessageBoxResult

// Shows a modal box of the type through the platform system and returns the
// answer of the button pressed. Each button set has its buttons in the Windows
// order (an unknown set: OK alone), Enter presses the default button (the first
// when the type names one beyond the set) and Escape presses Cancel, or OK when
// that is the only button. Texts are Latin-1 (narrow) or wide.
int ShowMessageBox(Platform::System& system, const std::string& text, const std::string& caption, int type);
int ShowMessageBoxW(Platform::System& system, const std::wstring& text, const std::wstring& caption,
                    int type);

// The log that stands in for message boxes in screen-saver mode: each text
// becomes a line "<text> <hh:mm:ss> <ticks>" in the file, which holds the lines
// of the run: it is replaced whole at each line (Platform::ReplaceFileSafe), so a
// link planted at its name in the working folder is replaced, never written
// through. Nothing when the file cannot be written.
class ScreenSaverErrorLog {
public:
    explicit ScreenSaverErrorLog(std::string path = "ScrError.txt") : path(std::move(path)) {}
    void Log(const std::string& text, uint32_t tickCount);
    const std::string& GetPath() const { return path; }

private:
    std::string path;
    std::string lines; // of this run
};

} // namespace Kit
