#pragma once
// Inside the platform layer only: the SDL renderer a window draws with, shared by
// the window and the 3-D renderers made on it. When the window lets its renderer
// go, every texture made on it is lost first.
#include "Platform/Renderer.h"

#include <SDL.h>

#include <memory>
#include <set>
#include <string>

namespace Platform {

class SdlTexture;

struct SdlRenderContext {
    SDL_Renderer* renderer = nullptr;
    std::set<SdlTexture*> textures;

    // Destroys every texture made on the renderer (they report themselves lost) and
    // forgets the renderer; its owner destroys it.
    void Lose();
};

// GL_RENDERER of the current OpenGL context (the device OpenGL draws on, such as
// "llvmpipe (LLVM 15.0.6, 256 bits)"); empty without one.
std::string OpenGlDeviceName();

// A 3-D renderer drawing with the context's renderer. Present shows the window's
// picture, then hands it to onPresent when given (the renderer must draw into
// memory for that). A renderer drawing into memory reports itself as software
// only with `reportSoftware`.
std::unique_ptr<Renderer>
CreateSdlRenderer(std::shared_ptr<SdlRenderContext> context,
                  std::function<void(const uint32_t*, int, int, int)> onPresent = {},
                  SDL_Surface* memory = nullptr, bool reportSoftware = false);

} // namespace Platform
