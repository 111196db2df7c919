#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The movie control: what a widget needs of a player of vector movies (".swf").
// The implementation here reads the movie file's header (picture size, frame
// rate, frame count, compressed or not) and runs the movie's timeline, so that a
// movie plays for its length and then ends; it draws nothing of the content and
// runs none of the movie's scripts.
namespace Platform {

// What a movie file's header says.
struct MovieHeader {
    bool compressed = false; // "CWS": everything after the first 8 bytes is zlib data
    int version = 0;
    uint32_t fileLength = 0; // length of the whole movie, uncompressed
    int width = 0;           // picture size in pixels (the file counts twentieths)
    int height = 0;
    uint16_t frameRate = 0; // frames per second, 8.8 fixed point
    int frameCount = 0;

    double FramesPerSecond() const { return frameRate / 256.0; }
    // Playing time of the whole timeline in milliseconds, rounded up.
    uint32_t LengthMilliseconds() const;
};

// Reads the header of a movie held in memory. Uncompressed ("FWS") and
// zlib-compressed ("CWS") movies are understood; the whole movie must be there
// (a compressed one is inflated to check it). False with a message in error for
// anything else: too short, an unknown signature, another compression, a
// truncated or corrupt body, a frame rate of 0.
bool ReadMovieHeader(const uint8_t* data, size_t size, MovieHeader& header, std::string& error);

// Where a movie shows one of its texts: the layer "text:<id>" of the movie, its
// box in the picture's pixels and the colour of its placeholder (0xRRGGBB). The
// movie draws no text itself; its host draws the text of variable <id> there.
struct MovieTextPlace {
    std::string id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    uint32_t color = 0;
};

// The cursor the movie asks for while the mouse is over it.
enum class MovieCursor { None, Arrow, Hand };

// What the control tells its host.
class MovieEvents {
public:
    virtual ~MovieEvents() = default;
    // Part of the picture changed; null means all of it. The rectangle is x, y,
    // width, height in the coordinates given with SetRect.
    virtual void OnMovieInvalidate(const int* rect) = 0;
    // The movie called out with a command and its arguments.
    virtual void OnMovieCommand(const std::wstring& command, const std::wstring& arguments) = 0;
};

class MovieControl {
public:
    virtual ~MovieControl() = default;

    // Not owned; null stops the reports.
    virtual void SetEvents(MovieEvents* events) = 0;
    // Takes the movie's bytes; a refused movie leaves no movie loaded.
    virtual bool LoadMovie(const uint8_t* data, size_t size, std::string& error) = 0;
    virtual bool HasMovie() const = 0;
    virtual const MovieHeader& Header() const = 0;

    virtual void Play() = 0;
    virtual void StopPlay() = 0;
    virtual bool IsPlaying() const = 0;
    // Back to the first frame, stopped.
    virtual void Rewind() = 0;
    virtual int CurrentFrame() const = 0;
    // Moves the timeline on by the given time while playing; reaching the end of
    // the last frame stops the movie.
    virtual void Advance(uint32_t milliseconds) = 0;

    // Where the movie sits in its host's coordinates.
    virtual void SetRect(int x, int y, int width, int height) = 0;
    // Mouse messages (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP) with the held
    // buttons and the position packed as in the window messages.
    virtual void MouseMessage(uint32_t message, uint32_t wParam, int32_t lParam) = 0;
    virtual MovieCursor Cursor() const = 0;

    virtual void SetVariable(const std::wstring& name, const std::wstring& value) = 0;
    // Empty when the variable was never set.
    virtual std::wstring GetVariable(const std::wstring& name) const = 0;

    // Draws the current frame into width x height pixels (0xAARRGGBB, straight
    // alpha, rows of width pixels), scaled to fit and centred, and gives the
    // frame's text places in that picture; false when the control draws no content.
    virtual bool RenderFrame(uint32_t* /*pixels*/, int /*width*/, int /*height*/,
                             std::vector<MovieTextPlace>& /*textPlaces*/) {
        return false;
    }

    enum class FrameState { None, Pending, Ready, Busy };
    // RenderFrame for a host that must not be held by a slow frame: the first
    // call begins drawing the current frame, and each call (with the same size)
    // waits for it at most waitMilliseconds and answers Ready once pixels and
    // textPlaces hold it, Pending while it is still being drawn (pixels and
    // textPlaces untouched), None when the control draws no content, Busy when
    // the frame could not be begun, because the one thread frames are drawn on
    // still draws an earlier frame (of a movie given up while it was drawn). The host decides how long a
    // frame may take. Here: drawn at once.
    virtual FrameState DrawFrame(uint32_t* pixels, int width, int height, uint32_t /*waitMilliseconds*/,
                                 std::vector<MovieTextPlace>& textPlaces) {
        return RenderFrame(pixels, width, height, textPlaces) ? FrameState::Ready : FrameState::None;
    }

    // The folder the movie's own files (its pictures) are read from; unset, a
    // movie that names files is refused.
    virtual void SetMovieFolder(const std::string& /*folder*/) {}

    // Called with each frame's pixels (as RenderFrame gives them) once they are
    // drawn, where they are drawn: DrawFrame's on the drawing thread, so that the
    // host's own work on a frame does not hold it up either. Unset: nothing.
    using FrameFinisher = std::function<void(const uint32_t* pixels, int width, int height)>;
    virtual void SetFrameFinisher(FrameFinisher /*finisher*/) {}
};

// The header-and-timeline control described above.
class TimelineMovieControl : public MovieControl {
public:
    void SetEvents(MovieEvents* newEvents) override { events = newEvents; }
    bool LoadMovie(const uint8_t* data, size_t size, std::string& error) override;
    bool HasMovie() const override { return loaded; }
    const MovieHeader& Header() const override { return header; }
    void Play() override;
    void StopPlay() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    void Rewind() override;
    int CurrentFrame() const override { return frame; }
    void Advance(uint32_t milliseconds) override;
    void SetRect(int x, int y, int width, int height) override;
    void MouseMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;
    MovieCursor Cursor() const override { return MovieCursor::Arrow; }
    void SetVariable(const std::wstring& name, const std::wstring& value) override {
        variables[name] = value;
    }
    std::wstring GetVariable(const std::wstring& name) const override;

    // The last mouse message received, for hosts that check the hand-over.
    uint32_t lastMouseMessage = 0;
    uint32_t lastMouseWParam = 0;
    int32_t lastMouseLParam = 0;

private:
    MovieEvents* events = nullptr;
    MovieHeader header;
    bool loaded = false;
    bool playing = false;
    bool ended = false;
    uint64_t elapsed = 0; // milliseconds played
    int frame = 0;
    int rect[4] = {0, 0, 0, 0};
    std::map<std::wstring, std::wstring> variables;
};

std::unique_ptr<MovieControl> CreateMovieControl();

} // namespace Platform
