/*
 * Shows 32-bit pixel frames in an SDL window, or nowhere with the null window. Open has to succeed
 * before frames appear: it builds the window, renderer and texture that Present uses, and
 * PumpEvents then reports whether the program should go on.
 */
#include "Platform/Window.h"

#include <SDL.h>

#include <cstdio>

namespace Platform {
namespace {

class SdlWindow : public Window {
public:
    // Tears down in reverse order of creation, as the texture belongs to the renderer and the
    // renderer to the window. The checks let it clean up after an Open that failed halfway.
    ~SdlWindow() override {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const std::string& title, int width, int height) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
        started = true;
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
        if (!window)
            return false;
        // Without flags SDL picks the driver; the software renderer is the fallback.
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer)
            return false;
        // The window is resizable, so SDL scales this fixed size to it and keeps the aspect ratio.
        SDL_RenderSetLogicalSize(renderer, width, height);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        return texture != nullptr;
    }

    bool PumpEvents() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The flag is never reset, so once a quit event came, each later call returns false
            // too.
            if (event.type == SDL_QUIT)
                closeRequested = true;
        }
        return !closeRequested;
    }

    void Present(const uint32_t* pixels, int width, int height, int pitchBytes) override {
        if (!texture)
            return;
        SDL_Rect area{0, 0, width, height};
        SDL_UpdateTexture(texture, &area, pixels, pitchBytes);
        // Clears the bars beside the scaled picture as well, which the copy does not cover.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

private:
    bool started = false;
    bool closeRequested = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

// Succeeds at everything and shows nothing; it never asks to close, so the caller's loop needs
// another way to end.
class NullWindow : public Window {
public:
    bool Open(const std::string&, int, int) override { return true; }
    bool PumpEvents() override { return true; }
    void Present(const uint32_t*, int, int, int) override {}
};

} // namespace

std::unique_ptr<Window> CreateSdlWindow() {
    return std::make_unique<SdlWindow>();
}

std::unique_ptr<Window> CreateNullWindow() {
    return std::make_unique<NullWindow>();
}

} // namespace Platform
