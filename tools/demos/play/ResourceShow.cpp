/*
 * Shows a resource group loading piece by piece, then lets the user try what came in: animated and
 * still images, fonts, cursors, sounds and a fading song. The constructor opens the group, and
 * each sixth Update advances the load by one step until it ends or fails. Drawing is driven by
 * change: Update compares a list of visible values with the last one and asks for a redraw only
 * when they differ. Mouse input picks a cursor by position and fires a button when press and
 * release hit the same one. A separate display wrapper passes queries through to the real device
 * but swaps in a cursor that turns pictures down.
 */
#include "ResourceShow.h"

#include "Framework/App/AppBase.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Play {
namespace {

using Kit::Color;
using Kit::Rect;

constexpr const char* ManifestPath = "Data/Properties/framework.xml";
constexpr const char* MusicPath = "Data/Music/theme.ogg";
// The key for one song in the music interface; loading, fading, volume queries and the unload in
// the destructor must all use the same number.
constexpr int MusicId = 500;
// Updates between two loading steps, so that the progress can be watched.
constexpr int UpdatesPerStep = 6;
constexpr double FadeSpeed = 0.01; // per update: a second from silence to full

// Cursor numbers and the pictures the game gives them.
const struct {
    // UpdateCursor chooses from these same numbers as literals, so renumbering an entry here means
    // changing it there too.
    int number;
    const char* id;
} CursorPictures[] = {
    {0, "IMAGE_CURSOR_MAIN"},  {1, "IMAGE_CURSOR_HAND"}, {2, "IMAGE_CURSOR_GRAB"},
    {12, "IMAGE_CURSOR_PRES"}, {3, "IMAGE_CURSOR_TEXT"},
};

// Drawn from top to bottom in this order; an id the manager cannot find is skipped and leaves no
// gap.
const struct {
    const char* id;
    const wchar_t* text;
} FontLines[] = {
    {"body", L"body: system font, DejaVu Sans 14"},   {"FONT_TITLE", L"FONT_TITLE: bold, shadow"},
    {"FONT_BODY", L"FONT_BODY: a reference to body"}, {"FONT_SAMPLE", L"FONT_SAMPLE: image font"},
    {"FONT_STRIP", L"FONT_STRIP: 0123456789 ABC"},
};

// The panel is in one of three states: loading (not loaded, error empty), failed (error set, no
// further steps) or loaded. Image, font and music lookups for drawing wait for the third, since
// the group's resources are not complete before it.
class ResourceShow : public Kit::Widget {
public:
    explicit ResourceShow(Kit::AppBase& app)
        : app(app), labelFont(std::make_unique<Kit::SysFont>("DejaVu Sans", 10)) {
        manager = app.resourceManager;
        // After a failure here total stays 0 and the button list stays empty, so ButtonAt finds
        // nothing and Press is not reached. The error text also keeps Update from taking loading
        // steps. Together these keep a null manager from being used later.
        if (!manager || !manager->ParseResourcesFile(ManifestPath)) {
            error = manager ? manager->GetErrorText() : "no resource manager";
            return;
        }
        total = manager->CountGroupResources("Init");
        manager->BeginGroupLoad("Init");
        // The position in this list is the button's number: Press switches on it, so the order
        // here and the cases there must agree.
        buttons = {{L"Click sound", Rect(20, 430, 100, 36)},
                   {L"Music in", Rect(130, 430, 100, 36)},
                   {L"Music out", Rect(240, 430, 100, 36)},
                   {L"Menu group", Rect(350, 430, 110, 36)}};
    }

    ~ResourceShow() override {
        // Cursor pictures and the song are registered only when loading completes, so a panel
        // destroyed earlier has nothing to take back.
        if (!loaded)
            return;
        // The pictures die with the manager; the display must not keep them.
        for (const auto& cursor : CursorPictures)
            app.SetCursorImage(cursor.number, nullptr);
        if (app.musicInterface)
            app.musicInterface->UnloadMusic(MusicId);
    }

