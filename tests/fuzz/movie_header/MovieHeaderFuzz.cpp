// Reads arbitrary bytes as a movie file, then loads and plays them through the
// movie control, as a broken or hostile movie would be.
#include "Platform/MovieControl.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::MovieHeader header;
    std::string error;
    Platform::ReadMovieHeader(data, size, header, error);

    Platform::TimelineMovieControl control;
    if (control.LoadMovie(data, size, error)) {
        control.Play();
        for (int i = 0; i < 64 && control.IsPlaying(); ++i)
            control.Advance(1000);
    }
    return 0;
}
