#include "Game/Shell/FlashPlayer.h"

#include "Framework/Files/DiskPath.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Platform/LottieMovie.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/FontManager.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <new>
#include <system_error>

namespace Kit {
namespace {

// "play_state" is read as at most this many characters, its terminator included.
constexpr size_t PlayStateBuffer = 3;

std::unique_ptr<MemoryImage> BlankFrame(int width, int height) {
    auto frame = std::make_unique<MemoryImage>();
    frame->Create(width, height);
    std::fill_n(frame->GetBits(), static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    frame->BitsChanged();
    return frame;
}

} // namespace

MovieFrameCost::MovieFrameCost(uint32_t frameMilliseconds)
    : budget(std::min<uint64_t>(std::max<uint32_t>(1, frameMilliseconds) * uint64_t{SlowFactor},
                                LongestBudget)) {}

bool MovieFrameCost::Note(uint32_t costMilliseconds) {
    if (timed < TimedFrames) {
        ++timed;
        if (costMilliseconds > budget)
            ++slow;
    }
    return TooSlow();
}

struct FlashPlayer::FrameCopy {
    std::mutex lock;
    MemoryImage::PreparedNativeCopy copy;
    int width = 0;
    int height = 0;

    // On the drawing thread; a copy that cannot be had is left to the draw.
    void Make(const uint32_t* pixels, int frameWidth, int frameHeight, const NativeDisplay& format) {
        MemoryImage::PreparedNativeCopy made;
        try {
            made = MemoryImage::PrepareNativeCopyOf(pixels, frameWidth * frameHeight, &format);
        } catch (const std::bad_alloc&) {
        }
        const std::lock_guard<std::mutex> hold(lock);
        copy = std::move(made);
        width = frameWidth;
        height = frameHeight;
    }
    void Clear() {
        const std::lock_guard<std::mutex> hold(lock);
        copy = MemoryImage::PreparedNativeCopy();
    }
    // The copy of a frame of this size, emptied; none when there is none.
    MemoryImage::PreparedNativeCopy Take(int frameWidth, int frameHeight) {
        const std::lock_guard<std::mutex> hold(lock);
        MemoryImage::PreparedNativeCopy taken = std::move(copy);
        copy = MemoryImage::PreparedNativeCopy();
        if (width != frameWidth || height != frameHeight)
            return MemoryImage::PreparedNativeCopy();
        return taken;
    }
};

FlashPlayer::FlashPlayer(const std::wstring& path, const std::wstring& texts,
                         std::unique_ptr<Platform::MovieControl> movieControl, MovieSounds* movieSounds)
    : post([](const std::wstring& text) { CommandListener::Instance().PostCommand(text); }),
      control(movieControl ? std::move(movieControl) : Platform::CreateLottieMovieControl()),
      sounds(movieSounds), moviePath(path), textsFile(texts), frameCopy(std::make_shared<FrameCopy>()) {
    control->SetEvents(this);
    movieFileRead = LoadMovieFile(path);
}

FlashPlayer::~FlashPlayer() {
    Close();
    control->SetEvents(nullptr);
}

bool FlashPlayer::LoadMovieFile(const std::wstring& path) {
    movieData.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(WideToUtf8(path), bytes, FileKind::Movie) || bytes.size() > LargestMovieFile)
        return false;
    movieData = std::move(bytes);
    return !movieData.empty();
}

void FlashPlayer::CreateWindow(const Rect& newArea) {
    area = newArea;
    windowOpen = true;
    frameStale = true;
    // Made on a thread of its own: a picture as big as the screen, its pages
    // written for the first time, would hold the movie's first frame up.
    if (area.width <= 0 || area.height <= 0)
        return;
    try {
        blankFrame = std::async(std::launch::async, BlankFrame, area.width, area.height);
    } catch (const std::system_error&) {
        // No thread to be had: made for the first frame.
    }
}

std::unique_ptr<MemoryImage> FlashPlayer::TakeBlankFrame() {
    if (blankFrame.valid()) {
        try {
            std::unique_ptr<MemoryImage> made = blankFrame.get();
            if (made->width == area.width && made->height == area.height)
                return made;
        } catch (const std::bad_alloc&) {
            // Tried again here.
        }
    }
    return BlankFrame(area.width, area.height);
}

// The folder on disk the movie was read from, where its picture files may be.
std::string FlashPlayer::MovieFolder() const {
    const std::string path = ResolveDiskPath(WideToUtf8(moviePath));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FlashPlayer::Play() {
    if (movieData.empty())
        return playing;
    std::string error;
    control->SetMovieFolder(MovieFolder());
    control->SetFrameFinisher(
        [copy = frameCopy, format = DefaultHostFormat()](const uint32_t* pixels, int width, int height) {
            copy->Make(pixels, width, height, format);
        });
    playing = control->LoadMovie(movieData.data(), movieData.size(), error);
    if (!playing)
        OutputDebugFormat("Movie %s cannot be played: %s\n", WideToUtf8(moviePath).c_str(), error.c_str());
    if (playing) {
        // Looked up here, not as a frame is drawn under the display's lock: a
        // lookup takes the resource manager's, which a loading thread holds as it
        // takes the display's.
        textFont = GetFontById(TextFont);
        control->Play();
        // The whole movie is in memory: it is loaded as soon as it is taken.
        loaded = true;
        frameStale = true;
        // The header's rate is frames a second in 8.8 fixed point.
        const uint32_t rate = std::max<uint32_t>(1, control->Header().frameRate);
        frameCost = std::make_unique<MovieFrameCost>(1000u * 256u / rate);
    }
    return playing;
}

std::vector<std::pair<std::wstring, std::wstring>> FlashPlayer::ReadTexts(const std::wstring& path) {
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    TiXmlDocument document;
    if (path.empty() || !LoadXmlDocument(path, document))
        return pairs;
    const TiXmlElement* root = document.FirstChildElement("FlashText");
    if (!root)
        return pairs;
    for (const TiXmlElement* text = root->FirstChildElement("Text"); text;
         text = text->NextSiblingElement("Text")) {
        const char* id = text->Attribute("id");
        const char* value = text->Attribute("value");
        if (!id || !value)
            continue;
        std::wstring wideId, wideValue;
        // Text that is not UTF-8 keeps its bytes, one character each.
        if (!TryUtf8ToWide(id, wideId) || !TryUtf8ToWide(value, wideValue) || wideId.empty() ||
            wideValue.empty()) {
            const std::string rawId(id), rawValue(value);
            wideId.assign(rawId.begin(), rawId.end());
            wideValue.assign(rawValue.begin(), rawValue.end());
        }
        pairs.emplace_back(wideId, wideValue);
    }
    return pairs;
}

void FlashPlayer::SetFlashTexts() {
    if (!windowOpen || !playing || textsFile.empty())
        return;
    for (const auto& [id, value] : ReadTexts(textsFile))
        control->SetVariable(id, value);
}

std::wstring FlashPlayer::VolumeText(double volume) {
    // Truncated toward zero as the movies expect: 0.57 gives 56.
    return std::to_wstring(static_cast<int>(volume * 100));
}

void FlashPlayer::SetVolumes(double sfxVolume, double musicVolume) {
    if (!playing)
        return;
    SetFlashTexts();
    control->SetVariable(L"soundvol", VolumeText(sfxVolume));
    control->SetVariable(L"musicvol", VolumeText(musicVolume));
}

void FlashPlayer::SetPlayState(int state) {
    if (windowOpen && playing)
        control->SetVariable(L"play_state", std::to_wstring(state));
}

int FlashPlayer::GetPlayState() const {
    if (!windowOpen || !playing)
        return 0;
    const std::wstring text = control->GetVariable(L"play_state").substr(0, PlayStateBuffer - 1);
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    return value < 0 ? 0 : static_cast<int>(value);
}

void FlashPlayer::Advance(uint32_t milliseconds) {
    if (playing)
        control->Advance(milliseconds);
}

// The frame is drawn where a slow one cannot hold the game: until it is ready
// the last frame stays on screen, and one that takes longer than its budget
// skips the movie there and then.
void FlashPlayer::RenderFrame() {
    const size_t pixelCount = static_cast<size_t>(area.width) * area.height;
    if (!frameImage || frameImage->width != area.width || frameImage->height != area.height) {
        frameImage = TakeBlankFrame();
        frameTaken = false;
        drawing = false;
    }
    if (!drawing) {
        drawing = true;
        drawStart = drawClock ? drawClock() : 0;
        frameStale = false;
        frameCopy->Clear(); // an earlier frame's, never taken
    }
    std::vector<Platform::MovieTextPlace> places;
    using State = Platform::MovieControl::FrameState;
    // Untimed frames have no budget to keep: drawn at once. Timed ones are waited
    // for up to what is left of the budget (and a millisecond, to be past it),
    // so that a frame drawn in time is shown at once, as when it is drawn here,
    // and the game is held at most that long, however many calls the frame takes.
    const uint32_t spent = drawClock ? drawClock() - drawStart : 0;
    const uint32_t wait = frameCost ? frameCost->Budget() - std::min(spent, frameCost->Budget()) + 1 : 0;
    const State state =
        drawClock ? control->DrawFrame(frameImage->GetBits(), area.width, area.height, wait, places)
        : control->RenderFrame(frameImage->GetBits(), area.width, area.height, places) ? State::Ready
                                                                                       : State::None;
    const uint32_t cost = drawClock ? drawClock() - drawStart : 0;
    if (state == State::Pending || state == State::Busy) {
        if (frameCost && cost > frameCost->Budget())
            Skip(cost, state == State::Busy);
        return;
    }
    drawing = false;
    if (state == State::None)
        std::fill_n(frameImage->GetBits(), pixelCount, 0u);
    textPlaces = std::move(places);
    frameTaken = true;
    frameImage->BitsChanged();
    if (state == State::Ready)
        AdoptFrameCopy();
    if (drawClock)
        TimeFrame(cost);
}

void FlashPlayer::AdoptFrameCopy() {
    MemoryImage::PreparedNativeCopy copy = frameCopy->Take(frameImage->width, frameImage->height);
    if (!copy.words)
        return;
    // Made from the very pixels the frame image has just taken.
    copy.changeCount = frameImage->GetChangeCount();
    frameImage->AdoptNativeCopy(std::move(copy));
}

void FlashPlayer::TimeFrame(uint32_t cost) {
    if (frameCost && !skipped && frameCost->Note(cost))
        Skip(cost);
}

void FlashPlayer::Skip(uint32_t cost, bool neverBegun) {
    if (neverBegun)
        OutputDebugFormat("Movie %s is skipped: its frame could not begin for %u ms, more than %u ms, "
                          "while a frame of a movie given up earlier is still being drawn\n",
                          WideToUtf8(moviePath).c_str(), cost, frameCost->Budget());
    else
        OutputDebugFormat("Movie %s is skipped: a frame took %u ms to draw, more than %u ms "
                          "(%u times its frame time, at most %u ms)\n",
                          WideToUtf8(moviePath).c_str(), cost, frameCost->Budget(),
                          MovieFrameCost::SlowFactor, MovieFrameCost::LongestBudget);
    skipped = true;
    finished = true;
    playing = false;
    drawing = false;
    // Stopped for good: not drawn again, and its time stands still.
    control->StopPlay();
}

void FlashPlayer::Draw(Graphics* g) {
    if (!windowOpen || !playing || area.width <= 0 || area.height <= 0)
        return;
    if (frameStale || drawing)
        RenderFrame();
    if (!playing)
        return;
    // Until its first frame the movie shows nothing (a blank frame has no copy made).
    if (!frameTaken)
        return;
    g->DrawImage(frameImage.get(), area.x, area.y);
    if (!textFont)
        return;
    g->PushState();
    g->SetFont(textFont);
    for (const Platform::MovieTextPlace& place : textPlaces) {
        const std::wstring text = control->GetVariable(Utf8ToWide(place.id));
        if (text.empty())
            continue;
        const Rect box(area.x + place.x, area.y + place.y, place.width, place.height);
        g->SetColor(Color((place.color >> 16) & 0xFF, (place.color >> 8) & 0xFF, place.color & 0xFF));
        // Centred in the box, the box's height shared out above and below.
        const int height = GetWordWrappedHeight(*g, box.width, text);
        WriteWordWrapped(*g, Rect(box.x, box.y + std::max(0, (box.height - height) / 2), box.width, height),
                         text, -1, JustifyCenter);
    }
    g->PopState();
}

void FlashPlayer::Close() {
    windowOpen = false;
    movieData.clear();
    movieData.shrink_to_fit();
    playing = false;
    movieFileRead = false;
    frameImage.reset();
    frameTaken = false;
    blankFrame = {};
    textPlaces.clear();
    drawing = false;
}

void FlashPlayer::OnMovieInvalidate(const int* /*rect*/) {
    frameStale = true;
}

void FlashPlayer::OnMovieCommand(const std::wstring& command, const std::wstring& arguments) {
    // Exact comparisons: "true" in lower case is not a finish.
    if (command == L"FINISH_STATUS") {
        if (arguments == L"TRUE") {
            if (!finishCommand.empty() && post) {
                post(finishCommand);
                postedFinish = true;
            }
            finished = true;
        }
    } else if (command == L"SOUND_PLAY") {
        if (sounds && !arguments.empty())
            sounds->Play(arguments);
    } else if (command == L"SOUND_STOP") {
        if (sounds && !arguments.empty())
            sounds->Stop(arguments);
    } else if (command == L"SOUND_FADE") {
        if (sounds && !arguments.empty())
            sounds->FadeOut(arguments);
    } else if (command == L"sugarloft" && arguments == L"kaput") {
        aborted = true;
    }
}

} // namespace Kit
