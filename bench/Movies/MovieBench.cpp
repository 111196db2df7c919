// One frame of the game's movies drawn at the design size, 1024 x 768, as the
// movie screen draws it: rlottie's picture turned into straight alpha, with the
// text places found. Each iteration draws the next frame, so that no frame is
// drawn twice in a row. Goal: at most 8 ms a frame.
#include "Platform/LottieMovie.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Platform::LottieMovie> LoadMovie(const char* name) {
    std::ifstream in(std::string(KIT_SOURCE_DIR) + "/Data/Movies/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    return Platform::LottieMovie::Load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

void MovieFrame(benchmark::State& state, const char* name) {
    auto movie = LoadMovie(name);
    if (!movie) {
        state.SkipWithError("the movie cannot be read");
        return;
    }
    std::vector<uint32_t> pixels(1024 * 768);
    int frame = 0;
    for (auto _ : state) {
        auto places = movie->Render(frame, pixels.data(), 1024, 768);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(places);
        frame = (frame + 1) % movie->FrameCount();
    }
}

BENCHMARK_CAPTURE(MovieFrame, intro, "intro.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MovieFrame, outro, "outro.json")->Unit(benchmark::kMillisecond);

} // namespace