    void Update() override {
        Kit::Widget::Update();
        ++ticks;
        if (!loaded && error.empty() && ticks % UpdatesPerStep == 0)
            LoadOneStep();
        // Drawn again only when something visible changed.
        std::vector<int> now = VisibleState();
        // The list has four entries while loading and can grow once loaded; vectors of different
        // length compare unequal, so that change also causes a redraw.
        if (now != shown) {
            shown = std::move(now);
            MarkDirty();
        }
    }

    void Draw(Kit::Graphics* g) override {
        g->SetColor(Color(24, 28, 40));
        g->FillRect(0, 0, width, height);
        g->SetColor(Color(120, 130, 160));
        g->DrawRect(0, 0, width - 1, height - 1);
        DrawProgress(g);
        if (!error.empty()) {
            Label(g, Kit::WidenString(error), 20, 100, Color(255, 120, 100));
            return;
        }
        if (!loaded)
            return;
        DrawImages(g);
        DrawFonts(g);
        DrawButtons(g);
        DrawMusicLevel(g);
        Label(g, L"Cursors: IMAGE_CURSOR_MAIN; over buttons _HAND, pressed _GRAB;", 20, 540);
        Label(g, L"over the fonts _TEXT; over the pictures _PRES.", 20, 556);
    }

    void MouseMove(int x, int y) override {
        Kit::Widget::MouseMove(x, y);
        UpdateCursor(x, y);
    }
    // While a button is held the moves arrive here, and the cursor must still follow the areas
    // under it.
    void MouseDrag(int x, int y) override { UpdateCursor(x, y); }
    void MouseLeave() override {
        Kit::Widget::MouseLeave();
        // Forgetting the press means that a release after the mouse has left does not fire the
        // button.
        pressed = -1;
        app.SetCursor(0);
    }

    void MouseDown(int x, int y, int button, int clickCount) override {
        Kit::Widget::MouseDown(x, y, button, clickCount);
        pressed = ButtonAt(x, y);
        UpdateCursor(x, y);
        MarkDirty();
    }

    void MouseUp(int x, int y, int button, int clickCount) override {
        Kit::Widget::MouseUp(x, y, button, clickCount);
        int released = ButtonAt(x, y);
        // Sliding off a button before letting go cancels it. The test needs the old value of
        // pressed, which is why it is cleared only afterwards, and before UpdateCursor so that the
        // hand replaces the grabbing cursor.
        if (released >= 0 && released == pressed)
            Press(released);
        pressed = -1;
        UpdateCursor(x, y);
        MarkDirty();
    }

private:
    // The time the animated pictures show.
    int AnimationTicks() const { return still ? 0 : ticks; }

    // What the panel shows that changes with time: progress, animation cels and
    // the music's volume in hundredths.
    std::vector<int> VisibleState() {
        // Anything new that Draw shows and that changes by itself should be added to this list, or
        // the panel will keep its old picture.
        std::vector<int> state{done, loaded, menuLoaded, pressed};
        if (!loaded)
            return state;
        for (const char* id : {"IMAGE_SPINNER", "IMAGE_COINS"})
            if (auto image = manager->FindImage(id))
                state.push_back(image->GetAnimCel(AnimationTicks()));
        if (auto* music = dynamic_cast<Kit::BassMusicInterface*>(app.musicInterface)) {
            // Cutting the volume to hundredths ignores smaller changes: 0.504 and 0.509 both give
            // 50 and cause no redraw.
            state.push_back(static_cast<int>(music->GetSongVolume(MusicId) * 100));
            // Packs both flags into one number: 2 for fading in, 1 for fading out, 0 for neither.
            state.push_back(music->IsFadingIn(MusicId) * 2 + music->IsFadingOut(MusicId));
        }
        return state;
    }

    struct Button {
        std::wstring label;
        Rect rect;
    };

