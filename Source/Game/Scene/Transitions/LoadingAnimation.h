#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Game/Scene/Transitions/TransitionHost.h"
#include "Game/Scene/Transitions/Transitions.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kit {

class Font;
class ImageObjectContainer;

// The out-transitions the loading animation can end with (Start's kind).
namespace OutTransition {
enum : int {
    Random = -1, // 20 % each of the five below
    Twist = 0,
    Pixelate = 1,
    ScreenFade = 2, // also every other kind of 5 and above
    PageSkew = 3,
    PageFlip = 4,
};
}

// What the window shows while the next screen loads: a still picture of the
// screen that was left (or the starry background), an animation from data fading
// in over it after a short wait, and a "loading" label. When loading is done the
// animation fades out and an out-transition takes the still picture away to
// uncover the new screen.
//
// The program makes one at start-up on its loading thread and calls Load (after
// PrecomputeTransitions). For every screen change the screen manager adds it to
// the widget tree and calls Start (or StartWithStars) on the main thread; when
// the new screen is loaded it calls Finish and polls IsIdle (both safe from any
// thread; Finish takes effect at the next Update, so IsIdle turns true only while
// the main loop runs: do not wait for it on the main thread); then it removes the
// widget, which puts it back at rest.
//
// Without an animation file, or one without pieces, it shows nothing, never makes
// a transition and is always idle.
class LoadingAnimation : public Transitions, public TransitionCallback {
public:
    static constexpr const char* DefaultFile = "Data\\Resources\\Loading\\Animation.xml";
    static constexpr int WaitTicks = 35;

    // Not active and at rest; the host defaults to the process's application.
    explicit LoadingAnimation(TransitionHost& host = TheTransitionHost());
    ~LoadingAnimation() override;

    // Reads the animation's pieces (scene-object descriptions, images by resource
    // id) and takes the font "FONT_CREAMPUF18"; true when there is a piece.
    bool Load(const std::string& path = DefaultFile);
    bool IsLoaded() const { return loaded; }
    // The pictures its pieces draw, each once; none before Load.
    std::vector<SharedImageRef> Pictures() const;

    // A loading phase over a picture of the current screen, taken without the
    // mouse cursor; it ends with the out-transition of that kind (OutTransition).
    // The first argument has no effect. Main thread.
    void Start(int unused = 0, int kind = OutTransition::Random, bool hideAnimation = false);
    // A loading phase over a copy of the image "ID_IMAGE_BACK_STARS" (nothing to
    // take away at the end without it); kind and hiding stay as they were.
    void StartWithStars();
    // Ends the loading phase: the animation fades out, then the out-transition
    // runs. Any thread.
    void Finish();
    // At rest: nothing shown, no out-transition. Any thread.
    bool IsIdle() const;
    // Back to rest (also when the widget leaves the widget tree). Main thread.
    void Reset();

    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void TransitionFinished(Transitions* transition) override;

    // For tests and tools.
    const Transitions* GetOutTransition() const { return transition.get(); }
    const ImageObjectContainer* GetAnimation() const { return animation.get(); }
    bool IsAnimating() const { return animating; }
    const std::wstring& GetLabelText() const { return labelText; }
    const Rect& GetTextRect() const { return textRect; }

private:
    void BeginPhase();
    void ApplyFinish();
    // The steps of a loading phase after the out-transition's own update.
    void StepPhase();
    // False (nothing more to do this tick) without a still picture to take away.
    bool StartOutTransition();
    bool ComputeIdle() const;
    // Publishes what IsIdle answers; the lock orders it against Finish.
    void PublishIdle();

    std::unique_ptr<ImageObjectContainer> animation;
    bool loaded = false;
    Font* font = nullptr; // the application's
    std::wstring loadingText;
    std::wstring labelText;
    Rect textRect;
    bool animating = false;
    bool hideAnimation = false;
    int forcedTransition = OutTransition::Random;
    int waitTicks = 0;
    bool finishing = false;
    bool finishArmed = false;
    bool fadedIn = false;
    bool labelCycle = false;
    std::unique_ptr<Transitions> transition;
    bool transitionRunning = false;

    // Shared with the thread that calls Finish and IsIdle.
    mutable std::mutex requestLock;
    bool finishRequested = false;
    bool idle = true;
};

} // namespace Kit
