// Renders each screen transition between two sample pictures into a PNG strip of
// frames: the street of the sample scene is the screen being left, the starry
// night the screen that appears. Every frame is drawn at 1024 x 768 on a display
// surface, as in the game (the new screen, then the transition over it), and
// shrunk into its cell; the label of a cell is the tick it shows.
//
//   kit_transitionstrip [--root DIR] [--out-dir DIR] [--frames N]
//
// DIR is the folder holding Data/ (by default the current one); the strips go to
// OUT (by default tools/sheets/transitionstrip below DIR) as twist.png, pageflip.png,
// pageskew.png, pixelate.png, screenfade.png, fadefromblack.png, imagefade.png
// and loading.png (the loading animation over the street, handing over to a page
// skew once loading is done). N frames (8) are spread over each transition.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Resources/SharedImages.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Scene/Transitions/TransitionHost.h"
#include "Platform/Window.h"
#include "common/PngWriter.h"
#include "common/SheetFont.h"
#include "libCore/FrameworkBindings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Kit;

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int CellWidth = 256;
constexpr int CellHeight = 192;
constexpr int LabelHeight = 16;
const Color Background(24, 26, 36);
const Color LabelColor(235, 225, 200);

struct Options {
    std::string root = ".";
    std::string outDir;
    int frames = 8;
};

bool ParseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc)
            o.root = argv[++i];
        else if (arg == "--out-dir" && i + 1 < argc)
            o.outDir = argv[++i];
        else if (arg == "--frames" && i + 1 < argc)
            o.frames = std::atoi(argv[++i]);
        else
            return false;
    }
    return o.frames >= 2 && o.frames <= 32;
}

// The display the frames are drawn on, and what the transitions ask of the
// program: its size, its screen, new images on the display.
class ToolHost : public TransitionHost {
public:
    ToolHost() {
        displayHost.width = Width;
        displayHost.height = Height;
        Platform::WindowSettings settings;
        settings.clientWidth = settings.logicalWidth = Width;
        settings.clientHeight = settings.logicalHeight = Height;
        window.Create(settings);
        display = std::make_unique<DDInterface>(&displayHost);
        ready = display->Init(&window, true) == RESULT_OK && display->GetScreenImage();
    }
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    std::unique_ptr<MemoryImage> CaptureScreen() override {
        auto copy = NewImage(Width, Height);
        std::copy_n(Screen()->GetBits(), Width * Height, copy->GetBits());
        copy->BitsChanged();
        return copy;
    }
    std::unique_ptr<MemoryImage> NewImage(int w, int h) override {
        auto image = std::make_unique<DDImage>(display.get());
        image->Create(w, h);
        return image;
    }
    int GetCursor() const override { return 0; }
    void SetCursor(int) override {}
    uint32_t NextRandom() override { return random(); }

    DDImage* Screen() const { return display->GetScreenImage(); }

    BasicDisplayHost displayHost;
    Platform::NullWindow window;
    std::unique_ptr<DDInterface> display;
    std::mt19937 random{2024};
    bool ready = false;
};

