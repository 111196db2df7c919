#pragma once

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/PixelPool.h"
#include "Framework/Widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kit {

class TransitionHost;
class Transitions;

// Told when a transition is fully shown (or has started) and when it is over. An
// owner may delete the transition inside TransitionFinished: the transition
// touches nothing of itself after the call.
class TransitionCallback {
public:
    virtual ~TransitionCallback() = default;
    virtual void TransitionShown(Transitions* /*transition*/) {}
    virtual void TransitionFinished(Transitions* /*transition*/) {}
};

// The picture a transition takes away: one to copy, or one handed over whole. A
// handed-over picture of the window's size becomes the snapshot as it is (no copy
// of its 3 MiB, and the copy in the display's format its draws made goes with
// it); another is copied as a given one is.
struct TransitionPicture {
    TransitionPicture(Image* image) : image(image) {}
    TransitionPicture(std::unique_ptr<MemoryImage> picture)
        : image(picture.get()), owned(std::move(picture)) {}
    Image* image = nullptr;
    std::unique_ptr<MemoryImage> owned;
};

// A full-window widget that hides a change of screen: it holds a picture of what
// was shown before (the snapshot) and makes it disappear over a number of update
// ticks while the new screen is drawn underneath. Owners call Update once a tick
// and Draw once a frame (or add it to the widget tree), and delete it after
// TransitionFinished. Everything runs on the main thread except CaptureScreen,
// which the loading thread may call.
class Transitions : public Widget {
public:
    // Whole window, no callback, no snapshot, running.
    explicit Transitions(TransitionHost& host);
    Transitions(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
    ~Transitions() override;

    // Sizes the widget to the window and starts it. A given image is copied into
    // a new window-sized image, which becomes the snapshot (a window-sized one
    // handed over becomes it as it is); otherwise there is none.
    void Init(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
    // Without a snapshot, the display's current picture becomes the snapshot.
    virtual void CaptureScreen();

    bool IsActive() const { return active; }
    MemoryImage* GetSnapshot() const { return snapshot.get(); }
    TransitionHost& GetHost() const { return *host; }

protected:
    // Sends TransitionShown / TransitionFinished when there is a callback. Call
    // them last: the owner may delete this transition inside.
    void NotifyShown();
    void NotifyFinished();
    // A new window-sized (or given size) image with the picture drawn at (0, 0).
    std::unique_ptr<MemoryImage> CopyPicture(Image* picture, int width, int height) const;

    TransitionHost* host;
    TransitionCallback* callback = nullptr;
    bool active = true;
    std::unique_ptr<MemoryImage> snapshot;
};

// The snapshot fades out (or is added, fading, when additive), 3 alpha levels a
// tick: inactive after 84 ticks. Without an image the screen is captured.
class TransitionScreenFade : public Transitions {
public:
    TransitionScreenFade(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
    // An update that finds it over sends TransitionFinished, every time.
    void Update() override;
    void Draw(Graphics* g) override;

    uint8_t GetAlpha() const { return alpha; }
    void SetAdditive(bool on) { additive = on; }

private:
    uint8_t alpha = 255;
    uint8_t step = 3;
    bool additive = false;
};

// Draws the snapshot (when there is one) under a black veil of the current alpha.
class TransitionFadeToBlack : public Transitions {
public:
    using Transitions::Transitions;
    void Draw(Graphics* g) override;
    uint8_t GetAlpha() const { return alpha; }

protected:
    uint8_t alpha = 0;
    uint8_t step = 0;
};

// A new screen rises out of black, one alpha level a tick: 255 ticks.
class TransitionFadeFromBlack : public TransitionFadeToBlack {
public:
    TransitionFadeFromBlack(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
    // An update that finds it over sends TransitionFinished, every time.
    void Update() override;
};

// Images fading in over a background, held, and fading out: the logo sequence.
// The owner sets the three tick marks; alpha rises over [0, fadeInTicks) (then
// TransitionShown), stays 255 until holdEndTick and falls to 0 at endTick; the
// update after that sends TransitionFinished and ends it.
class TransitionImageFade : public Transitions {
public:
    using Transitions::Transitions;

    struct Item {
        std::unique_ptr<Image> image;
        int x = 0;
        int y = 0;
        int width = 0; // below 1 (or height below 1): drawn in its own size
        int height = 0;
    };

    void Update() override;
    void Draw(Graphics* g) override;
    // The snapshot at (0, 0) when there is one.
    virtual void DrawBackground(Graphics* g);

    // A null image is ignored; the fade owns the rest.
    void AddImage(std::unique_ptr<Image> image, int x, int y, int width, int height);
    void ClearImages() { images.clear(); }
    const std::vector<Item>& GetImages() const { return images; }

    void SetTicks(int fadeIn, int holdEnd, int end) {
        fadeInTicks = fadeIn;
        holdEndTick = holdEnd;
        endTick = end;
    }
    int GetTick() const { return tick; }
    int GetAlpha() const { return alpha; }
    int GetFadeInTicks() const { return fadeInTicks; }
    int GetHoldEndTick() const { return holdEndTick; }
    int GetEndTick() const { return endTick; }

protected:
    // Moves the counter (a logo skipped ahead); the alpha follows at the next update.
    void SetTick(int newTick) { tick = newTick; }

private:
    int fadeInTicks = 0;
    int endTick = 0;
    int holdEndTick = 0;
    int tick = 0;
    int alpha = 0;
    std::vector<Item> images;
};

// A dissolve: 6000 pixels of the snapshot, picked at random among those left,
// turn transparent each tick for 60 ticks; the rest vanishes when it ends.
// TransitionShown is sent from the constructor.
class TransitionPixelate : public Transitions {
public:
    static constexpr int PixelsPerTick = 6000;
    static constexpr int Ticks = 60;

    TransitionPixelate(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
    void Update() override;
    void Draw(Graphics* g) override;

private:
    // Picks the pixels of places [first, end) of the order.
    void PickPixels(size_t first, size_t end);

    // The snapshot's pixel numbers, those picked so far first, in the order they
    // clear: pixels' memory, whose pages a picture let go has written already
    // (3 MiB at 1,024 x 768).
    PixelArray<int> pixelOrder;
    size_t pixelCount = 0;
    std::vector<size_t> picks; // a tick's places, kept for the next tick
    int tick = 0;
};

} // namespace Kit
