#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace Platform {

MessageBoxAnswer ShowMessageBox(const std::string& title, const std::string& text, MessageBoxKind kind) {
    const char* driver = SDL_GetCurrentVideoDriver();
    bool display = driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
    if (!display) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return kind == MessageBoxKind::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
    }
    if (kind != MessageBoxKind::YesNo) {
        Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) != 0)
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return MessageBoxAnswer::Ok;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = 1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return MessageBoxAnswer::Yes;
    }
    return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

} // namespace Platform
