// The SDL sound output on SDL's dummy audio driver (a device that consumes sound in
// real time without a sound card), beside the mixer it drives.
#include "Platform/Audio.h"
#include "Platform/Support/Environment.h"
#include "Platform/System.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SdlAudio, AClosedOutputLeavesTheMixerNothingToCall) {
    const TestSupport::Environment dummyAudio("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<Platform::System> system = Platform::CreateSdlSystem();
    ASSERT_NE(system->OpenAudio(nullptr), nullptr) << "opened and closed";

    // The mixer's thread mixes as soon as a device opens, before its user has set
    // anything up; each buffer it mixes ends in the mixer's post-mix hook, which
    // must not lead to the output closed above (the sanitizer build sees it freed).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    SDL_Delay(200); // several buffers
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
