/*
 * Screen transitions that draw a still picture, the snapshot, and change what is seen of it from
 * one Update to the next. Init sets the window size and takes or copies the picture it is given;
 * the screen fade and the dissolve then call CaptureScreen, which takes the present screen if
 * there is none. An Update that reaches the end clears active. The screen fade and the fade from
 * black tell the callback one Update later, the image fade and the dissolve in the same one.
 */
#include "Game/Scene/Transitions/Transitions.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/Transitions/TransitionHost.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

namespace Kit {

namespace {

// The host's numbers as a standard random-bit generator.
struct HostRandomBits {
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() { return host.NextRandom(); }
    TransitionHost& host;
};

} // namespace

// --- Transitions -----------------------------------------------------------------

Transitions::Transitions(TransitionHost& host) : host(&host) {
    Resize(0, 0, host.GetWidth(), host.GetHeight());
    hasAlpha = true;
    priority = 4;
}

Transitions::Transitions(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture)
    : host(&host) {
    Init(host, callback, std::move(picture));
}

Transitions::~Transitions() = default;

void Transitions::Init(TransitionHost& newHost, TransitionCallback* newCallback, TransitionPicture picture) {
    host = &newHost;
    callback = newCallback;
    Resize(0, 0, host->GetWidth(), host->GetHeight());
    hasAlpha = true;
    priority = 4;
    active = true;
    snapshot.reset();
    // An owned picture is taken over uncopied only at exactly the window's size; at 1,024 x 768 an
    // 800 x 600 one is passed by, and snapshot is filled from picture.image or stays null.
    if (picture.owned && picture.owned->GetWidth() == width && picture.owned->GetHeight() == height)
        snapshot = std::move(picture.owned);
    else if (picture.image)
        snapshot = CopyPicture(picture.image, width, height);
}

void Transitions::CaptureScreen() {
    if (!snapshot)
        snapshot = host->CaptureScreen();
}

std::unique_ptr<MemoryImage> Transitions::CopyPicture(Image* picture, int w, int h) const {
    std::unique_ptr<MemoryImage> copy = host->NewImage(w, h);
    if (!copy || !picture)
        return copy;
    auto* pixels = dynamic_cast<MemoryImage*>(picture);
    if (!pixels) {
        Graphics g(copy.get());
        g.DrawImage(picture, 0, 0);
        return copy;
    }
    // Pixels are copied as they are (a draw onto the transparent copy would blend).
    const int columns = std::min(w, pixels->GetWidth());
    const int rows = std::min(h, pixels->GetHeight());
    const uint32_t* from = pixels->GetBits();
    uint32_t* to = copy->GetBits();
    for (int y = 0; y < rows; ++y)
        std::copy_n(from + static_cast<size_t>(y) * pixels->GetWidth(), columns,
                    to + static_cast<size_t>(y) * copy->GetWidth());
    copy->BitsChanged();
    return copy;
}

void Transitions::NotifyShown() {
    if (callback)
        callback->TransitionShown(this);
}

void Transitions::NotifyFinished() {
    if (callback)
        callback->TransitionFinished(this);
}

// --- Screen fade -----------------------------------------------------------------

TransitionScreenFade::TransitionScreenFade(TransitionHost& host, TransitionCallback* callback,
                                           TransitionPicture picture)
    : Transitions(host, callback, std::move(picture)) {
    CaptureScreen();
}

void TransitionScreenFade::Update() {
    Transitions::Update();
    // The end is reported one Update after active is cleared, and again on further Updates, so the
    // owner has to stop updating once it is told.
    if (!active) {
        NotifyFinished();
        return;
    }
    // Stops at 0 where plain subtraction would wrap in 8 bits: alpha 3 less step 5 would become
    // 254.
    alpha = step > alpha ? 0 : uint8_t(alpha - step);
    if (alpha < 5)
        active = false;
    MarkDirty();
}

void TransitionScreenFade::Draw(Graphics* g) {
    if (!snapshot)
        return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    if (additive)
        g->SetDrawMode(DrawMode::Additive);
    g->DrawImage(snapshot.get(), 0, 0);
    g->SetDrawMode(DrawMode::Normal);
    g->SetColor(ColorWhite);
    g->SetColorizeImages(false);
}

// --- Fades to and from black -------------------------------------------------------

void TransitionFadeToBlack::Draw(Graphics* g) {
    const bool colorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    if (snapshot) {
        g->SetColor(ColorWhite);
        g->DrawImage(snapshot.get(), 0, 0);
    }
    g->SetColor(Color(0, 0, 0, alpha));
    g->FillRect(0, 0, width, height);
    g->SetColor(ColorWhite);
    g->SetColorizeImages(colorize);
}

TransitionFadeFromBlack::TransitionFadeFromBlack(TransitionHost& host, TransitionCallback* callback,
                                                 TransitionPicture picture)
    : TransitionFadeToBlack(host, callback, std::move(picture)) {
    // These replace the values the base constructor left. With step kept at 1, the 255th Update
    // brings alpha to 0 and the 256th reports the end.
    alpha = 255;
    step = 1;
}

void TransitionFadeFromBlack::Update() {
    Transitions::Update();
    MarkDirty();
    if (!active) {
        NotifyFinished();
        return;
    }
    alpha = step > alpha ? 0 : uint8_t(alpha - step);
    if (alpha == 0)
        active = false;
}

// --- Image fade --------------------------------------------------------------------

void TransitionImageFade::Update() {
    Transitions::Update();
    if (!active)
        return;
    const int t = tick;
    const int before = alpha;
    bool shown = false;
    bool finished = false;
    // Alpha belongs to the tick just counted: with fadeInTicks 10, tick 5 gives 5 * 255 / 10 =
    // 127. With fadeInTicks 0 this branch is skipped, so nothing is divided by zero and
    // NotifyShown is not called.
    if (t < fadeInTicks) {
        tick = t + 1;
        alpha = tick * 255 / fadeInTicks;
        shown = tick == fadeInTicks;
    } else if (t < holdEndTick) {
        tick = t + 1;
        alpha = 255;
    } else if (t < endTick) {
        tick = t + 1;
        // Runs down from 255 to 0: with holdEndTick 30 and endTick 40, tick 31 gives -255 / 10 +
        // 255 = 230 and tick 40 gives 0. The divisor is above 0, because this branch needs
        // holdEndTick <= t < endTick.
        alpha = (holdEndTick - tick) * 255 / (endTick - holdEndTick) + 255;
    } else {
        active = false;
        finished = true;
    }
    alpha = std::clamp(alpha, 0, 255);
    if (alpha != before)
        MarkDirty();
    if (shown)
        NotifyShown();
    if (finished)
        NotifyFinished();
}

void TransitionImageFade::DrawBackground(Graphics* g) {
    if (snapshot)
        g->DrawImage(snapshot.get(), 0, 0);
}

void TransitionImageFade::Draw(Graphics* g) {
    g->SetColorizeImages(true);
    g->SetColor(ColorWhite);
    DrawBackground(g);
    if (!images.empty()) {
        g->SetColor(Color(255, 255, 255, alpha));
        for (const Item& item : images) {
            if (item.width < 1 || item.height < 1)
                g->DrawImage(item.image.get(), item.x, item.y);
            else
                g->DrawImageStretched(item.image.get(), item.x, item.y, item.width, item.height);
        }
    }
    g->SetColor(ColorWhite);
    g->SetColorizeImages(false);
    g->SetDrawMode(DrawMode::Normal);
}

// Takes ownership and ignores a null image. Images are drawn in the order added, later ones on
// top; a width or height below 1 makes Draw use the image's own size.
void TransitionImageFade::AddImage(std::unique_ptr<Image> image, int x, int y, int w, int h) {
    if (image)
        images.push_back(Item{std::move(image), x, y, w, h});
}

// --- Dissolve ----------------------------------------------------------------------

TransitionPixelate::TransitionPixelate(TransitionHost& host, TransitionCallback* callback,
                                       TransitionPicture picture)
    : Transitions(host, callback, std::move(picture)) {
    CaptureScreen();
    if (snapshot) {
        snapshot->SetImageMode(true, true);
        pixelCount = static_cast<size_t>(std::max(snapshot->GetWidth() * snapshot->GetHeight(), 0));
        pixelOrder = MakePixelArray<int>(std::max<size_t>(pixelCount, 1));
        // Each pixel number is in the list once, and PickPixels only swaps entries, so no pixel is
        // cleared twice.
        std::iota(pixelOrder.get(), pixelOrder.get() + pixelCount, 0);
    }
    NotifyShown();
}

void TransitionPixelate::Update() {
    Transitions::Update();
    if (!active)
        return;
    if (snapshot) {
        // Each tick's range starts where the last one ended, as PickPixels needs. Both ends are
        // capped at pixelCount, so once the pixels run out the range is empty.
        const size_t first = std::min(static_cast<size_t>(tick) * PixelsPerTick, pixelCount);
        const size_t end = std::min(first + PixelsPerTick, pixelCount);
        PickPixels(first, end);
        snapshot->ClearAlphaOf(pixelOrder.get() + first, end - first);
    }
    ++tick;
    // The dissolve lasts Ticks Updates whatever the picture's size; pixels still uncleared then
    // vanish at once, since Draw needs active.
    const bool finished = tick > Ticks - 1;
    if (finished)
        active = false;
    MarkDirty();
    if (finished)
        NotifyFinished();
}

void TransitionPixelate::PickPixels(size_t first, size_t end) {
    // The steps of a Fisher-Yates shuffle that fix places [first, end): each of
    // them takes one of the pixels not yet picked, all alike likely. A tick so
    // draws the numbers of its own pixels only (a whole shuffle of a 1,024 x 768
    // picture, 786,432 swaps, held up the update that started the dissolve).
    // Which place each step takes does not depend on the swaps before it, so the
    // places are drawn first and each swap's place is asked for a few ahead:
    // they lie all over the 3 MiB of numbers.
    HostRandomBits bits{*host};
    picks.resize(end - first);
    // Step i picks from place i to the last, so places already settled are not disturbed. With 6
    // pixels still in order and places 2 and 3 to fix, picks 5 and 3 put pixel 5 in place 2 and
    // leave pixel 3 where it is.
    for (size_t i = first; i < end; ++i)
        picks[i - first] = std::uniform_int_distribution<size_t>(i, pixelCount - 1)(bits);
    constexpr size_t Ahead = 16;
    int* const order = pixelOrder.get();
    for (size_t k = 0; k < picks.size(); ++k) {
        if (k + Ahead < picks.size())
            __builtin_prefetch(order + picks[k + Ahead], 1);
        std::swap(order[first + k], order[picks[k]]);
    }
}

void TransitionPixelate::Draw(Graphics* g) {
    if (active && snapshot)
        g->DrawImage(snapshot.get(), 0, 0);
}

} // namespace Kit
