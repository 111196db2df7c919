/*
 * Connects a movie control to the widget system: ticks and mouse input go in, invalidations and
 * commands come back as events. Update advances the movie's time and spots its end, while
 * OnMovieInvalidate only records what changed; the next Update marks the widget dirty and the next
 * Draw refreshes the off-screen image. Playing depends on two shared values, movieState and
 * pauseCount, and the loss of focus is counted as one more pause beside those of callers. Resize
 * must have run before Draw can show something, because it creates the image.
 */
#include "Framework/Widgets/FlashWidget.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "Platform/WindowMessages.h"

namespace Kit {
namespace {

// Milliseconds of movie time per update tick.
constexpr uint32_t TickMilliseconds = 10;

// Smallest rectangle holding both, worked out on edges because Rect stores sizes: (0, 0, 10, 10)
// and (20, 5, 10, 10) give right 30 and bottom 15, so (0, 0, 30, 15).
Rect UnionOf(const Rect& a, const Rect& b) {
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    int right = std::max(a.x + a.width, b.x + b.width);
    int bottom = std::max(a.y + a.height, b.y + b.height);
    return Rect(left, top, right - left, bottom - top);
}

} // namespace

FlashWidget::FlashWidget(int id, FlashListener* listener,
                         std::unique_ptr<Platform::MovieControl> movieControl)
    : id(id), listener(listener),
      control(movieControl ? std::move(movieControl) : Platform::CreateMovieControl()) {
    control->SetEvents(this);
    // Started without the focus: count the pause the focus's return will undo.
    if (pauseOnFocusLoss && !AppHasFocus()) {
        // Count and flag are set together: Update takes back the focus pause only when the flag is
        // set.
        pauseCount = 1;
        pausedForFocus = true;
    }
}

// Detaches first, so the control holds no pointer to this widget while the members are being
// destroyed.
FlashWidget::~FlashWidget() {
    control->SetEvents(nullptr);
}

// A widget without a host counts as focused, so it is not paused for that reason.
bool FlashWidget::AppHasFocus() const {
    WidgetHost* host = WidgetServices::HostOf(*this);
    return !host || host->HasFocus();
}

void FlashWidget::PauseMovie() {
    int old = pauseCount++;
    // A finished movie keeps its state through a pause, which stops the matching resume from
    // starting it again.
    if (movieState != MovieFinished)
        movieState = MovieIdle;
    if (old == 0 && movieState != MovieFinished)
        control->StopPlay();
}

// Must pair with an earlier PauseMovie. Only the step from 1 to 0 starts the control; from 2 to 1
// the movie stays stopped.
void FlashWidget::ResumeMovie() {
    int old = pauseCount--;
    if (old == 1 && movieState != MovieFinished) {
        movieState = MoviePlaying;
        control->Play();
    }
}

bool FlashWidget::LoadMovie(const std::vector<uint8_t>& bytes, std::string& error) {
    bool ok = control->LoadMovie(bytes.data(), bytes.size(), error);
    movieState = MovieIdle;
    return ok;
}

bool FlashWidget::LoadMovieFile(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, FileKind::Movie)) {
        error = "cannot read " + path;
        return false;
    }
    return LoadMovie(bytes, error);
}

// While paused only the rewind happens. The state is left at MovieIdle rather than MovieFinished,
// so the last ResumeMovie will start the movie, even one that had already ended.
void FlashWidget::PlayMovie() {
    if (!control->HasMovie())
        return;
    control->Rewind();
    movieState = MovieIdle;
    if (pauseCount == 0) {
        movieState = MoviePlaying;
        control->Play();
    }
}

// Without the focus this returns before Advance, so movie time stands still instead of running on
// unseen.
void FlashWidget::Update() {
    if (pauseOnFocusLoss) {
        if (!AppHasFocus()) {
            if (!pausedForFocus) {
                PauseMovie();
                pausedForFocus = true;
            }
            return;
        }
        // Undoes only the pause made for the focus. If a caller had paused too, the count goes
        // from 2 to 1 and the movie stays stopped.
        if (pausedForFocus) {
            ResumeMovie();
            pausedForFocus = false;
        }
    }
    control->Advance(TickMilliseconds);
    // The change to MovieFinished happens before the call, so one run of the movie reports its end
    // once.
    if (movieState == MoviePlaying && !control->IsPlaying()) {
        movieState = MovieFinished;
        if (listener && pauseCount == 0) {
            // The listener may delete this widget from inside the call; after that no member may
            // be touched.
            DestructionWatch watch(this);
            listener->OnFlashAnimEnded(id);
            if (watch.Destroyed())
                return;
        }
    }
    if (needsRedraw)
        MarkDirty();
}