// A strip of frames: one cell per frame with its label above.
class Strip {
public:
    explicit Strip(int frames) : frames(frames) {
        image.Create(frames * CellWidth, LabelHeight + CellHeight);
        Graphics g(&image);
        g.SetColor(Background);
        g.FillRect(0, 0, image.GetWidth(), image.GetHeight());
    }
    void Add(Image* frame, const std::string& label) {
        if (used >= frames)
            return;
        Graphics g(&image);
        const int left = used * CellWidth;
        g.SetColor(LabelColor);
        Tools::DrawLabel(g, left + 6, 4, label);
        g.DrawImageStretched(frame, left + 1, LabelHeight, CellWidth - 2, CellHeight - 2);
        ++used;
    }
    bool Write(const std::string& path) {
        std::string error;
        if (!Tools::WritePng(path, image.GetBits(), image.GetWidth(), image.GetHeight(), image.GetWidth(),
                             false, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }

private:
    int frames;
    int used = 0;
    MemoryImage image;
};

// Something that runs tick by tick and draws over the new screen.
struct Run {
    std::function<void()> update;
    std::function<void(Graphics&)> draw;
    std::function<bool()> done;
};

// Ticks a run until it is done (at most `limit` ticks); the number of ticks.
int CountTicks(const std::function<Run()>& make, int limit = 2000) {
    Run run = make();
    int ticks = 0;
    while (!run.done() && ticks < limit) {
        run.update();
        ++ticks;
    }
    return ticks;
}

// Draws `frames` frames spread from tick 0 to the run's last tick into a strip.
bool RenderStrip(ToolHost& host, Image* newScreen, const std::function<Run()>& make, int frames,
                 const std::string& path) {
    const int total = CountTicks(make);
    Run run = make();
    Strip strip(frames);
    int tick = 0;
    for (int f = 0; f < frames; ++f) {
        const int target = total * f / (frames - 1);
        while (tick < target) {
            run.update();
            ++tick;
        }
        Graphics g(host.Screen());
        g.DrawImage(newScreen, 0, 0);
        run.draw(g);
        strip.Add(host.Screen(), "TICK " + std::to_string(tick));
    }
    std::printf("%s: %d ticks\n", path.c_str(), total);
    return strip.Write(path);
}

template <typename T> std::function<Run()> MakeTransition(ToolHost& host, Image* oldScreen) {
    return [&host, oldScreen] {
        auto transition = std::make_shared<T>(host, nullptr, oldScreen);
        return Run{[transition] { transition->Update(); },
                   [transition](Graphics& g) { transition->Draw(&g); },
                   [transition] { return !transition->IsActive(); }};
    };
}

std::function<Run()> MakeImageFade(ToolHost& host, Image* oldScreen, Image* logo) {
    return [&host, oldScreen, logo] {
        auto fade = std::make_shared<TransitionImageFade>(host, nullptr, oldScreen);
        fade->SetTicks(40, 100, 140);
        auto copy = host.NewImage(logo->GetWidth(), logo->GetHeight());
        Graphics(copy.get()).DrawImage(logo, 0, 0);
        fade->AddImage(std::move(copy), 432, 300, 160, 140);
        return Run{[fade] { fade->Update(); }, [fade](Graphics& g) { fade->Draw(&g); },
                   [fade] { return !fade->IsActive(); }};
    };
}

// The loading animation over the street: it waits, fades in, and when "loading"
// ends 120 ticks in, fades out and hands over to a page skew.
std::function<Run()> MakeLoading(ToolHost& host, Image* oldScreen) {
    return [&host, oldScreen] {
        Graphics(host.Screen()).DrawImage(oldScreen, 0, 0);
        auto animation = std::make_shared<LoadingAnimation>(host);
        animation->Load();
        animation->Start(0, OutTransition::PageSkew, false);
        auto ticks = std::make_shared<int>(0);
        return Run{[animation, ticks] {
                       if (++*ticks == 120)
                           animation->Finish();
                       animation->Update();
                   },
                   [animation](Graphics& g) { animation->Draw(&g); },
                   [animation, ticks] { return *ticks > 120 && animation->IsIdle(); }};
    };
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArguments(argc, argv, o)) {
        std::fprintf(stderr, "usage: kit_transitionstrip [--root DIR] [--out-dir DIR] [--frames N]\n");
        return 2;
    }
    if (::chdir(o.root.c_str()) != 0) {
        std::fprintf(stderr, "%s: no such folder\n", o.root.c_str());
        return 1;
    }
    const std::string outDir = o.outDir.empty() ? "tools/sheets/transitionstrip" : o.outDir;

    ToolHost host;
    if (!host.ready) {
        std::fprintf(stderr, "no display to draw on\n");
        return 1;
    }
    SharedImageStore store;
    store.SetImageFactory([&host] { return new DDImage(host.display.get()); });
    ResourceManager manager(&store);
    if (!manager.ParseResourcesFile("Data/Properties/resources.xml") || !manager.LoadGroup("Scene") ||
        !manager.LoadGroup("Loading")) {
        std::fprintf(stderr, "sample data: %s\n", manager.GetErrorText().c_str());
        return 1;
    }
    ResourceSceneImages images(manager);
    SetSceneImageSource(&images);
    BindCoreToResources(&manager);
    SharedImageRef street = manager.FindImage("IMAGE_STREET");
    SharedImageRef stars = manager.FindImage("ID_IMAGE_BACK_STARS");
    SharedImageRef bowl = manager.FindImage("IMAGE_LOADING_BOWL");
    if (!street || !stars || !bowl) {
        std::fprintf(stderr, "sample data: the street, the stars or the bowl is missing\n");
        return 1;
    }
    PrecomputeTransitions(Width, Height);

    Image* from = street.get();
    Image* to = stars.get();
    struct Job {
        const char* name;
        std::function<Run()> make;
    };
    const Job jobs[] = {
        {"twist", MakeTransition<TransitionTwist>(host, from)},
        {"pageflip", MakeTransition<TransitionPageFlip>(host, from)},
        {"pageskew", MakeTransition<TransitionPageSkew>(host, from)},
        {"pixelate", MakeTransition<TransitionPixelate>(host, from)},
        {"screenfade", MakeTransition<TransitionScreenFade>(host, from)},
        {"fadefromblack", MakeTransition<TransitionFadeFromBlack>(host, nullptr)},
        {"imagefade", MakeImageFade(host, from, bowl.get())},
        {"loading", MakeLoading(host, from)},
    };
    bool ok = true;
    for (const Job& job : jobs)
        ok = RenderStrip(host, to, job.make, o.frames, outDir + "/" + job.name + ".png") && ok;

    BindCoreToResources(nullptr);
    SetSceneImageSource(nullptr);
    ReleaseTransitionFrames();
    return ok ? 0 : 1;
}
