// Reads arbitrary bytes as the files of a screen folder and of a day's interior
// folder, parts split by lines "----": the folder's resources.xml, layout.xml,
// sceneimages.xml and animations.xml, then the interior's layout.xml,
// sceneimages.xml and animations.xml. A part left out is a missing file. The
// screen "SampleStreet" loads its folder as the loader thread does (the manifest
// read by the framework's resource manager), then reads the interior's files as
// the alternative ones the way a day's screen does, is updated, shows and hides
// each hint, plays and hides each scene image, and is drawn twice. Every image id finds the same small strip.
// The files live in a folder of the fuzzer's own, which is the working folder.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/TextBox.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kFolder = "Data/Resources/Screens/SampleStreet/";
const char* const kInterior = "Data/Resources/Interiors/Fuzz/";
const char* const kFiles[] = {"resources.xml", "layout.xml",      "sceneimages.xml", "animations.xml",
                              "layout.xml",    "sceneimages.xml", "animations.xml"};
constexpr size_t kParts = sizeof(kFiles) / sizeof(kFiles[0]);

std::filesystem::path WorkFolder() {
    return std::filesystem::temp_directory_path() / ("kit_fuzz_screen_" + std::to_string(::getpid()));
}

void EnterWorkFolder() {
    static const bool entered = [] {
        std::filesystem::create_directories(WorkFolder() / kFolder);
        std::filesystem::create_directories(WorkFolder() / kInterior);
        std::filesystem::current_path(WorkFolder());
        std::atexit([] {
            std::error_code error;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
            std::filesystem::remove_all(WorkFolder(), error);
        });
        return true;
    }();
    (void)entered;
}

std::vector<std::string> Split(const std::string& bytes) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < kParts) {
        const size_t at = bytes.find("\n----\n", start);
        if (at == std::string::npos)
            break;
        parts.push_back(bytes.substr(start, at - start));
        start = at + 6;
    }
    parts.push_back(bytes.substr(start));
    return parts;
}

Kit::SharedImageRef Strip() {
    static Kit::SharedImageRef strip = [] {
        auto image = std::make_shared<Kit::MemoryImage>();
        std::vector<uint32_t> pixels(12 * 64, 0xc0ff8040u);
        image->SetBits(pixels.data(), 12, 64, true);
        image->celRows = 4;
        return image;
    }();
    return strip;
}

class AnyIdImages : public Kit::SceneImageSource {
public:
    Kit::SharedImageRef GetImage(const std::string& id) override { return id.empty() ? nullptr : Strip(); }
};

// The program around the screen: the manifest goes through the framework's
// reader, every group loads, every image id is found.
class FuzzEnvironment : public Kit::ScreenEnvironment {
public:
    int GetCursor() const override { return 0; }
    void SetCursor(int) override {}
    bool IsWindowActive() const override { return true; }
    int DisplayWidth() const override { return 1024; }
    int DisplayHeight() const override { return 768; }
    void EraseSharedImages(const std::vector<std::string>&) override {}
    void DeleteNativeImageData() override {}
    bool ParseResourcesFile(const std::string& path, std::string& lastGroup) override {
        lastGroup.clear();
        if (!resources->ParseResourcesFile(path))
            return false;
        lastGroup = resources->GetLastParsedGroup();
        return true;
    }
    bool LoadGroup(const std::string&) override { return true; }
    void ClearResourceError() override {}
    Kit::SharedImageRef FindImage(const std::string& id) override { return id.empty() ? nullptr : Strip(); }
    Kit::Font* GetFont(const std::string&) override { return nullptr; }

    Kit::SharedImageStore images;
    std::unique_ptr<Kit::ResourceManager> resources = std::make_unique<Kit::ResourceManager>(&images);
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    EnterWorkFolder();
    static AnyIdImages images;
    Kit::SetSceneImageSource(&images);
    FuzzEnvironment environment;
    Kit::SetScreenEnvironment(&environment);

    const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size));
    for (size_t i = 0; i < kParts; ++i) {
        const std::string path = std::string(i < 4 ? kFolder : kInterior) + kFiles[i];
        if (i < parts.size()) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
        } else {
            std::error_code error;
            std::filesystem::remove(path, error);
        }
    }

    {
        Kit::Screen screen(L"SampleStreet");
        screen.LoadScreenFolder({"IMAGE_ERASED"});
        if (parts.size() > 4) {
            const std::string interior(kInterior);
            if (!screen.LoadLayout(screen.sceneObjects, interior + "layout.xml"))
                screen.LoadLayout(screen.sceneObjects, std::string(kFolder) + "layout.xml");
            screen.LoadSceneImages(interior + "sceneimages.xml", true);
            screen.LoadAnimations(interior + "animations.xml");
        }
        Kit::MemoryImage surface;
        std::vector<uint32_t> pixels(64 * 48, 0);
        surface.SetBits(pixels.data(), 64, 48, true);
        Kit::Graphics g(&surface);
        screen.Update();
        screen.Draw(&g);
        for (const auto& [name, hint] : screen.textHints) {
            screen.HandleCommand(L"show_hint", name);
            screen.HandleCommand(L"hide_hint", name);
        }
        for (const auto& [name, image] : screen.sceneImages) {
            screen.HandleCommand(L"animate_image", name);
            screen.HandleCommand(L"hide_image", name);
        }
        for (int i = 0; i < 3; ++i)
            screen.Update();
        screen.Draw(&g);
        screen.ClearSceneObjects();
    }

    Kit::SetScreenEnvironment(nullptr);
    Kit::SetSceneImageSource(nullptr);
    return 0;
}
