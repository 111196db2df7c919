/*
 * Shows the title with stars that light up as loading goes on, then fades it out over a picture of
 * the next screen. Start loads the folder and calls Begin; a caller that has loaded the folder
 * itself calls Begin alone. Until Begin sets the started flag, Update and Draw leave the scene's
 * objects alone, so the load can run on another thread. Update then either lights stars, while the
 * alpha is 255, or carries the fade on.
 */
#include "Game/Screens/Start/TitleScreen.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "libCore/FontManager.h"

#include <algorithm>
#include <cmath>

namespace Kit {

namespace {

// The version text ends at this x, its baseline a line above this y.
constexpr int VersionRight = 1016;
constexpr int VersionBottom = 766;
// A lit star pulses once as it appears.
constexpr int PulsePeriodMs = 300;
constexpr float PulseScale = 1.08f;
// The fade's step per tick, and the alphas at which the lit stars leave.
constexpr int FadeStep = 3;
constexpr int StarsLeaveFrom = 95;
constexpr int StarsLeaveTo = 99;

// For example, star 3 lit is "ID_STAR_3_ON".
std::wstring StarName(int number, bool lit) {
    return L"ID_STAR_" + std::to_wstring(number) + (lit ? L"_ON" : L"_OFF");
}

} // namespace

TitleScreen::TitleScreen(std::function<double()> progress)
    : Screen(ScreenName), progress(std::move(progress)) {
    zOrder = Order;
}

TitleScreen::~TitleScreen() = default;

// An image of the scene wins over one of the same name among the back images; null when neither
// has it.
ImageObjectRef TitleScreen::FindStar(int number, bool lit) const {
    const std::wstring name = StarName(number, lit);
    auto found = sceneImages.find(name);
    if (found != sceneImages.end())
        return found->second;
    found = backImages.find(name);
    return found != backImages.end() ? found->second : nullptr;
}

void TitleScreen::Start() {
    LoadScreenFolder({});
    Begin();
}

// Stars are counted up to the first gap: with lit images 1, 2 and 4 the count is 2. The started
// flag is set last, because it lets Update and Draw use what is gathered here.
void TitleScreen::Begin() {
    fadingObjects.clear();
    sceneObjects.CollectObjects(fadingObjects);
    for (int n = 1; n <= MaxStars && FindStar(n, true); ++n)
        starCount = n;
    versionFont = GetFontById(L"FONT_SYSTEM8");
    started = true;
}

void TitleScreen::SnapshotScreen(Screen& next, int width, int height) {
    // Draw takes the picture only while this flag is set, so it is cleared first and set again
    // once the new picture is complete and in place.
    snapshotReady = false;
    auto picture = std::make_unique<MemoryImage>();
    picture->Create(width, height);
    picture->GetBits();
    {
        Graphics g(picture.get());
        next.sceneObjects.UpdateAll();
        next.sceneObjects.DrawAll(&g);
    }
    picture->CommitBits();
    snapshot = std::move(picture);
    snapshotReady = true;
}

void TitleScreen::RemovedFromManager(WidgetManager* manager) {
    Screen::RemovedFromManager(manager);
    started = false;
}

void TitleScreen::Update() {
    // The folder is being loaded on the loading thread until Start is done.
    if (!started) {
        MarkDirty();
        return;
    }
    Screen::Update();
    MarkDirty();
    if (fadeAlpha <= 0)
        return;

    if (fadeAlpha < 255) {
        const int alpha = std::max(0, fadeAlpha - FadeStep);
        fadeAlpha = alpha;
        for (const ImageObjectRef& object : fadingObjects)
            object->SetAlpha(alpha);
        // The range is five wide and a step is 3, so the fade cannot jump over it. It may hit it
        // twice, as with 98 and 95, which is why the removal must allow for a star already gone.
        if (alpha >= StarsLeaveFrom && alpha <= StarsLeaveTo)
            for (int n = 1; n <= starCount; ++n)
                if (ImageObjectRef star = FindStar(n, true))
                    sceneObjects.RemoveIfPresent(star.get());
        // This ends the drawing of the title; the snapshot is still drawn after it.
        if (alpha < 1)
            started = false;
        return;
    }

    if (starsLit >= starCount)
        return;
    // With 5 stars and a progress of 0.5, the floor of 2.5 allows 2 lit stars. At most one is
    // added per tick, so a jump in progress still lights them one after another.
    const double p = std::clamp(progress ? progress() : 0.0, 0.0, 1.0);
    if (starsLit >= static_cast<int>(std::floor(p * starCount)))
        return;
    ++starsLit;
    for (int n = 1; n <= starsLit; ++n) {
        // The loop passes over stars lit earlier too; the check keeps them from being added again
        // or pulsing twice.
        if (ImageObjectRef lit = FindStar(n, true); lit && !sceneObjects.Contains(lit)) {
            lit->Update();
            lit->StartPulse(true, PulsePeriodMs, PulseScale, 1);
            lit->Update();
            sceneObjects.Add(lit, lit->GetLayer());
        }
        if (ImageObjectRef unlit = FindStar(n, false))
            sceneObjects.RemoveIfPresent(unlit.get());
    }
}

void TitleScreen::Draw(Graphics* g) {
    // The next screen's picture lies beneath at full strength, so it shows through as the title's
    // alpha falls.
    if (snapshot && snapshotReady)
        g->DrawImage(snapshot.get(), 0, 0);
    const int alpha = fadeAlpha;
    if (alpha <= 0 || !started)
        return;
    Screen::Draw(g);
    Font* font = versionFont;
    if (!font || versionText.empty())
        return;
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, alpha));
    // The text is set flush right: a width of 120 starts it at 896. With a height of 20 and an
    // ascent of 15 the baseline is 766 - 20 + 15 = 761.
    const int x = VersionRight - font->StringWidth(versionText);
    DrawString(*g, versionText, x, VersionBottom - font->GetHeight() + font->GetAscent());
    g->SetColor(ColorWhite);
}

} // namespace Kit
