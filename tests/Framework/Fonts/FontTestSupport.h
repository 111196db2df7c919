#pragma once
#include "Framework/Fonts/FontHost.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace FontTest {

// Hands out images made by the test (by file name, folders ignored) instead of
// reading files, and keeps every message the fonts show.
class TestHost : public Kit::FontHost {
public:
    std::shared_ptr<Kit::Image> GetSharedImage(const std::string& fileName, bool& created) override {
        requested.push_back(fileName);
        created = false;
        auto found = images.find(Kit::GetFileName(fileName));
        return found == images.end() ? nullptr : found->second;
    }
    void Popup(const std::string& text) override { popups.push_back(text); }

    std::map<std::string, std::shared_ptr<Kit::Image>> images;
    std::vector<std::string> requested;
    std::vector<std::string> popups;
};

// An opaque image of one colour.
inline std::shared_ptr<Kit::MemoryImage> SolidImage(int width, int height, uint32_t argb = 0xFFFFFFFF) {
    auto image = std::make_shared<Kit::MemoryImage>();
    std::vector<uint32_t> pixels(size_t(width) * height, argb);
    image->SetBits(pixels.data(), width, height);
    return image;
}

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("kit_fonts_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string Write(const std::string& name, const std::string& content) const {
        const std::string file = (path / name).string();
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
    std::string File(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;

private:
    static inline int counter = 0;
};

} // namespace FontTest
