// Arbitrary bytes as a movie file and as a movie's text file, read through the
// movie player as the movie screen reads them from Data/: the movie loaded,
// played to its end and drawn small, its texts set as variables. Files over
// the player's size limit are refused before they are parsed.
#include "Framework/Util/DebugOutput.h"
#include "Game/Shell/FlashPlayer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A folder of the process's own for the two files, removed when it ends.
struct ScratchFolder {
    ScratchFolder()
        : path(std::filesystem::temp_directory_path() / ("kit_movie_fuzz_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::filesystem::path Scratch(const char* name) {
    static const ScratchFolder folder;
    return folder.path / name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every refusal writes a line: the run keeps them out of its own output.
    static const bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    const auto movie = Scratch("movie.json");
    const auto texts = Scratch("texts.xml");
    {
        std::ofstream(movie, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<long>(size));
        std::ofstream(texts, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<long>(size));
    }
    Kit::FlashPlayer player(movie.wstring(), texts.wstring());
    player.post = [](const std::wstring&) {};
    player.CreateWindow(Kit::Rect(0, 0, 64, 48));
    if (player.Play()) {
        player.SetVolumes(0.5, 0.5);
        std::vector<uint32_t> pixels(64 * 48);
        std::vector<Platform::MovieTextPlace> places;
        for (int i = 0; i < 8 && player.IsPlaying() && !player.IsFinished(); ++i) {
            player.Control().RenderFrame(pixels.data(), 64, 48, places);
            player.Advance(500);
        }
        player.SetPlayState(1);
        (void)player.GetPlayState();
    }
    return 0;
}
