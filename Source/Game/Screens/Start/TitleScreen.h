#pragma once

#include "Game/Screens/Screen.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Kit {

class Font;
class MemoryImage;

// The title screen: the game's title while the groups "Game" and "MainMenu"
// load, a row of loading stars that light up one per tick as far as the loading
// progress has come, the full version text in the bottom right corner, and at
// the end a fade of the whole title into a picture of the main menu.
//
// The stars are scene objects of the screen's folder named "ID_STAR_<n>_ON"
// (lit) and "ID_STAR_<n>_OFF" (unlit), counted from 1 up to the first number
// without a lit star (at most 50; 10 when there is no star 1).
//
// Threads: Start, SnapshotScreen, StartFadeOut and IsFadedOut run on the
// start-up's loading thread, Update and Draw on the main thread; the screen
// shows nothing of its own until Start is done, and the snapshot only once it
// is complete.
class TitleScreen : public Screen {
public:
    static constexpr const wchar_t* ScreenName = L"TittleScreen"; // spelled so: its folder's name
    static constexpr int Order = 3;                               // beneath the logo screen
    static constexpr int MaxStars = 50;
    static constexpr int DefaultStarCount = 10;

    // `progress`: the loading progress, 0 to 1.
    explicit TitleScreen(std::function<double()> progress = nullptr);
    ~TitleScreen() override;

    // Loads the screen's folder, then Begin.
    void Start();
    // Takes the screen's objects for the fade, counts the stars and starts.
    void Begin();
    // A picture of the screen that follows (its scene objects) to fade into.
    void SnapshotScreen(Screen& next, int width, int height);
    void StartFadeOut() { fadeAlpha = 254; }
    bool IsFadedOut() const { return fadeAlpha < 1; }

    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;

    bool IsStarted() const { return started; }
    int FadeAlpha() const { return fadeAlpha; }
    int StarCount() const { return starCount; }
    int StarsLit() const { return starsLit; }
    // The text in the bottom right corner (the configuration's full version
    // text).
    std::wstring versionText;

private:
    ImageObjectRef FindStar(int number, bool lit) const;

    std::function<double()> progress;
    std::unique_ptr<MemoryImage> snapshot;
    std::atomic<bool> snapshotReady{false};
    std::atomic<bool> started{false};
    std::atomic<int> fadeAlpha{255};
    int starsLit = 0;
    int starCount = DefaultStarCount;
    std::deque<ImageObjectRef> fadingObjects;
    // "FONT_SYSTEM8", looked up at the start: drawing must not wait for the
    // resources' lock (the loading thread holds it while it waits for the
    // display's, which drawing holds).
    Font* versionFont = nullptr;
};

} // namespace Kit
