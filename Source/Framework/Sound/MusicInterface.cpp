/*
 * Gives each virtual operation an empty body, so a derived player overrides just the ones it
 * supports. Nothing here takes the inherited lock or keeps state, so calls may come in any order
 * and with any song id.
 */
#include "Framework/Sound/MusicInterface.h"

namespace Kit {

// The file name is never looked at, so even a valid file reports false.
bool MusicInterface::LoadMusic(int, const std::string&) {
    return false;
}
void MusicInterface::PlayMusic(int, int, bool) {}
void MusicInterface::StopMusic(int) {}
void MusicInterface::PauseMusic(int) {}
void MusicInterface::ResumeMusic(int) {}
void MusicInterface::UnloadMusic(int) {}
void MusicInterface::FadeIn(int, int, double, bool) {}
void MusicInterface::FadeOut(int, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(int, double) {}
void MusicInterface::SetSongMaxVolume(int, double) {}
bool MusicInterface::IsPlaying(int) {
    return false;
}
void MusicInterface::SetVolume(double) {}
void MusicInterface::SetSongAmplify(int, double) {}
void MusicInterface::Update() {}
bool MusicInterface::IsFading(int) {
    return false;
}
bool MusicInterface::IsFadingIn(int) {
    return false;
}
bool MusicInterface::IsFadingOut(int) {
    return false;
}

} // namespace Kit