    void LoadOneStep() {
        // True means a step was done and more calls are needed. False means either failure or the
        // end of the group, so HasFailed has to be asked before the load is taken as complete.
        if (manager->LoadStep()) {
            ++done;
            return;
        }
        if (manager->HasFailed()) {
            error = manager->GetErrorText();
            return;
        }
        // The group is in; the "noload" image waits for its first request.
        loaded = true;
        done = total;
        // Only plain pointers are handed over, so the application gets no share in the images;
        // they must stay loaded until the destructor sets these entries back to null.
        for (const auto& cursor : CursorPictures)
            app.SetCursorImage(cursor.number, manager->FindImage(cursor.id).get());
        app.customCursorsAfterLoss = true;
        app.EnableCustomCursors(true);
        // A song that fails to load is reported but does not put the panel into its error state;
        // the images and fonts still work.
        if (app.musicInterface && !app.musicInterface->LoadMusic(MusicId, MusicPath))
            std::fprintf(stderr, "Music %s could not be loaded\n", MusicPath);
        std::printf("Group Init loaded: %d resources\n", total);
        std::fflush(stdout);
    }

    void Press(int button) {
        Kit::MusicInterface* music = app.musicInterface;
        switch (button) {
        case 0:
            PlaySound("SOUND_CLICK");
            break;
        case 1:
            if (music)
                music->FadeIn(MusicId, music->IsPlaying(MusicId) ? -1 : 0, FadeSpeed, false);
            break;
        case 2:
            if (music)
                music->FadeOut(MusicId, true, FadeSpeed);
            break;
        default:
            // Asks the manager rather than the menuLoaded flag, which only tells the drawing code
            // what to show. Unlike "Init", this group is loaded in a single call within the click,
            // and its sound is played only if that succeeded.
            if (manager->IsGroupLoaded("Menu")) {
                manager->UnloadGroup("Menu");
                menuLoaded = false;
            } else {
                menuLoaded = manager->LoadGroup("Menu");
                if (menuLoaded)
                    PlaySound("SOUND_DING");
            }
            break;
        }
        std::printf("Pressed %ls\n", buttons[static_cast<size_t>(button)].label.c_str());
        std::fflush(stdout);
    }

    void PlaySound(const char* id) {
        Kit::ResourceManager::SoundRes* sound = manager->GetSoundRes(id);
        // An unknown id, a sound without a music interface or an id of -1 is passed over silently.
        if (sound && sound->music && sound->soundId != -1)
            sound->music->PlayMusic(sound->soundId, 0, true);
    }

