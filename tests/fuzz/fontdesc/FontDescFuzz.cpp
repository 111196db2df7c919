// Feeds arbitrary bytes to the font descriptor reader as a descriptor, then
// prepares, measures and draws an image font made from whatever loaded, at the
// descriptor's point size and at a few others and a scale. Every layer image
// named by the descriptor is the same small picture.
#include "Framework/Files/ImageLib.h"
#include "Framework/Fonts/FontData.h"
#include "Framework/Fonts/FontHost.h"
#include "Framework/Fonts/ImageFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class FuzzHost : public Kit::FontHost {
public:
    FuzzHost() {
        std::vector<uint32_t> pixels(64 * 32);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 7) ? 0xFFFFFFFFu : 0x80FF0000u;
        image->SetBits(pixels.data(), 64, 32);
    }
    std::shared_ptr<Kit::Image> GetSharedImage(const std::string& fileName, bool& created) override {
        created = false;
        return fileName.find("missing") == std::string::npos ? image : nullptr;
    }
    void Popup(const std::string&) override {}

    std::shared_ptr<Kit::MemoryImage> image = std::make_shared<Kit::MemoryImage>();
};

void Exercise(Kit::ImageFont& font, Kit::Graphics& g) {
    const std::wstring text = L"AVa b\x141^Wy,.!";
    font.StringWidth(text);
    std::vector<Kit::Rect> rects;
    int width = 0;
    font.DrawStringEx(g, 3, 20, text, Kit::Color(200, 100, 50, 255), g.clipRect, &rects, &width);
    g.SetFont(&font);
    Kit::WriteWordWrapped(g, Kit::Rect(2, 2, 60, 0), L"The ^FF0000^quick\nbrown fox ^^ jumps AVAV over", -1,
                          Kit::JustifyCenter);
    Kit::GetWordWrappedHeight(g, 40, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Scaled glyph images stay small, whatever sizes the descriptor asks for.
    Kit::ImageLib::SetMaxPixels(1 << 18);
    static FuzzHost host;
    auto fontData = std::make_shared<Kit::FontData>();
    fontData->LoadText(&host, "Fonts/fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
    Kit::ImageFont font(fontData);
    Kit::MemoryImage target;
    target.Create(96, 48);
    Kit::Graphics g(&target);
    Exercise(font, g);
    for (int pointSize : {1, 9, 12, 30}) {
        font.SetPointSize(pointSize);
        Exercise(font, g);
    }
    font.SetScale(1.5);
    font.AddTag("bold");
    Exercise(font, g);
    return 0;
}
