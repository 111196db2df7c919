/*
 * Turns JSON animations into drawn frames and reported commands. Load checks and parses the bytes
 * into a LottieMovie, Render draws one of its frames, and the control keeps time: Advance derives
 * the frame from the milliseconds played, fires the markers passed and ends the movie. DrawFrame
 * hands the current frame to one process-wide thread as a FrameJob and is called again until it
 * answers Ready, while RenderFrame draws on the calling thread. Job and control share the movie,
 * so a reload or a destroyed control leaves a running frame its data.
 */
#include "Platform/LottieMovie.h"

#include "Platform/LottieCheck.h"

#include <rlottie.h>
#include <rlottiecommon.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

namespace Platform {
namespace {

// "text:title" gives a place with the id "title". The array's size counts the closing zero, hence
// the "- 1" wherever its length is used.
const char TextLayerPrefix[] = "text:";

std::wstring Widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// rlottie draws premultiplied pixels; the game's images hold straight alpha.
void Unpremultiply(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        // Opaque pixels are the same in both forms, and an alpha of 0 would divide by zero.
        if (a == 255 || a == 0)
            continue;
        auto channel = [&](int shift) {
            const uint32_t c = (p >> shift) & 0xFF;
            // Half of the alpha is added to round to nearest: colour 64 at alpha 128 gives (16320
            // + 64) / 128 = 128. The cap keeps a colour above its alpha from spilling into the
            // next channel.
            return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        };
        pixels[i] = a << 24 | channel(16) | channel(8) | channel(0);
    }
}

struct Box {
    // Starts inside out, so that the first point added sets all four edges and a box without
    // points stays Empty. A single point is enough to make it non-empty, with no width or height.
    float left = FLT_MAX, top = FLT_MAX, right = -FLT_MAX, bottom = -FLT_MAX;
    bool Empty() const { return left > right || top > bottom; }
    void Add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

void CollectTextPlaces(const LOTLayerNode* layer, std::vector<MovieTextPlace>& places) {
    // A hidden layer hides its whole subtree: its children are not visited either.
    if (!layer || !layer->mVisible)
        return;
    const char* name = layer->keypath;
    if (name && std::strncmp(name, TextLayerPrefix, sizeof TextLayerPrefix - 1) == 0) {
        Box box;
        uint32_t color = 0;
        for (size_t i = 0; i < layer->mNodeList.size; ++i) {
            const LOTNode* node = layer->mNodeList.ptr[i];
            if (!node)
                continue;
            // The colour (0xRRGGBB) is that of the first node that has points: while the box is
            // empty, the next node replaces it.
            if (box.Empty())
                color = static_cast<uint32_t>(node->mColor.r) << 16 |
                        static_cast<uint32_t>(node->mColor.g) << 8 | node->mColor.b;
            // Points lie as x, y pairs in one flat array; the condition leaves out a last value
            // without a partner.
            for (size_t k = 0; k + 1 < node->mPath.ptCount; k += 2)
                box.Add(node->mPath.ptPtr[k], node->mPath.ptPtr[k + 1]);
        }
        if (!box.Empty()) {
            MovieTextPlace place;
            place.id = name + sizeof TextLayerPrefix - 1;
            place.x = static_cast<int>(std::lround(box.left));
            place.y = static_cast<int>(std::lround(box.top));
            // The size is the distance between rounded edges, so that x + width lands on the
            // rounded right edge: 10.4 to 20.6 becomes 10 to 21, a width of 11, where rounding
            // 10.2 itself would give 10.
            place.width = static_cast<int>(std::lround(box.right)) - place.x;
            place.height = static_cast<int>(std::lround(box.bottom)) - place.y;
            place.color = color;
            places.push_back(place);
        }
    }
    for (size_t i = 0; i < layer->mLayerList.size; ++i)
        CollectTextPlaces(layer->mLayerList.ptr[i], places);
}

} // namespace

// Defined here because the header only declares rlottie::Animation, and deleting it needs the full
// type.
LottieMovie::~LottieMovie() = default;

std::unique_ptr<LottieMovie> LottieMovie::Load(const uint8_t* data, size_t size, std::string& error,
                                               const std::string& pictureFolder) {
    // The cheap tests come first, so that neither the check nor the parser sees an empty,
    // oversized or plainly foreign file. A LottieMovie is made once all tests have passed.
    if (!data || size == 0) {
        error = "the movie is empty";
        return nullptr;
    }
    if (size > LargestFile) {
        error = "the movie is larger than " + std::to_string(LargestFile) + " bytes";
        return nullptr;
    }
    size_t start = 0;
    // strchr also finds the closing zero of its list, so a zero byte would count as white space
    // without the last test.
    while (start < size && std::strchr(" \t\r\n", data[start]) && data[start] != 0)
        ++start;
    if (start == size || data[start] != '{') {
        error = "the file is not a Lottie animation";
        return nullptr;
    }
    // Stays empty without a folder. With one, the reader refers to pictureFolder, which outlives
    // it because the reader is used within this call.
    LottiePictureReader readPicture;
    if (!pictureFolder.empty())
        readPicture = [&pictureFolder](const std::string& name, std::string& bytes, std::string& reason) {
            return ReadFileInFolder(pictureFolder, name, LottieLimits::LargestPictureFile, bytes, reason);
        };
    std::string json;
    // The check fills json, and that text is what gets parsed below, not the caller's bytes.
    if (!CheckLottieMovie(data, size, readPicture, json, error))
        return nullptr;
    // No cache: every load parses its own bytes. No folder either: every
    // picture is inside the movie now.
    std::unique_ptr<rlottie::Animation> animation = rlottie::Animation::loadFromData(json, "", "", false);
    if (!animation) {
        error = "the file is not a Lottie animation";
        return nullptr;
    }
    size_t w = 0, h = 0;
    animation->size(w, h);
    const double rate = animation->frameRate();
    const size_t frames = animation->totalFrame();
    if (w == 0 || h == 0 || w > LargestSide || h > LargestSide) {
        error = "the movie's picture size is out of range";
        return nullptr;
    }
    // Written as a negated range so that a NaN rate, for which both comparisons are false, is
    // refused too.
    if (!(rate >= SlowestFrameRate && rate <= FastestFrameRate)) {
        std::ostringstream text;
        text << "the movie's frame rate " << rate << " is out of range (" << SlowestFrameRate << " to "
             << FastestFrameRate << " frames a second)";
        error = text.str();
        return nullptr;
    }
    if (frames == 0 || frames > MostFrames) {
        error = "the movie's frame count is out of range";
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<LottieMovie> movie(new LottieMovie());
    movie->width = static_cast<int>(w);
    movie->height = static_cast<int>(h);
    movie->frameRate = rate;
    movie->frameCount = static_cast<int>(frames);
    for (const auto& [name, first, last] : animation->markers()) {
        (void)last;
        // A marker placed before the start fires with frame 0.
        movie->markers.push_back({name, std::max(0, first)});
    }
    // FireMarkersUpTo walks the list with one index and stops at the first later marker, so the
    // list must be in frame order. The stable sort keeps markers of the same frame in the order
    // the movie gave them.
    std::stable_sort(movie->markers.begin(), movie->markers.end(),
                     [](const MovieMarker& a, const MovieMarker& b) { return a.frame < b.frame; });
    movie->animation = std::move(animation);
    return movie;
}

std::vector<MovieTextPlace> LottieMovie::Render(int frame, uint32_t* pixels, int w, int h) {
    std::vector<MovieTextPlace> places;
    if (!pixels || w <= 0 || h <= 0)
        return places;
    // Out of range frames draw the nearest one: of 100 frames, -5 draws 0 and 250 draws 99. Load
    // refuses a movie without frames, so the upper bound is never below 0.
    const size_t frameNo = static_cast<size_t>(std::clamp(frame, 0, frameCount - 1));
    // The tree first: rlottie builds it only when the frame or size changes, and
    // drawing the same frame would leave it unbuilt.
    CollectTextPlaces(animation->renderTree(frameNo, static_cast<size_t>(w), static_cast<size_t>(h)), places);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::memset(pixels, 0, count * sizeof(uint32_t));
    // The last argument is the length of a row in bytes: 320 pixels take 1280.
    rlottie::Surface surface(pixels, static_cast<size_t>(w), static_cast<size_t>(h),
                             static_cast<size_t>(w) * sizeof(uint32_t));
    animation->renderSync(frameNo, surface, true);
    // Must run once for each drawing and after it: a second pass would brighten translucent pixels
    // again.
    Unpremultiply(pixels, count);
    return places;
}

// --- The control ----------------------------------------------------------------------------

// One frame drawn on a thread of its own. The thread holds the job, its movie
// and its drawer, so that each may outlast the control that asked for the frame.
struct LottieMovieControl::FrameJob {
    std::shared_ptr<LottieMovie> movie;
    FrameDrawer drawer;
    FrameFinisher finisher;
    int frame = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<MovieTextPlace> textPlaces;
    // Guards done alone. The other fields change hands instead: the caller fills them before
    // Start, the drawing thread has them until done is set, and the caller may touch them again
    // once WaitFor returned true.
    std::mutex lock;
    std::condition_variable drawn;
    bool done = false;

    // True once the frame is drawn, even if that was before the call; false when the time ran out.
    // 0 asks without waiting.
    bool WaitFor(uint32_t milliseconds) {
        std::unique_lock<std::mutex> guard(lock);
        return drawn.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return done; });
    }
};