    int ButtonAt(int x, int y) const {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].rect.ContainsPoint(x, y))
                return static_cast<int>(i);
        return -1;
    }

    // Each part of the panel shows one of the five cursor pictures.
    void UpdateCursor(int x, int y) {
        // Buttons are tested first, then bands across the whole width: y from 272 to 419 is fonts,
        // 70 to 267 is pictures. The rest, such as y = 270 between the bands, keeps cursor 0. At
        // (150, 440) the second button is hit, giving 1, or 2 while a button is held.
        int number = 0;
        if (ButtonAt(x, y) >= 0)
            number = pressed >= 0 ? 2 : 1;
        else if (y >= 272 && y < 420)
            number = 3;
        else if (y >= 70 && y < 268)
            number = 12;
        if (number != app.GetCursor())
            app.SetCursor(number);
    }

    // Here y is the top of the text; the ascent is added because DrawString takes the baseline.
    // The font and colour stay set on the graphics object, so callers set their own again before
    // drawing more.
    void Label(Kit::Graphics* g, const std::wstring& text, int x, int y,
               const Color& color = Color(210, 215, 230)) {
        g->SetFont(labelFont.get());
        g->SetColor(color);
        Kit::DrawString(*g, text, x, y + labelFont->GetAscent());
    }

    void DrawProgress(Kit::Graphics* g) {
        // The title font comes from the manifest, so the panel's own label font stands in until
        // the group is loaded, or if the font is not found.
        Kit::Font* title = loaded ? manager->FindFont("FONT_TITLE") : nullptr;
        if (title) {
            g->SetFont(title);
            g->SetColor(Color(255, 230, 150));
            Kit::DrawString(*g, L"Resource group \"Init\"", 20, 10 + title->GetAscent());
        } else {
            Label(g, L"Resource group \"Init\"", 20, 14);
        }
        Rect bar(20, 44, width - 40, 18);
        g->SetColor(Color(60, 64, 80));
        g->FillRectFromRect(bar);
        // Multiplying before dividing keeps the integer result useful: with a bar 464 wide and 3
        // of 40 done it is 1392 / 40 = 34, whereas 3 / 40 alone would be 0. An empty group would
        // divide by zero, hence the test.
        int filled = total > 0 ? bar.width * done / total : 0;
        g->SetColor(loaded ? Color(90, 200, 110) : Color(90, 150, 240));
        g->FillRect(bar.x, bar.y, filled, bar.height);
        Label(g,
              Kit::WidenString(Kit::FormatString("%s %d of %d", loaded ? "Loaded" : "Loading", done, total)),
              bar.x + 6, bar.y + 3, Color(255, 255, 255));
    }

    void DrawImages(Kit::Graphics* g) {
        if (auto spinner = manager->FindImage("IMAGE_SPINNER"))
            g->DrawImageCel(spinner.get(), 20, 84, spinner->GetAnimCel(AnimationTicks()));
        if (auto coins = manager->FindImage("IMAGE_COINS"))
            g->DrawImageCel(coins.get(), 84, 92, coins->GetAnimCel(AnimationTicks()));
        if (auto glow = manager->FindImage("IMAGE_GLOW"))
            g->DrawImage(glow.get(), 130, 76);
        int x = 210;
        for (const auto& cursor : CursorPictures) {
            if (auto picture = manager->FindImage(cursor.id))
                g->DrawImage(picture.get(), x, 92);
            // Advances even when a picture is absent, so the others keep their places at 210, 258,
            // 306, 354 and 402.
            x += 48;
        }
        Label(g, L"animated   alpha grid   alpha image   the five cursors", 20, 146);
        // Loaded on its first request, then found like the others.
        if (auto backdrop = manager->GetImageShared("IMAGE_BACKDROP"))
            g->DrawImageStretched(backdrop.get(), 20, 166, 160, 100);
        Label(g, L"\"noload\": read on first use", 190, 170);
        if (menuLoaded) {
            if (auto panel = manager->FindImage("IMAGE_MENU_PANEL"))
                g->DrawImageStretched(panel.get(), 190, 190, 120, 75);
            if (auto star = manager->FindImage("IMAGE_MENU_STAR"))
                g->DrawImage(star.get(), 330, 208);
            Label(g, L"group Menu", 380, 220);
        }
    }

    void DrawFonts(Kit::Graphics* g) {
        int y = 276;
        for (const auto& line : FontLines) {
            Kit::Font* font = manager->FindFont(line.id);
            if (!font)
                continue;
            g->SetFont(font);
            g->SetColor(Color(240, 240, 240));
            Kit::DrawString(*g, line.text, 20, y + font->GetAscent());
            // Small fonts get a row of at least 22 pixels: a height of 12 counts as 16 plus 6,
            // while a height of 24 gives 30.
            y += std::max(font->GetHeight(), 16) + 6;
        }
    }

    void DrawButtons(Kit::Graphics* g) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Button& button = buttons[i];
            bool down = static_cast<int>(i) == pressed;
            g->SetColor(down ? Color(60, 90, 150) : Color(80, 120, 200));
            g->FillRectFromRect(button.rect);
            g->SetColor(Color(200, 215, 255));
            g->DrawRect(button.rect.x, button.rect.y, button.rect.width - 1, button.rect.height - 1);
            // Half of the space left over goes before the text: a label 60 wide on a button 100
            // wide starts 20 pixels in.
            int textWidth = labelFont->StringWidth(button.label);
            Label(g, button.label, button.rect.x + (button.rect.width - textWidth) / 2, button.rect.y + 11,
                  Color(255, 255, 255));
        }
        Label(g, menuLoaded ? L"Menu group loaded" : L"Menu group not loaded", 350, 472);
    }

    void DrawMusicLevel(Kit::Graphics* g) {
        // The cast gives null both without a music interface and with one of another kind; then
        // the bar is empty and the text says there is no audio.
        auto* music = dynamic_cast<Kit::BassMusicInterface*>(app.musicInterface);
        double level = music ? music->GetSongVolume(MusicId) : 0.0;
        Rect bar(20, 500, 300, 14);
        g->SetColor(Color(60, 64, 80));
        g->FillRectFromRect(bar);
        g->SetColor(Color(240, 180, 80));
        g->FillRect(bar.x, bar.y, static_cast<int>(bar.width * std::clamp(level, 0.0, 1.0)), bar.height);
        const char* fade = music && music->IsFadingIn(MusicId)    ? ", fading in"
                           : music && music->IsFadingOut(MusicId) ? ", fading out"
                                                                  : "";
        std::string text =
            music ? Kit::FormatString("music %.2f%s", level, fade) : std::string("silent: no audio");
        Label(g, Kit::WidenString(text), 330, 500);
    }

    // Must outlive the panel, whose destructor still calls it. PlayApp meets this because its
    // widget list is a member of the derived class and goes before the AppBase part.
    Kit::AppBase& app;
    Kit::ResourceManager* manager = nullptr;
    std::unique_ptr<Kit::Font> labelFont;
    std::vector<Button> buttons;
    // Starts empty, so the first Update always finds a difference and asks for a redraw.
    std::vector<int> shown;
    std::string error;
    int total = 0;
    int done = 0;
    int ticks = 0;
    // KIT_PLAY_STILL=1 holds the animated pictures at their first cel: a screen on
    // which nothing changes, for measuring the idle loop.
    const bool still = [] {
        const char* value = std::getenv("KIT_PLAY_STILL");
        return value && *value && *value != '0';
    }();
    // Index of the button held down, or -1 for none.
    int pressed = -1;
    bool loaded = false;
    bool menuLoaded = false;
};

