#include "Platform/SystemFont.h"
#include "Platform/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>

namespace Platform {
namespace {

constexpr const char* FallbackFamily = "DejaVu Sans";
constexpr const char* FallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Character heights beyond this are drawn at this size: glyph bitmaps grow with
// the square of the size.
constexpr int MaxPixelHeight = 1000;
// Rendered glyphs kept per font before the cache starts over.
constexpr size_t MaxCachedGlyphs = 4096;

std::mutex& FontconfigMutex() {
    static std::mutex mutex;
    return mutex;
}

// Loads fontconfig's configuration once and releases it at exit.
void InitFontconfig() {
    static const bool initialised = [] {
        const bool ok = FcInit() == FcTrue;
        std::atexit([] { FcFini(); });
        return ok;
    }();
    (void)initialised;
}

struct MatchedFile {
    std::string path;
    int index = 0;
    std::string family;
};

// The file fontconfig picks for a family, weight and slant; false when it has none.
bool MatchFont(const std::string& family, bool bold, bool italic, MatchedFile& out) {
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    InitFontconfig();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        out.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch)
            out.index = 0;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
            out.family = reinterpret_cast<const char*>(matchedFamily);
    }
    FcPatternDestroy(match);
    return found;
}

struct Glyph {
    int left = 0; // bitmap's left edge relative to the pen
    int top = 0;  // bitmap's top row above the baseline
    int width = 0;
    int rows = 0;
    int advance = 0;               // whole pixels
    std::vector<uint8_t> coverage; // width x rows
};

} // namespace

struct SystemFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::mutex mutex;
    std::string family;
    std::string path;
    int pixelHeight = 0;
    int ascent = 0;
    int descent = 0;
    int underlinePosition = 0; // rows below the baseline of the line's first row
    int underlineThickness = 1;
    bool synthBold = false;
    bool synthItalic = false;
    bool underline = false;
    std::unordered_map<uint32_t, Glyph> glyphs;

    ~Impl() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    bool OpenFile(const std::string& file, int index) {
        if (face) {
            FT_Done_Face(face);
            face = nullptr;
        }
        return FT_New_Face(library, file.c_str(), index, &face) == 0;
    }

    void ComputeMetrics() {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const double scale = face->units_per_EM ? double(pixelHeight) / face->units_per_EM : 0.0;
        if (os2 && scale > 0 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = static_cast<int>(std::lround(os2->usWinAscent * scale));
            descent = static_cast<int>(std::lround(os2->usWinDescent * scale));
        } else {
            ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
            descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        }
        if (scale > 0 && face->underline_thickness > 0) {
            underlineThickness =
                std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
            underlinePosition =
                static_cast<int>(std::lround(-face->underline_position * scale)) - underlineThickness / 2;
        } else {
            underlineThickness = std::max(1, pixelHeight / 14);
            underlinePosition = std::max(1, descent / 2);
        }
        underlinePosition = std::max(underlinePosition, 1);
    }

    const Glyph& GetGlyph(uint32_t code) {
        auto found = glyphs.find(code);
        if (found != glyphs.end())
            return found->second;
        if (glyphs.size() >= MaxCachedGlyphs)
            glyphs.clear();
        Glyph& glyph = glyphs[code];
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) != 0)
            return glyph;
        FT_GlyphSlot slot = face->glyph;
        if (synthBold)
            FT_GlyphSlot_Embolden(slot);
        if (synthItalic)
            FT_GlyphSlot_Oblique(slot);
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            return glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(size_t(glyph.width) * glyph.rows);
        for (int row = 0; row < glyph.rows; ++row) {
            const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            uint8_t* target = &glyph.coverage[size_t(row) * glyph.width];
            for (int column = 0; column < glyph.width; ++column) {
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    target[column] =
                        static_cast<uint8_t>(source[column] * 255 / std::max(1, bitmap.num_grays - 1));
                else
                    target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
            }
        }
        return glyph;
    }

    int Measure(const std::wstring& text) {
        int width = 0;
        for (wchar_t c : text)
            width += GetGlyph(static_cast<uint32_t>(c)).advance;
        return width;
    }
};

namespace {

// Keeps the larger coverage of a width x rows block placed at (x, y) in the mask.
void MaxInto(const uint8_t* block, int blockWidth, int rows, int x, int y, uint8_t* mask, int width,
             int height, int pitch) {
    const int left = std::max(0, -x);
    const int right = std::min(blockWidth, width - x);
    for (int row = std::max(0, -y); row < rows && y + row < height; ++row) {
        uint8_t* target = mask + ptrdiff_t(y + row) * pitch;
        const uint8_t* source = block ? block + ptrdiff_t(row) * blockWidth : nullptr;
        for (int column = left; column < right; ++column) {
            const uint8_t value = source ? source[column] : 255;
            if (value > target[x + column])
                target[x + column] = value;
        }
    }
}

} // namespace