namespace {

// The one thread frames are drawn on, for every movie: a frame rlottie never
// ends cannot be stopped, and keeps its thread; no other frame begins while it
// runs, so that no second thread is ever stuck beside it.
class FrameThread {
public:
    static FrameThread& Instance() {
        // Never destroyed: a thread still drawing at the process's end uses it.
        static FrameThread* const instance = new FrameThread();
        return *instance;
    }

    // Starts the job on the thread unless another frame is drawn there still.
    template <class Job> bool Start(const std::shared_ptr<Job>& job) {
        // Testing and setting busy under one lock lets a single caller win when two ask at once.
        // Job is a template parameter because FrameJob is private to the control and cannot be
        // named here.
        const std::lock_guard<std::mutex> guard(lock);
        if (busy)
            return false;
        busy = true;
        std::thread([this, job] {
            // Sized here, not by the caller: a new frame's buffer is written for
            // the first time on this thread.
            job->pixels.resize(static_cast<size_t>(job->width) * static_cast<size_t>(job->height));
            job->textPlaces = job->drawer(job->frame, job->pixels.data(), job->width, job->height);
            // Runs on the drawing thread here, but on the caller's thread in RenderFrame, so a
            // finisher must suit both.
            if (job->finisher)
                job->finisher(job->pixels.data(), job->width, job->height);
            {
                // Set under the job's lock, which makes the pixels and text places visible to the
                // thread that WaitFor wakes.
                const std::lock_guard<std::mutex> jobGuard(job->lock);
                job->done = true;
                job->drawn.notify_all();
            }
            // Cleared after done, so a caller that takes its frame and asks for the next at once
            // may still be told Busy for a moment. The job's lock is released by now: the two
            // locks are never held together.
            const std::lock_guard<std::mutex> threadGuard(lock);
            busy = false;
        }).detach();
        return true;
    }

