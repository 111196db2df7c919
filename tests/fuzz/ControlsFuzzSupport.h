#pragma once

// What the control and dialog fuzz targets share: small pictures and one font
// standing in for the resources, so that nothing is read from disk.

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/MemoryImage.h"
#include "libCore/FontManager.h"
#include "libCore/TextureManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kit::FuzzSupport {

// IMAGE_A (40 x 20, four cels), IMAGE_B (8 x 8) and IMAGE_C (1 x 1).
class ControlImages : public ImageFinder {
public:
    ControlImages() {
        Add("IMAGE_A", 40, 20)->celColumns = 4;
        Add("IMAGE_B", 8, 8);
        Add("IMAGE_C", 1, 1);
    }
    Image* FindImage(const std::string& id) override {
        auto found = images.find(id);
        return found == images.end() ? nullptr : found->second.get();
    }

private:
    MemoryImage* Add(const std::string& id, int w, int h) {
        auto image = std::make_unique<MemoryImage>();
        image->Create(w, h);
        uint32_t* bits = image->GetBits();
        for (int i = 0; i < w * h; ++i)
            bits[i] = 0x80FF8040u + static_cast<uint32_t>(i);
        image->BitsChanged();
        MemoryImage* raw = image.get();
        images[id] = std::move(image);
        return raw;
    }
    std::map<std::string, std::unique_ptr<MemoryImage>> images;
};

// Every character 6 pixels wide, lines 10 high.
class FixedWidthFont : public Font {
public:
    FixedWidthFont() {
        ascent = 8;
        height = 10;
    }
    int StringWidth(const std::wstring& text) override { return 6 * static_cast<int>(text.size()); }
    int CharWidth(wchar_t) override { return 6; }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<FixedWidthFont>(*this); }
};

// FONT_A is the fixed-width font; no other id has one.
class ControlFonts : public FontProvider {
public:
    Font* GetFont(const std::string& id) override { return id == "FONT_A" ? &font : nullptr; }
    Font* DuplicateFont(const Font* f) override { return f ? f->Duplicate().release() : nullptr; }
    void DeleteFont(Font* f) override { delete f; }
    FixedWidthFont font;
};

} // namespace Kit::FuzzSupport