void FlashWidget::Resize(int nx, int ny, int w, int h) {
    Widget::Resize(nx, ny, w, h);
    dirtyRect = Rect(nx, ny, w, h);
    offscreenImage = std::make_unique<MemoryImage>();
    offscreenImage->Create(w, h);
    offscreenImage->SetImageMode(false, false);
    control->SetRect(nx, ny, w, h);
}

void FlashWidget::SysColorChanged() {
    needsRedraw = true;
    dirtyRect = GetRect();
    MarkDirty();
}

// Paints in the image's own coordinates, from 0, 0. A colour with alpha 0 is skipped, and a source
// rectangle with an empty side means the whole background image.
void FlashWidget::DrawBackground(Graphics* g) {
    if (backgroundColor.alpha != 0) {
        g->SetColor(backgroundColor);
        g->FillRect(0, 0, width, height);
    }
    if (backgroundImage) {
        if (backgroundSrcRect.width != 0 && backgroundSrcRect.height != 0)
            g->DrawImageSrc(backgroundImage, 0, 0, backgroundSrcRect);
        else
            g->DrawImage(backgroundImage, 0, 0);
    }
}

void FlashWidget::Draw(Graphics* g) {
    if (!offscreenImage)
        return; // not placed yet: retried after the next Resize
    if (needsRedraw) {
        Graphics movie(offscreenImage.get());
        DrawBackground(&movie);
        // The control's picture would be rendered here, clipped to dirtyRect; the
        // platform's control draws nothing of the content.
        needsRedraw = false;
    }
    g->DrawImage(offscreenImage.get(), 0, 0);
}

void FlashWidget::OnMovieInvalidate(const int* rect) {
    if (rect) {
        Rect changed(rect[0], rect[1], rect[2], rect[3]);
        // Areas are joined only while a redraw is pending; otherwise dirtyRect still holds an area
        // already drawn and is replaced. No rectangle at all means the whole widget.
        dirtyRect = needsRedraw ? UnionOf(dirtyRect, changed) : changed;
    } else {
        dirtyRect = GetRect();
    }
    needsRedraw = true;
}

void FlashWidget::OnMovieCommand(const std::wstring& command, const std::wstring& arguments) {
    if (listener)
        listener->OnFlashCommand(id, WidgetServices::Narrow(command), WidgetServices::Narrow(arguments));
}

// Takes widget coordinates and sends absolute ones: x 5 in a widget at 100 goes out as 105.
void FlashWidget::SendMouse(uint32_t message, uint32_t wParam, int mx, int my) {
    Point abs = GetAbsPos();
    control->MouseMessage(message, wParam, Platform::MakePointParam(mx + abs.x, my + abs.y));
}

void FlashWidget::UpdateCursor() {
    switch (control->Cursor()) {
    case Platform::MovieCursor::Arrow:
        WidgetServices::SetCursor(*this, 0);
        break;
    case Platform::MovieCursor::Hand:
        WidgetServices::SetCursor(*this, 1);
        break;
    // The control asks for no cursor here, so the one already set stays.
    case Platform::MovieCursor::None:
        break;
    }
}

void FlashWidget::MouseMove(int mx, int my) {
    SendMouse(Platform::WM_MOUSEMOVE, 0, mx, my);
    if (isOver)
        UpdateCursor();
}

void FlashWidget::MouseDrag(int mx, int my) {
    // Drags are passed on only while bit 0, the left button, is really down.
    if (!manager || !(manager->actualDownButtons & 1))
        return;
    SendMouse(Platform::WM_MOUSEMOVE, Platform::MK_LBUTTON, mx, my);
    UpdateCursor();
}

void FlashWidget::MouseDown(int mx, int my, int button, int) {
    if (button != 0)
        return;
    SendMouse(Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, mx, my);
    UpdateCursor();
}

void FlashWidget::MouseUp(int mx, int my, int button, int) {
    if (button != 0)
        return;
    SendMouse(Platform::WM_LBUTTONUP, 0, mx, my);
    UpdateCursor();
}

// Moves the pointer just outside the widget so the movie can drop its hover state. The cursor is
// reset last, since MouseMove may still set the one the movie asks for.
void FlashWidget::MouseLeave() {
    MouseMove(-1, -1);
    WidgetServices::SetCursor(*this, 0);
}

} // namespace Kit
