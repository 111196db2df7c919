#pragma once
#include "Framework/Util/Rect.h"
#include "Platform/MovieControl.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kit {

class Font;
class Graphics;
class MemoryImage;

// What a movie's sound commands do.
class MovieSounds {
public:
    virtual ~MovieSounds() = default;
    // Plays the alias, restarting it when it plays already.
    virtual void Play(const std::wstring& alias) = 0;
    virtual void Stop(const std::wstring& alias) = 0;
    virtual void FadeOut(const std::wstring& alias) = 0;
};

// Decides from the cost of a movie's first frames whether it can be shown: a
// movie that draws a frame in several times its frame time would hold the game
// up, and is skipped. (A frame still being drawn past the budget skips the
// movie at once: FlashPlayer.) The margin is wide (ten frame times, twice in the first
// three frames), so that a busy machine or a sanitizer build does not lose a
// movie, but never wider than LongestBudget: the movie's frame rate is the
// file's to choose, the time the game may be held is not. The cost is measured
// by the caller: the rule never reads a clock.
class MovieFrameCost {
public:
    static constexpr int TimedFrames = 3;
    static constexpr int SlowFramesToSkip = 2;
    static constexpr uint32_t SlowFactor = 10;
    // Milliseconds; ten frame times at 25 frames a second.
    static constexpr uint32_t LongestBudget = 400;

    // The movie's frame time in milliseconds (at least 1).
    explicit MovieFrameCost(uint32_t frameMilliseconds);
    // Notes the cost of one frame drawn; true once the movie is too slow to show.
    bool Note(uint32_t costMilliseconds);
    bool TooSlow() const { return slow >= SlowFramesToSkip; }
    uint32_t Budget() const { return budget; }

private:
    uint32_t budget;
    int timed = 0;
    int slow = 0;
};

// Shows one movie (a Lottie animation, ".json") over the game: reads the movie
// file whole through the archive layer, hands it to the platform's movie
// control, draws its frames scaled into the movie's area of the screen and the
// texts of its text file at the places its text layers give, and carries out
// the movie's commands (finish, sounds, quit). The movie talks back through the
// variables "play_state", "soundvol" and "musicvol" and those its text file sets.
class FlashPlayer : private Platform::MovieEvents {
public:
    // The font the movie's texts are drawn with.
    static constexpr const wchar_t* TextFont = L"FONT_CREAMPUF18";
    // Movie files are read whole: larger ones count as missing.
    static constexpr size_t LargestMovieFile = 4u << 20;

    // Reads the movie (HasMovieFile tells whether it could). Null control: the
    // platform's Lottie control; null sounds: the commands play nothing.
    FlashPlayer(const std::wstring& moviePath, const std::wstring& textsFile,
                std::unique_ptr<Platform::MovieControl> control = nullptr, MovieSounds* sounds = nullptr);
    ~FlashPlayer() override;
    FlashPlayer(const FlashPlayer&) = delete;
    FlashPlayer& operator=(const FlashPlayer&) = delete;

    // Reads the whole movie file, replacing the bytes held; false when it is
    // missing, empty or too large.
    bool LoadMovieFile(const std::wstring& path);
    bool HasMovieFile() const { return movieFileRead; }

    // The area of the screen the movie is drawn in, scaled to fit.
    void CreateWindow(const Rect& area);
    bool HasWindow() const { return windowOpen; }
    // Hands the movie to the control; true when it took it.
    bool Play();
    // The text file's pairs as variables (with a window, while playing).
    void SetFlashTexts();
    // The texts, then "soundvol" and "musicvol" from volumes 0 to 1 (while playing).
    void SetVolumes(double sfxVolume, double musicVolume);
    void SetPlayState(int state);
    int GetPlayState() const;

    // Moves the movie's time on while it plays.
    void Advance(uint32_t milliseconds);
    // The current frame in the movie's area, then its texts.
    void Draw(Graphics* g);
    // Frees the movie; the destructor closes too.
    void Close();

    bool IsPlaying() const { return playing; }
    bool IsLoaded() const { return loaded; }
    bool IsFinished() const { return finished; }
    bool IsAborted() const { return aborted; }
    // The movie drew its first frames too slowly and was given up: it counts as
    // finished, without its finish command.
    bool IsSkipped() const { return skipped; }
    // The finish command was posted when the movie finished.
    bool PostedFinishCommand() const { return postedFinish; }
    Platform::MovieControl& Control() { return *control; }

    // Posted when the movie finishes; empty posts nothing.
    std::wstring finishCommand;
    // Where commands are posted (the command registry by default).
    std::function<void(const std::wstring&)> post;
    // The application's milliseconds, read around each frame drawn to time it
    // (see MovieFrameCost); unset: the frames are not timed, and each is drawn
    // at once.
    std::function<uint32_t()> drawClock;

    // "soundvol" and "musicvol" text: volume x 100 truncated toward zero.
    static std::wstring VolumeText(double volume);
    // The pairs of a movie's text file (FlashText with Text id/value); empty
    // when it is missing or malformed.
    static std::vector<std::pair<std::wstring, std::wstring>> ReadTexts(const std::wstring& path);

private:
    void OnMovieInvalidate(const int* rect) override;
    void OnMovieCommand(const std::wstring& command, const std::wstring& arguments) override;
    std::string MovieFolder() const;
    void RenderFrame();
    void TimeFrame(uint32_t costMilliseconds);
    // Gives the frame taken its copy in the display's format, made where it was drawn.
    void AdoptFrameCopy();
    std::unique_ptr<MemoryImage> TakeBlankFrame();
    // neverBegun: the frame waited for the drawing thread, held by an earlier movie's.
    void Skip(uint32_t costMilliseconds, bool neverBegun = false);

    std::unique_ptr<Platform::MovieControl> control;
    MovieSounds* sounds;
    std::wstring moviePath;
    std::wstring textsFile;
    std::vector<uint8_t> movieData;
    bool movieFileRead = false;
    bool windowOpen = false;
    bool playing = false;
    bool loaded = false;
    bool finished = false;
    bool aborted = false;
    bool postedFinish = false;
    bool skipped = false;
    std::unique_ptr<MovieFrameCost> frameCost;
    Rect area;
    std::unique_ptr<MemoryImage> frameImage;
    std::future<std::unique_ptr<MemoryImage>> blankFrame;
    // frameImage holds a frame of the movie (or a blank one the control asked for).
    bool frameTaken = false;
    // The last frame's copy in the display's format, made on the thread that drew
    // it (a frame as big as the screen would take its first copy's pages a
    // frame's time on this one). Shared with that thread, which may outlast the player.
    struct FrameCopy;
    std::shared_ptr<FrameCopy> frameCopy;
    bool frameStale = true;
    // A frame is being drawn, begun at drawStart on drawClock.
    bool drawing = false;
    uint32_t drawStart = 0;
    std::vector<Platform::MovieTextPlace> textPlaces;
    Font* textFont = nullptr;
};

} // namespace Kit
