#pragma once
#include "Framework/Util/Rect.h"
#include "Platform/MovieControl.h"

#include <functional>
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
    // The finish command was posted when the movie finished.
    bool PostedFinishCommand() const { return postedFinish; }
    Platform::MovieControl& Control() { return *control; }

    // Posted when the movie finishes; empty posts nothing.
    std::wstring finishCommand;
    // Where commands are posted (the command registry by default).
    std::function<void(const std::wstring&)> post;

    // "soundvol" and "musicvol" text: volume x 100 truncated toward zero.
    static std::wstring VolumeText(double volume);
    // The pairs of a movie's text file (FlashText with Text id/value); empty
    // when it is missing or malformed.
    static std::vector<std::pair<std::wstring, std::wstring>> ReadTexts(const std::wstring& path);

private:
    void OnMovieInvalidate(const int* rect) override;
    void OnMovieCommand(const std::wstring& command, const std::wstring& arguments) override;
    void RenderFrame();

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
    Rect area;
    std::unique_ptr<MemoryImage> frameImage;
    bool frameStale = true;
    std::vector<Platform::MovieTextPlace> textPlaces;
};

} // namespace Kit