SystemFont::SystemFont(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
SystemFont::~SystemFont() = default;

std::unique_ptr<SystemFont> SystemFont::Open(const std::string& faceName, int pixelHeight, bool bold,
                                             bool italic, bool underline) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0)
        return nullptr;
    MatchedFile file;
    bool opened = MatchFont(faceName, bold, italic, file) && impl->OpenFile(file.path, file.index);
    if (!opened)
        opened = MatchFont(FallbackFamily, bold, italic, file) && impl->OpenFile(file.path, file.index);
    if (!opened) {
        file = MatchedFile{FallbackFile, 0, FallbackFamily};
        opened = impl->OpenFile(file.path, 0);
    }
    if (!opened)
        return nullptr;
    impl->family = file.family.empty() && impl->face->family_name ? impl->face->family_name : file.family;
    impl->path = file.path;
    impl->pixelHeight = std::clamp(pixelHeight, 1, MaxPixelHeight);
    impl->synthBold = bold && !(impl->face->style_flags & FT_STYLE_FLAG_BOLD);
    impl->synthItalic = italic && !(impl->face->style_flags & FT_STYLE_FLAG_ITALIC);
    impl->underline = underline;
    impl->ComputeMetrics();
    return std::unique_ptr<SystemFont>(new SystemFont(std::move(impl)));
}

int SystemFont::GetAscent() const {
    return impl->ascent;
}
int SystemFont::GetDescent() const {
    return impl->descent;
}
int SystemFont::GetHeight() const {
    return impl->ascent + impl->descent;
}
int SystemFont::GetPixelHeight() const {
    return impl->pixelHeight;
}
const std::string& SystemFont::GetFamilyName() const {
    return impl->family;
}
const std::string& SystemFont::GetFilePath() const {
    return impl->path;
}

int SystemFont::MeasureText(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->Measure(text);
}

void SystemFont::RenderText(const std::wstring& text, int x, int baselineY, uint8_t* mask, int width,
                            int height, int pitch) {
    if (!mask || width <= 0 || height <= 0 || pitch < width)
        return;
    std::lock_guard<std::mutex> lock(impl->mutex);
    int pen = x;
    for (wchar_t c : text) {
        const Glyph& glyph = impl->GetGlyph(static_cast<uint32_t>(c));
        if (!glyph.coverage.empty())
            MaxInto(glyph.coverage.data(), glyph.width, glyph.rows, pen + glyph.left, baselineY - glyph.top,
                    mask, width, height, pitch);
        pen += glyph.advance;
    }
    if (impl->underline && pen > x)
        MaxInto(nullptr, pen - x, impl->underlineThickness, x, baselineY + impl->underlinePosition, mask,
                width, height, pitch);
}

// --- Fonts of this process --------------------------------------------------------

namespace {

struct PrivateFonts {
    std::vector<std::string> files;        // installed files, in order
    std::map<int, std::string> fromMemory; // handle -> the private copy of the bytes
    int nextHandle = 1;
};

PrivateFonts& ThePrivateFonts() {
    static PrivateFonts fonts;
    return fonts;
}

// Whether FreeType opens the file as a font.
bool HoldsFont(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0;
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// fontconfig can only drop all application fonts at once: the ones that stay are
// added again. Called with the fontconfig lock held.
void RebuildApplicationFonts(const PrivateFonts& fonts) {
    FcConfigAppFontClear(nullptr);
    for (const std::string& file : fonts.files)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
}

bool AddFontFileLocked(PrivateFonts& fonts, const std::string& path) {
    // The font library opens the file itself and would wait on a pipe.
    const OpenedFile opened = OpenRegularFile(path, FileKind::Font);
    if (opened.fd < 0)
        return false;
    ::close(opened.fd);
    if (!HoldsFont(path))
        return false;
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) != FcTrue)
        return false;
    fonts.files.push_back(path);
    return true;
}

void RemoveFontFileLocked(PrivateFonts& fonts, const std::string& path) {
    auto found = std::find(fonts.files.begin(), fonts.files.end(), path);
    if (found == fonts.files.end())
        return;
    fonts.files.erase(found);
    RebuildApplicationFonts(fonts);
}

} // namespace

bool AddPrivateFontFile(const std::string& path) {
    InitFontconfig();
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    return AddFontFileLocked(ThePrivateFonts(), path);
}

void RemovePrivateFontFile(const std::string& path) {
    InitFontconfig();
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    RemoveFontFileLocked(ThePrivateFonts(), path);
}

int AddPrivateFontMemory(const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return 0;
    InitFontconfig();
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    PrivateFonts& fonts = ThePrivateFonts();
    // fontconfig and FreeType find faces by file: the bytes get a private file that
    // lives as long as the installation.
    std::error_code error;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("kit-fonts-" + std::to_string(::getpid()));
    if (!error)
        std::filesystem::create_directories(folder, error);
    if (error)
        return 0;
    const int handle = fonts.nextHandle++;
    const std::string path = (folder / ("font" + std::to_string(handle))).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 0;
    }
    if (!AddFontFileLocked(fonts, path)) {
        std::filesystem::remove(path, error);
        return 0;
    }
    fonts.fromMemory[handle] = path;
    return handle;
}

void RemovePrivateFontMemory(int handle) {
    InitFontconfig();
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    PrivateFonts& fonts = ThePrivateFonts();
    auto found = fonts.fromMemory.find(handle);
    if (found == fonts.fromMemory.end())
        return;
    RemoveFontFileLocked(fonts, found->second);
    std::error_code error;
    std::filesystem::remove(found->second, error);
    fonts.fromMemory.erase(found);
}

} // namespace Platform