    bool Busy() {
        const std::lock_guard<std::mutex> guard(lock);
        return busy;
    }

private:
    std::mutex lock;
    bool busy = false;
};

} // namespace

bool LottieFrameBeingDrawn() {
    return FrameThread::Instance().Busy();
}

void EndProcess(int code) {
    if (LottieFrameBeingDrawn()) {
        // std::_Exit need not flush open streams, so buffered output could be lost without this.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    std::exit(code);
}

LottieMovieControl::LottieMovieControl() = default;
// Does not wait for a frame being drawn: the control drops its share of the job, and the thread's
// own share keeps the job and its movie alive until the frame ends.
LottieMovieControl::~LottieMovieControl() = default;

bool LottieMovieControl::LoadMovie(const uint8_t* data, size_t size, std::string& error) {
    // A frame of the old movie must not be delivered as one of the new: its thread goes on, but
    // the result is dropped. A failed load leaves no movie, a default header and a rewound clock;
    // variables are kept.
    job.reset();
    movie = LottieMovie::Load(data, size, error, movieFolder);
    header = MovieHeader();
    Rewind();
    if (!movie)
        return false;
    header.width = movie->Width();
    header.height = movie->Height();
    // The header holds the rate in 1/256 frames a second: 24 becomes 6144. The cap keeps the
    // product within 16 bits (255 * 256 = 65280).
    header.frameRate = static_cast<uint16_t>(std::lround(std::min(255.0, movie->FrameRate()) * 256));
    header.frameCount = movie->FrameCount();
    header.fileLength = static_cast<uint32_t>(size);
    if (events)
        events->OnMovieInvalidate(nullptr);
    return true;
}

void LottieMovieControl::Play() {
    // An ended movie needs Rewind first, and one paused by "play_state" needs the value "2".
    if (movie && !ended && !pausedByState)
        playing = true;
}

void LottieMovieControl::Rewind() {
    playing = ended = pausedByState = finishReported = false;
    elapsed = 0;
    frame = 0;
    nextMarker = 0;
}

void LottieMovieControl::Report(const std::string& marker) {
    // Later colons stay in the arguments: "A:B:C" reports "A" with "B:C". Without a colon the
    // whole name is the command.
    const size_t colon = marker.find(':');
    const std::string command = marker.substr(0, colon);
    const std::string arguments = colon == std::string::npos ? std::string() : marker.substr(colon + 1);
    // Keeps Finish from reporting the same thing twice. Set before the event goes out, so that a
    // listener that rewinds the movie leaves the flag cleared.
    if (command == "FINISH_STATUS" && arguments == "TRUE")
        finishReported = true;
    if (events)
        events->OnMovieCommand(Widen(command), Widen(arguments));
}

void LottieMovieControl::FireMarkersUpTo(int lastFrame) {
    // A report may stop or reload the movie: check it after each one.
    while (movie && !ended && nextMarker < movie->Markers().size() &&
           movie->Markers()[nextMarker].frame <= lastFrame) {
        // The name is copied and the index moved on before the report: a listener may load another
        // movie, which frees this list, or rewind, which sets the index back to 0.
        const std::string name = movie->Markers()[nextMarker++].name;
        Report(name);
    }
}

void LottieMovieControl::Finish() {
    // The state is final before the event goes out, so a listener finds the movie ended and may
    // rewind and play it again from there.
    playing = false;
    ended = true;
    if (!finishReported) {
        finishReported = true;
        if (events)
            events->OnMovieCommand(L"FINISH_STATUS", L"TRUE");
    }
}

void LottieMovieControl::Advance(uint32_t milliseconds) {
    if (!playing || !movie)
        return;
    elapsed += milliseconds;
    // Computed from the total time, so that rounding does not add up over many small steps. At 30
    // frames a second, 1050 ms reach 31.5, which is frame 31, or frame 29 in a movie of 30 frames
    // that is now over.
    const double reached = static_cast<double>(elapsed) * movie->FrameRate() / 1000.0;
    const int count = movie->FrameCount();
    const int newFrame = static_cast<int>(std::min<double>(std::floor(reached), count - 1));
    if (newFrame != frame) {
        frame = newFrame;
        if (events)
            events->OnMovieInvalidate(nullptr);
    }
    // A long step may skip frames, but the markers on them still fire in order. At the end the
    // limit is lifted, so that markers placed beyond the last frame fire before the finish is
    // reported.
    FireMarkersUpTo(reached >= count ? INT32_MAX : frame);
    // Tested again because a marker's listener may have stopped the movie or replaced it by a
    // failed load.
    if (movie && !ended && reached >= count)
        Finish();
}

void LottieMovieControl::SetVariable(const std::wstring& name, const std::wstring& value) {
    // Kept even without a movie or for names that steer nothing, so GetVariable returns it later.
    variables[name] = value;
    if (name != L"play_state" || !movie)
        return;
    if (value == L"0") {
        pausedByState = true;
        playing = false;
    } else if (value == L"2") {
        // Resumes what "0" paused; a movie halted by StopPlay alone is not started by "2".
        if (pausedByState && !ended)
            playing = true;
        pausedByState = false;
    } else if (value == L"1") {
        // Asked to stop: the movie ends here and says it is ready again.
        variables[name] = L"0";
        if (!ended)
            Finish();
    }
}

std::wstring LottieMovieControl::GetVariable(const std::wstring& name) const {
    auto it = variables.find(name);
    // A variable never set reads the same as one set to an empty text.
    return it == variables.end() ? std::wstring() : it->second;
}

bool LottieMovieControl::RenderFrame(uint32_t* pixels, int width, int height,
                                     std::vector<MovieTextPlace>& textPlaces) {
    if (!movie)
        return false;
    // rlottie draws one frame of a movie at a time.
    while (job && !job->WaitFor(1000)) {
    }
    // The frame waited for is thrown away, since it may be of an earlier time or another size; the
    // current one is drawn afresh into the caller's pixels.
    job.reset();
    textPlaces = movie->Render(frame, pixels, width, height);
    if (finisher)
        finisher(pixels, width, height);
    return true;
}

MovieControl::FrameState LottieMovieControl::DrawFrame(uint32_t* pixels, int width, int height,
                                                       uint32_t waitMilliseconds,
                                                       std::vector<MovieTextPlace>& textPlaces) {
    if (!movie)
        return FrameState::None;
    if (!pixels || width <= 0 || height <= 0)
        return FrameState::Ready;
    // rlottie draws one frame of a movie at a time: a new size waits for the frame begun.
    if (job && (job->width != width || job->height != height)) {
        // Asks without waiting, whatever waitMilliseconds says. Once finished, the frame of the
        // old size is dropped and one of the new size begun.
        if (!job->WaitFor(0))
            return FrameState::Pending;
        job.reset();
    }
    if (!job) {
        auto next = std::make_shared<FrameJob>();
        next->movie = movie;
        next->drawer = frameDrawer;
        next->finisher = finisher;
        if (!next->drawer) {
            // A plain pointer is enough: the job that owns this drawer also holds the movie.
            LottieMovie* const drawn = movie.get();
            next->drawer = [drawn](int number, uint32_t* pixels, int w, int h) {
                return drawn->Render(number, pixels, w, h);
            };
        }
        // Fixed when the job begins. Advance may move on while it is drawn, so Ready can deliver a
        // frame older than CurrentFrame.
        next->frame = frame;
        next->width = width;
        next->height = height;
        // The last frame's buffer, drawn over: a movie's frames are all of one size.
        next->pixels = std::move(spareFrame);
        if (!FrameThread::Instance().Start(next)) {
            // The job never began, so its buffer is taken back for the next try.
            spareFrame = std::move(next->pixels);
            return FrameState::Busy;
        }
        job = std::move(next);
    }
    if (!job->WaitFor(waitMilliseconds))
        return FrameState::Pending;
    // The thread draws into the job's own buffer and the caller's is written here alone, so a
    // caller told Pending may free or reuse its pixels before asking again.
    std::copy(job->pixels.begin(), job->pixels.end(), pixels);
    textPlaces = std::move(job->textPlaces);
    spareFrame = std::move(job->pixels);
    job.reset();
    return FrameState::Ready;
}

std::unique_ptr<MovieControl> CreateLottieMovieControl() {
    return std::make_unique<LottieMovieControl>();
}

} // namespace Platform
