/*
 * Covers the change between two screens with a still picture, an animation and a label, moving on
 * by one step per Update. Start or StartWithStars resets the phase and sets the snapshot;
 * StepPhase waits, lets the animation fade in and, once a finish is asked for and the fade-out is
 * done, starts an out-transition that takes over the snapshot. Finish only leaves a request under
 * requestLock, which Update picks up. Update ends with PublishIdle, so IsIdle reads a stored
 * answer and touches neither animation nor transition.
 */
#include "Game/Scene/Transitions/LoadingAnimation.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/TransitionHost.h"
#include "libCore/FontManager.h"
#include "libCore/ShellServices.h"
#include "libCore/TextureManager.h"

#include <algorithm>

namespace Kit {

namespace {

constexpr int NoCursor = 11;
constexpr int LabelPeriodTicks = 50;

// The out-transition of a kind; a negative kind draws one at random, 20 % each.
std::unique_ptr<Transitions> MakeOutTransition(int kind, TransitionHost& host, TransitionCallback* callback,
                                               std::unique_ptr<MemoryImage> picture) {
    if (kind < 0) {
        // Fifths of 0 to 99: a draw of 45, for example, misses the first two bounds, falls under
        // 60 and gives the screen fade.
        const uint32_t r = host.NextRandom() % 100;
        kind = r < 20   ? OutTransition::Twist
               : r < 40 ? OutTransition::Pixelate
               : r < 60 ? OutTransition::ScreenFade
               : r < 80 ? OutTransition::PageSkew
                        : OutTransition::PageFlip;
    }
    switch (kind) {
    case OutTransition::Twist:
        return std::make_unique<TransitionTwist>(host, callback, std::move(picture));
    case OutTransition::Pixelate:
        return std::make_unique<TransitionPixelate>(host, callback, std::move(picture));
    case OutTransition::PageSkew:
        return std::make_unique<TransitionPageSkew>(host, callback, std::move(picture));
    case OutTransition::PageFlip:
        return std::make_unique<TransitionPageFlip>(host, callback, std::move(picture));
    default:
        return std::make_unique<TransitionScreenFade>(host, callback, std::move(picture));
    }
}

} // namespace

LoadingAnimation::LoadingAnimation(TransitionHost& host) : Transitions(host) {
    active = false;
    loadingText = Texts().GetTextByNarrowId("ID_TEXT__LOADING");
    labelText = loadingText + L" ";
}

LoadingAnimation::~LoadingAnimation() = default;

bool LoadingAnimation::Load(const std::string& path) {
    animation = std::make_unique<ImageObjectContainer>();
    if (!animation->LoadFromFile(path))
        return false; // never shows anything
    animation->StartAll();
    animation->SetCurrentAlpha(0);
    font = GetFontById(L"FONT_CREAMPUF18");
    const ImageObject& first = *animation->GetChildren().front();
    textRect = Rect(first.GetX(), first.GetY(), first.GetWidth(), first.GetHeight());
    loaded = true;
    return true;
}

std::vector<SharedImageRef> LoadingAnimation::Pictures() const {
    std::vector<SharedImageRef> pictures;
    if (!animation)
        return pictures;
    for (const ImageObjectRef& piece : animation->GetChildren())
        for (const ImageObject::ImageConfigRef& config : piece->GetAnimations())
            if (config && config->image &&
                std::find(pictures.begin(), pictures.end(), config->image) == pictures.end())
                pictures.push_back(config->image);
    return pictures;
}

// Dropping the old snapshot matters as much as the flags: CaptureScreen keeps a picture that is
// already there, so a leftover one would stand in for the present screen. A pending finish request
// is left alone.
void LoadingAnimation::BeginPhase() {
    fadedIn = finishArmed = transitionRunning = false;
    waitTicks = 0;
    transition.reset();
    snapshot.reset();
}

void LoadingAnimation::Start(int /*unused*/, int kind, bool hide) {
    if (!loaded)
        return;
    hideAnimation = hide;
    forcedTransition = kind;
    BeginPhase();
    // The still picture is the screen as it was, without the mouse cursor.
    const int cursor = host->GetCursor();
    host->SetCursor(NoCursor);
    CaptureScreen();
    host->SetCursor(cursor);
    labelCycle = finishing = animating = false;
    animation->SetCurrentAlpha(0);
    animation->StartFadeIn();
    animation->StartAll();
    animating = true;
    PublishIdle();
}

void LoadingAnimation::StartWithStars() {
    if (!loaded)
        return;
    BeginPhase();
    // The copy keeps the image's own size and Draw stretches it to the window. If the image is not
    // found, snapshot stays null and StartOutTransition later ends the phase without a transition.
    if (Image* stars = TextureManager::Instance().FindImage(L"ID_IMAGE_BACK_STARS"))
        snapshot = CopyPicture(stars, stars->GetWidth(), stars->GetHeight());
    labelCycle = finishing = animating = false;
    animation->SetCurrentAlpha(0);
    animation->StartFadeIn();
    animation->StartAll();
    animating = true;
    PublishIdle();
}

void LoadingAnimation::Finish() {
    if (!loaded)
        return; // nothing to wait for
    // Clearing idle in the same locked step keeps a caller that polls IsIdle right after Finish
    // from reading the answer of an earlier tick.
    std::lock_guard<std::mutex> guard(requestLock);
    finishRequested = true;
    idle = false;
}

bool LoadingAnimation::IsIdle() const {
    std::lock_guard<std::mutex> guard(requestLock);
    return idle;
}

void LoadingAnimation::ApplyFinish() {
    fadedIn = finishArmed = false;
    // Any value from WaitTicks (35) up makes StepPhase skip the wait, so a finish asked for during
    // it takes effect in this same Update.
    waitTicks = 100; // no more waiting
    labelCycle = false;
    finishing = true;
    animation->PauseAnimation();
    animation->StartFadeOut();
    // Set before a transition exists: once the fade-out reaches alpha 0, this flag alone keeps
    // ComputeIdle false until StartOutTransition has made the transition.
    transitionRunning = true;
}

void LoadingAnimation::Reset() {
    {
        // The inner block releases the lock before PublishIdle takes the same mutex, which one
        // thread cannot lock twice.
        std::lock_guard<std::mutex> guard(requestLock);
        finishRequested = false;
    }
    fadedIn = finishArmed = transitionRunning = false;
    waitTicks = 0;
    transition.reset();
    snapshot.reset();
    animating = labelCycle = finishing = false;
    if (animation)
        animation->SetCurrentAlpha(0);
    PublishIdle();
}

void LoadingAnimation::RemovedFromManager(WidgetManager* manager) {
    Transitions::RemovedFromManager(manager);
    Reset();
}

bool LoadingAnimation::ComputeIdle() const {
    if (!loaded)
        return true;
    return animation->GetAlpha() == 0 && !transition && !transitionRunning;
}

void LoadingAnimation::PublishIdle() {
    std::lock_guard<std::mutex> guard(requestLock);
    // A request that arrived after Update took the last one holds idle at false here, until the
    // next Update has applied it.
    idle = !finishRequested && ComputeIdle();
}

// Called from inside transition->Update(), so the transition must not be destroyed here; clearing
// the flag lets the next Update drop it.
void LoadingAnimation::TransitionFinished(Transitions* /*transition*/) {
    transitionRunning = false;
}

void LoadingAnimation::Update() {
    bool finishNow = false;
    {
        std::lock_guard<std::mutex> guard(requestLock);
        // Takes and clears the request in one locked step and acts on it outside the lock; a
        // Finish arriving meanwhile counts for the next Update.
        std::swap(finishNow, finishRequested);
    }
    if (finishNow && loaded)
        ApplyFinish();

    // The out-transition runs until it reports its end; the tick after, it goes
    // together with the still picture. Each of its steps is drawn, and what it
    // uncovers when it goes, even over a screen that marks nothing of its own (a
    // day paused under its intro).
    if (transitionRunning) {
        if (transition) {
            transition->Update();
            MarkDirty();
        }
    } else if (transition) {
        transition.reset();
        snapshot.reset();
        MarkDirty();
    }

    if (loaded && animating)
        StepPhase();
    PublishIdle();
}

void LoadingAnimation::StepPhase() {
    Transitions::Update();
    if (waitTicks < WaitTicks) {
        ++waitTicks; // nothing moves at first
        return;
    }
    bool out = false;
    // The first step that sees alpha 0 copies false into out and then arms; the second copies
    // true. Reading finishArmed before setting it is what makes the one-tick gap.
    if (finishing && animation->GetAlpha() == 0) {
        // The out-transition starts one tick after the fade-out completes.
        out = finishArmed;
        finishArmed = true;
    } else if (finishArmed) {
        out = true;
    } else if (labelCycle) {
        if (updateCount % LabelPeriodTicks == 0)
            labelText = loadingText;
    } else if (animation->GetAlpha() == 255 && !fadedIn) {
        fadedIn = true;
    } else if (fadedIn) {
        labelCycle = true;
        fadedIn = false;
    }
    if (out && !StartOutTransition())
        return;
    animation->Update();
    MarkDirty();
}

bool LoadingAnimation::StartOutTransition() {
    finishArmed = false;
    animating = false;
    // With nothing to take away the phase ends here. Clearing transitionRunning lets ComputeIdle
    // turn true; left set, it would keep a caller polling IsIdle for good.
    if (!snapshot) {
        transitionRunning = false;
        return false;
    }
    // The still picture is handed over: the transition neither copies it nor makes
    // again the copy in the display's format that the loading phase's draws made.
    transition = MakeOutTransition(forcedTransition, *host, this, std::move(snapshot));
    Sounds().PlaySound(L"SOUND_TRANSITION");
    return true;
}

void LoadingAnimation::Draw(Graphics* g) {
    if (transition) {
        transition->Draw(g);
        return;
    }
    if (!loaded)
        return;
    if (snapshot) {
        // Stretched to the window; a picture of the window's size is copied as it is.
        if (snapshot->GetWidth() == width && snapshot->GetHeight() == height)
            g->DrawImage(snapshot.get(), 0, 0);
        else
            g->DrawImageStretched(snapshot.get(), 0, 0, width, height);
    }
    if (!animating || hideAnimation)
        return;
    g->SetColorizeImages(true);
    animation->Draw(g);
    if (font) {
        // The label peaks at 80 % of the animation's opacity: alpha 255 gives 204.
        const int alpha = static_cast<int>(animation->GetAlpha() * 0.8);
        const int textWidth = font->StringWidth(loadingText);
        // Centred on the first piece: at x 100 and width 200, a text 80 wide starts at 100 + 100 -
        // 40 = 160.
        const int x = textRect.x + textRect.width / 2 - textWidth / 2;
        const int y = textRect.y + textRect.height;
        g->SetFont(font);
        g->SetColor(Color(255, 255, 255, alpha));
        DrawString(*g, labelText, x - 1, y - 1);
        g->SetColor(Color(0, 138, 255, alpha));
        DrawString(*g, labelText, x, y);
    }
    g->SetColor(ColorWhite);
    g->SetColorizeImages(false);
}

} // namespace Kit
