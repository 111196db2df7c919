#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"
#include "Platform/MovieControl.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class MemoryImage;

// A widget that shows a movie through the platform's movie control. The control
// draws, when it has invalidated part of its picture, into an off-screen image the
// widget owns (over what DrawBackground paints); it receives the left mouse button
// and mouse moves; the cursor it asks for goes to the application. The listener
// hears when the movie has ended (unless it is paused then) and every command the
// movie calls out with. The movie is stopped while the application lacks the focus
// and plays on when the focus returns. Its time runs with the update ticks.
class FlashWidget : public Widget, private Platform::MovieEvents {
public:
    enum MovieState { MovieIdle = 0, MoviePlaying = 1, MovieFinished = 2 };

    // Without a control the platform's own is made.
    FlashWidget(int id, FlashListener* listener, std::unique_ptr<Platform::MovieControl> control = nullptr);
    ~FlashWidget() override;

    // Counted pause: the movie stops at the first pause and plays again when the
    // last one is undone.
    void PauseMovie();
    void ResumeMovie();
    virtual void DrawBackground(Graphics* g);

    // Gives the control a movie; false (and the reason) when it is refused.
    bool LoadMovie(const std::vector<uint8_t>& bytes, std::string& error);
    // Reads a movie through the archive layer.
    bool LoadMovieFile(const std::string& path, std::string& error);
    // Starts the loaded movie from its beginning; while paused it starts on the
    // last resume.
    void PlayMovie();

    void Update() override;
    void Draw(Graphics* g) override;
    void SysColorChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    Platform::MovieControl* GetControl() const { return control.get(); }

    MovieState movieState = MovieIdle;
    int id;
    FlashListener* listener;
    std::unique_ptr<MemoryImage> offscreenImage;
    int pauseCount = 0;
    bool pausedForFocus = false;
    Rect dirtyRect;
    bool needsRedraw = true;
    bool pauseOnFocusLoss = true;
    Image* backgroundImage = nullptr;
    Rect backgroundSrcRect;
    Color backgroundColor{0, 0, 0, 0};

private:
    void OnMovieInvalidate(const int* rect) override;
    void OnMovieCommand(const std::wstring& command, const std::wstring& arguments) override;
    bool AppHasFocus() const;
    void SendMouse(uint32_t message, uint32_t wParam, int x, int y);
    void UpdateCursor();

    std::unique_ptr<Platform::MovieControl> control;
};

} // namespace Kit
