#pragma once

// Small doubles for the scene-object tests: sprite sheets built in memory, a
// drawing surface that records the draws it receives, the posted commands, the
// sounds played and the images found by id.

#include "Framework/Graphics/Image.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit::SceneTest {

// A sheet of columns x rows cels of celWidth x celHeight; pixel(column, row)
// gives each pixel of the whole sheet.
inline SharedImageRef MakeSheet(int columns, int rows, int celWidth, int celHeight,
                                const std::function<uint32_t(int, int)>& pixel) {
    auto image = std::make_shared<MemoryImage>();
    const int w = columns * celWidth;
    const int h = rows * celHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = pixel(x, y);
    image->SetBits(pixels.data(), w, h, true);
    image->celColumns = columns;
    image->celRows = rows;
    return image;
}

// Every pixel opaque white.
inline SharedImageRef MakeSolidSheet(int columns, int rows, int celWidth, int celHeight) {
    return MakeSheet(columns, rows, celWidth, celHeight, [](int, int) { return 0xffffffffu; });
}

// One draw a recording surface received.
struct DrawCall {
    std::string kind; // "stretch", "stretch-mirror", "blit", "blit-f", "rotated", "matrix"
    Rect dest;        // the destination rectangle (position only for unstretched draws)
    Rect source;
    Color color;
    double angle = 0;
};

// A surface of a given size that draws nothing and records every image draw.
class RecordingImage : public Image {
public:
    RecordingImage(int w, int h) {
        width = w;
        height = h;
    }
    void Blt(Image*, int x, int y, const Rect& src, const Color& c, int) override {
        calls.push_back({"blit", Rect(x, y, src.width, src.height), src, c});
    }
    void BltF(Image*, float x, float y, const Rect& src, const Rect&, const Color& c, int) override {
        calls.push_back(
            {"blit-f", Rect(static_cast<int>(x), static_cast<int>(y), src.width, src.height), src, c});
    }
    void BltRotated(Image*, float x, float y, const Rect& src, const Rect&, const Color& c, int, double angle,
                    float, float) override {
        calls.push_back({"rotated", Rect(static_cast<int>(x), static_cast<int>(y), src.width, src.height),
                         src, c, angle});
    }
    void StretchBlt(Image*, const Rect& dest, const Rect& src, const Rect&, const Color& c, int,
                    bool) override {
        calls.push_back({"stretch", dest, src, c});
    }
    void StretchBltMirror(Image*, const Rect& dest, const Rect& src, const Rect&, const Color& c, int,
                          bool) override {
        calls.push_back({"stretch-mirror", dest, src, c});
    }
    void BltMirror(Image*, int x, int y, const Rect& src, const Color& c, int) override {
        calls.push_back({"blit-mirror", Rect(x, y, src.width, src.height), src, c});
    }
    void BltMatrix(Image*, float x, float y, const Matrix3&, const Rect&, const Color& c, int,
                   const Rect& src, bool) override {
        calls.push_back(
            {"matrix", Rect(static_cast<int>(x), static_cast<int>(y), src.width, src.height), src, c});
    }

    std::vector<DrawCall> calls;
};

// Collects the commands posted to the program's command registry under the given
// names, as "name(args)".
class PostedCommands : public CommandHandler {
public:
    explicit PostedCommands(std::initializer_list<const wchar_t*> names) {
        CommandListener::Instance().Update(); // whatever earlier tests left queued
        for (const wchar_t* name : names)
            CommandListener::Instance().RegisterCommand(name, this, L"");
    }
    ~PostedCommands() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        log.push_back(name + L"(" + args + L")");
    }
    // Drains the registry's queue and returns what arrived since the last call.
    std::vector<std::wstring> Take() {
        CommandListener::Instance().Update();
        std::vector<std::wstring> taken;
        taken.swap(log);
        return taken;
    }

private:
    std::vector<std::wstring> log;
};

// Records the sounds played and stopped, as "play:alias" and "stop:alias".
class RecordingSounds : public SoundService {
public:
    RecordingSounds() { SetSoundService(this); }
    ~RecordingSounds() override { SetSoundService(nullptr); }
    void PlaySound(const std::wstring& alias, bool, int) override {
        log.push_back("play:" + std::string(alias.begin(), alias.end()));
    }
    void PlaySoundNoPause(const std::string& alias, bool, int) override { log.push_back("play:" + alias); }
    void StopSound(const std::string& alias, bool) override { log.push_back("stop:" + alias); }
    bool IsPlaying(const std::wstring&) const override { return false; }
    bool HasAlias(const std::wstring&) const override { return true; }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}

    std::vector<std::string> log;
};

// Images by id from a map, installed while it lives.
class MapSceneImages : public SceneImageSource {
public:
    MapSceneImages() { SetSceneImageSource(this); }
    ~MapSceneImages() override { SetSceneImageSource(nullptr); }
    SharedImageRef GetImage(const std::string& id) override {
        auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, SharedImageRef> images;
};

} // namespace Kit::SceneTest
