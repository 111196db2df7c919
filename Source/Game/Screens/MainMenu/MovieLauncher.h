#pragma once

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/Rect.h"
#include "Game/Screens/Screen.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class MovieControl;
}

namespace Kit {

class CSoundManager;
class FlashPlayer;
class MovieSounds;
class PlayerManager;

// What the movie screen needs of the application.
struct MovieHost {
    // The movies' sound list, their music and their sound commands; null: silent.
    CSoundManager* sounds = nullptr;
    // The game's window is the active one; unset: always.
    std::function<bool()> isActive;
    // Sound-effect and music volumes, 0 to 1, for the movie's "soundvol" and "musicvol".
    std::function<double()> sfxVolume;
    std::function<double()> musicVolume;
    // A movie's quit command: the game closes.
    std::function<void()> quit;
    // The keyboard focus goes back to the game's window after a stop.
    std::function<void()> focusGame;
    // Where the movie is drawn: the design screen, or 800 x 600 in that mode.
    Rect area{0, 0, 1024, 768};
    // Wall-clock milliseconds to time a movie's first frames with: a movie too slow
    // to draw is skipped (FlashPlayer::drawClock). Unset: frames are not timed.
    std::function<uint32_t()> drawClock;
    // The movie control each movie gets; unset: the platform's Lottie control.
    std::function<std::unique_ptr<Platform::MovieControl>()> makeControl;
};

// The movie screen between two others ("load_screen(MovieLauncher,group,movie,
// next,...)"): looks the movie up in the movie definitions, plays it over the
// starry background with its music, records it as opened by the current player
// (unless asked for as "MovieLauncherX") and, when it finishes, loads the screen
// after it with its arguments ("MainMenu" when none is named). A next screen
// "MovieLauncher" plays the following movie of the chain in place.
class MovieLauncher : public Screen {
public:
    static constexpr const char* DefinitionsPath = "Data/Resources/Movies/MoviesDefinition.xml";
    static constexpr const char* SoundListPath = "Data/Resources/Audio/Movies.xml";

    // One movie of the definitions: its file, its text file and its music alias.
    struct Definition {
        std::wstring swf;
        std::wstring xml;
        std::wstring music;
    };
    // Group -> movie -> definition, names lower-cased.
    using Definitions = std::map<std::wstring, std::map<std::wstring, Definition>>;

    MovieLauncher(PlayerManager& players, bool recordOpened, MovieHost host = MovieHost());
    ~MovieLauncher() override;

    // Reads the definitions, replacing those held; false when the file is
    // missing or has no "Movies".
    bool LoadMovieDefinitions(const std::string& path);
    const Definitions& GetDefinitions() const { return definitions; }

    // In the place of a screen folder: the movies' sound list, then Start.
    void LoadResources();
    // The movie's start from the screen's arguments.
    void Start();
    // Puts the movie into the player (when the screen is activated).
    void PlayMovie();
    // Asks the movie to stop (Escape, the close button).
    void StopMovie();

    const std::wstring& NextArguments() const { return nextArguments; }
    bool RecordsOpened() const { return recordOpened; }
    FlashPlayer* GetPlayer() const { return player.get(); }

    void Activate(WidgetManager* manager) override;
    void Deactivate() override;
    void Update() override;
    void Draw(Graphics* g) override;

private:
    // The starry background's copy in the display's format is made on a thread of
    // its own as the movie loads, and installed for its first draw: as big as the
    // screen, its pages written for the first time would hold that frame up.
    void PrepareStars();
    MemoryImage* StarsReadyToDraw();

    PlayerManager& players;
    bool recordOpened;
    MovieHost host;
    std::unique_ptr<MovieSounds> movieSounds;
    Definitions definitions;
    std::shared_ptr<FlashPlayer> player;
    bool wasActive = true;
    bool waitingForLoad = true;
    bool finished = false;
    bool stopping = false;
    std::wstring nextScreen;
    std::wstring nextArguments;
    std::vector<std::wstring> chain;
    MemoryImage* stars = nullptr; // the game's for its whole run
    std::future<MemoryImage::PreparedNativeCopy> starsCopy;
};

} // namespace Kit
