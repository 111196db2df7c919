#include "Platform/MessageBox.h"
#include "Platform/BoxText.h"
#include "Platform/StopSignals.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace Platform {

int MessageBoxRequest::AnswerOf(int button) const {
    const int count = static_cast<int>(buttons.size());
    if (button < 0 || button >= count)
        button = defaultButton;
    if (button < 0 || button >= count)
        button = 0;
    return count == 0 ? 0 : buttons[static_cast<size_t>(button)].answer;
}

namespace {

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen");
}

// SDL's video when it runs, else the desktop the environment names: a box can be
// shown before the window exists (or after a crash took it).
bool HasDisplay() {
    if (const char* driver = SDL_GetCurrentVideoDriver())
        return !IsHeadlessDriver(driver);
    if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

// Nobody can press a button of a box nobody sees: it answers as a box closed
// unanswered does, so that a question such as "Retry?" is not answered yes (and
// asked again) for ever.
int WriteMessageBoxText(const MessageBoxRequest& box) {
    std::fprintf(stderr, "%s: %s\n", box.title.c_str(), box.text.c_str());
    return box.AnswerOf(box.escapeButton);
}

int ShowSdlMessageBox(const MessageBoxRequest& box) {
    const bool display = HasDisplay();
    const int count = static_cast<int>(box.buttons.size());
    if (!display || count == 0)
        return WriteMessageBoxText(box);

    std::vector<SDL_MessageBoxButtonData> buttons(box.buttons.size());
    for (int i = 0; i < count; ++i) {
        SDL_MessageBoxButtonData& button = buttons[static_cast<size_t>(i)];
        button.flags = 0;
        if (i == box.defaultButton)
            button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == box.escapeButton)
            button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        button.buttonid = i;
        button.text = box.buttons[static_cast<size_t>(i)].label.c_str();
    }
    SDL_MessageBoxData data{};
    data.flags = box.icon == MessageBoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                 : box.icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                       : SDL_MESSAGEBOX_INFORMATION;
    data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.title = box.title.c_str();
    // The box breaks lines only where the text does: wrapped to fit the screen.
    const std::string text = WrapBoxText(box.text);
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons.data();
    int pressed = -1;
    int shown = -1;
    {
        // The box's own loop would hold a stop signal's flag unread until it is
        // answered: a stop ends the box instead. One that came before the box
        // leaves nobody to answer it (the session is ending).
        StopClosesBoxScope closable;
        if (!StopSignalWatch::StopRequested())
            shown = SDL_ShowMessageBox(&data, &pressed);
    }
    // A stop answers as a box closed unanswered, whatever was pressed as it came:
    // what the program does then is what it does for nobody's answer.
    if (shown != 0 || StopSignalWatch::StopRequested())
        return WriteMessageBoxText(box);
    // Closing the box presses the escape button, or the default one without it.
    return box.AnswerOf(pressed >= 0 ? pressed : box.escapeButton);
}

} // namespace Platform