// A cursor that forwards system shapes and refuses pictures.
class ShapesOnlyCursor : public Platform::MouseCursor {
public:
    explicit ShapesOnlyCursor(Platform::MouseCursor& real) : real(real) {}
    void ShowSystem(Platform::SystemCursor shape) override { real.ShowSystem(shape); }
    // False reports that the picture was not taken, which is what leaves the custom cursor to be
    // drawn into the frames.
    bool ShowPicture(const uint32_t*, int, int, int, int) override { return false; }

private:
    Platform::MouseCursor& real;
};

class SoftwareCursorDevice : public Platform::DisplayDevice {
public:
    // The parameter has been moved from by the time the cursor is set up, so this->device is
    // needed to reach the member.
    explicit SoftwareCursorDevice(std::unique_ptr<Platform::DisplayDevice> device)
        : device(std::move(device)), cursor(this->device->Cursor()) {}
    std::vector<Platform::DisplayMode> GetModes() override { return device->GetModes(); }
    Platform::PixelFormat GetDesktopFormat() override { return device->GetDesktopFormat(); }
    bool GetDesktopSize(int& w, int& h) override { return device->GetDesktopSize(w, h); }
    bool GetRefreshRate(int& hz) override { return device->GetRefreshRate(hz); }
    Platform::MouseCursor& Cursor() override { return cursor; }

private:
    // Must stay declared before the cursor, which holds a reference into it: members are
    // initialised in this order and destroyed in reverse.
    std::unique_ptr<Platform::DisplayDevice> device;
    ShapesOnlyCursor cursor;
};

} // namespace

std::unique_ptr<Kit::Widget> MakeResourceShow(Kit::AppBase& app) {
    return std::make_unique<ResourceShow>(app);
}

std::unique_ptr<Platform::DisplayDevice> WithSoftwareCursor(std::unique_ptr<Platform::DisplayDevice> device) {
    // The wrapper asks the device for its cursor at once, so a missing device is passed back as
    // null instead of being wrapped.
    if (!device)
        return nullptr;
    return std::make_unique<SoftwareCursorDevice>(std::move(device));
}

} // namespace Play
