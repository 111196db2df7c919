#pragma once
#include "Platform/MovieControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rlottie {
class Animation;
}

// Movies are Lottie animations (JSON vector animations) drawn by rlottie.
namespace Platform {

// A command placed on a movie's timeline: a marker whose name is the command,
// with its arguments after the first ':' ("SOUND_PLAY:MUSIC_INTRO").
struct MovieMarker {
    std::string name;
    int frame = 0;
};

// One loaded Lottie animation.
class LottieMovie {
public:
    // Larger movie files are refused before they are parsed.
    static constexpr size_t LargestFile = 4u << 20;
    // Limits of what a movie may declare.
    static constexpr int LargestSide = 4096;
    static constexpr int MostFrames = 100000;
    // A frame lasts at most a second: slower, one frame of a movie would hold the
    // screen for minutes or centuries (a rate of 1e-9).
    static constexpr double SlowestFrameRate = 1.0;
    static constexpr double FastestFrameRate = 120.0;

    // Null, with the reason in error, for anything that is not a Lottie animation
    // within the limits above and those of the movie check (LottieCheck.h).
    // Picture files the movie names are read from pictureFolder; empty: such a
    // movie is refused.
    static std::unique_ptr<LottieMovie> Load(const uint8_t* data, size_t size, std::string& error,
                                             const std::string& pictureFolder = std::string());
    ~LottieMovie();
    LottieMovie(const LottieMovie&) = delete;
    LottieMovie& operator=(const LottieMovie&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    double FrameRate() const { return frameRate; }
    int FrameCount() const { return frameCount; }
    // In frame order.
    const std::vector<MovieMarker>& Markers() const { return markers; }

    // Draws a frame into width x height pixels (0xAARRGGBB, straight alpha),
    // scaled to fit and centred; the pixels are cleared first. Returns the boxes
    // of the layers named "text:<id>" shown in that frame, in the picture's
    // coordinates.
    std::vector<MovieTextPlace> Render(int frame, uint32_t* pixels, int width, int height);

private:
    LottieMovie() = default;

    std::unique_ptr<rlottie::Animation> animation;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int frameCount = 0;
    std::vector<MovieMarker> markers;
};

// The movie control for Lottie movies. Time moves with Advance; each marker
// passed reports its command (name and arguments split at the first ':'), and
// the end of the last frame reports "FINISH_STATUS" "TRUE" unless a marker did.
// The variable "play_state" steers the movie as a movie's own script would: "0"
// pauses it, "2" resumes it, "1" stops it: the movie finishes at once (reporting
// its finish) and answers by setting "play_state" back to "0".
class LottieMovieControl : public MovieControl {
public:
    LottieMovieControl();
    ~LottieMovieControl() override;

    void SetEvents(MovieEvents* newEvents) override { events = newEvents; }
    bool LoadMovie(const uint8_t* data, size_t size, std::string& error) override;
    void SetMovieFolder(const std::string& folder) override { movieFolder = folder; }
    bool HasMovie() const override { return movie != nullptr; }
    const MovieHeader& Header() const override { return header; }
    void Play() override;
    void StopPlay() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    void Rewind() override;
    int CurrentFrame() const override { return frame; }
    void Advance(uint32_t milliseconds) override;
    void SetRect(int, int, int, int) override {}
    void MouseMessage(uint32_t, uint32_t, int32_t) override {}
    MovieCursor Cursor() const override { return MovieCursor::None; }
    void SetVariable(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetVariable(const std::wstring& name) const override;
    bool RenderFrame(uint32_t* pixels, int width, int height,
                     std::vector<MovieTextPlace>& textPlaces) override;
    // Drawn on a thread of its own, which a frame that never ends keeps while
    // the caller goes on. rlottie cannot be stopped within a frame, so that one
    // such thread at most runs: no frame of any movie begins while it does.
    FrameState DrawFrame(uint32_t* pixels, int width, int height, uint32_t waitMilliseconds,
                         std::vector<MovieTextPlace>& textPlaces) override;

    // Draws a frame (frame number, pixels, width, height) in place of the movie,
    // for tests: a frame as slow as they need, on the clock of their choice.
    using FrameDrawer = std::function<std::vector<MovieTextPlace>(int, uint32_t*, int, int)>;
    void SetFrameDrawer(FrameDrawer drawer) { frameDrawer = std::move(drawer); }
    void SetFrameFinisher(FrameFinisher newFinisher) override { finisher = std::move(newFinisher); }

    // The movie was paused by "play_state" "0".
    bool IsPausedByMovieState() const { return pausedByState; }

private:
    void FireMarkersUpTo(int lastFrame);
    void Report(const std::string& marker);
    void Finish();

    struct FrameJob;

    MovieEvents* events = nullptr;
    FrameDrawer frameDrawer;
    FrameFinisher finisher;
    std::string movieFolder;
    // Shared with the frame being drawn, which may outlast the control.
    std::shared_ptr<LottieMovie> movie;
    std::shared_ptr<FrameJob> job;
    // The buffer of the last frame taken, for the next frame to be drawn into.
    std::vector<uint32_t> spareFrame;
    MovieHeader header;
    bool playing = false;
    bool ended = false;
    bool pausedByState = false;
    bool finishReported = false;
    uint64_t elapsed = 0; // milliseconds played
    int frame = 0;
    size_t nextMarker = 0;
    std::map<std::wstring, std::wstring> variables;
};

std::unique_ptr<MovieControl> CreateLottieMovieControl();

// A movie's frame is still being drawn on its thread (LottieMovieControl::DrawFrame).
bool LottieFrameBeingDrawn();

// Ends the process with code. While a movie's frame is still being drawn, which
// may never end, the process ends without its static teardown: rlottie's would
// wait for the frame's work, or free what it draws with under it. The standard
// streams are flushed first.
[[noreturn]] void EndProcess(int code);

} // namespace Platform
