// Reads arbitrary bytes as each of the game shell's data files: the configuration
// (Config.xml), a strings file and a sound list. The sound list's aliases are
// then played, stopped, faded and paused on a silent output, and the list is
// unloaded again. The working folder is an empty folder of the fuzzer's own, so
// the sound files the list names (relative ones only) are not found.
#include "Framework/Sound/BassMusicInterface.h"
#include "Game/Shell/GameConfig.h"
#include "Game/Shell/SoundManager.h"
#include "Game/Shell/TextManager.h"
#include "libCore/DataPath.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

const std::string& InputFile() {
    static const std::string path = [] {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("kit_fuzz_shell_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        std::atexit([] {
            std::error_code error;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("kit_fuzz_shell_" + std::to_string(::getpid())),
                                        error);
        });
        return (folder / "input.xml").string();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = InputFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    Kit::GameConfig config;
    config.Load(file);
    (void)config.SaveFilePath("/saves");

    Kit::TextManager texts;
    texts.LoadStrings(file.c_str());
    (void)texts.GetText(L"ID_TEXT__LOADING");

    Kit::BassMusicInterface music(Platform::CreateNullAudio());
    Kit::CSoundManager sounds(nullptr);
    sounds.SetMusicInterface(&music);
    int next = 0;
    sounds.SetRandomSource([&next] { return next++; });
    sounds.LoadSoundList(file);
    for (const std::string& alias : {std::string("SOUND_A"), std::string("MUSIC_A"), std::string("A")}) {
        bool safe = true;
        for (const Kit::SoundVariant& variant : sounds.GetVariants(alias))
            safe = safe && Kit::IsSafeDataPath(variant.file);
        if (!safe)
            continue;
        sounds.PlaySound(alias, true);
        sounds.PlaySound(alias, false, 2);
        music.Update();
        sounds.PauseAll(true);
        sounds.PauseAll(false);
        sounds.FadeOutSound(alias, false);
        music.Update();
        sounds.StopSound(alias, true);
    }
    sounds.StopForScreenChange();
    sounds.UnloadSoundList(file);
    return 0;
}
