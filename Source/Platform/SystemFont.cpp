#include "Platform/SystemFont.h"
#include "Platform/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
// After fontconfig.h, whose types it uses.
#include <fontconfig/fcfreetype.h>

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

using FontBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct MatchedFile {
    std::string path; // for a font from memory, the name its faces are known by
    int index = 0;
    std::string family;
    FontBytes bytes; // a font from memory: its bytes, kept while a face uses them
};

// A font installed from memory: fontconfig knows its faces from patterns made
// here, under a name that is no file, and FreeType reads them from the bytes.
// Nothing of it is ever written to the disk.
struct MemoryFont {
    std::string name;
    FontBytes bytes;
    std::vector<FcPattern*> faces; // one reference each, released with the font
};

struct PrivateFonts {
    std::vector<std::string> files;       // installed files, in order
    std::map<int, MemoryFont> fromMemory; // by handle
    FcFontSet* memoryFaces = nullptr;     // the faces of fromMemory, matched with the system's
    int nextHandle = 1;
};

PrivateFonts& ThePrivateFonts() {
    static PrivateFonts fonts;
    return fonts;
}

// The memory font of the name; null when there is none (any more).
FontBytes MemoryFontBytes(const PrivateFonts& fonts, const std::string& name) {
    for (const auto& [handle, font] : fonts.fromMemory)
        if (font.name == name)
            return font.bytes;
    return nullptr;
}

// The file fontconfig picks for a family, weight and slant, among the system's
// fonts and those of this process; false when it has none.
bool MatchFont(const std::string& family, bool bold, bool italic, MatchedFile& out) {
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    InitFontconfig();
    const PrivateFonts& fonts = ThePrivateFonts();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcFontSet* sets[3];
    int setCount = 0;
    for (FcFontSet* set : {FcConfigGetFonts(nullptr, FcSetSystem),
                           FcConfigGetFonts(nullptr, FcSetApplication), fonts.memoryFaces})
        if (set)
            sets[setCount++] = set;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontSetMatch(nullptr, sets, setCount, pattern, &result);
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
        out.bytes = MemoryFontBytes(fonts, out.path);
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
    FontBytes bytes; // what a face from memory reads; outlives the face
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

    bool OpenFile(const MatchedFile& file) {
        if (face) {
            FT_Done_Face(face);
            face = nullptr;
        }
        bytes = file.bytes;
        if (bytes)
            return FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), file.index,
                                      &face) == 0;
        return FT_New_Face(library, file.path.c_str(), file.index, &face) == 0;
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
    bool opened = MatchFont(faceName, bold, italic, file) && impl->OpenFile(file);
    if (!opened)
        opened = MatchFont(FallbackFamily, bold, italic, file) && impl->OpenFile(file);
    if (!opened) {
        file = MatchedFile{FallbackFile, 0, FallbackFamily, nullptr};
        opened = impl->OpenFile(file);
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

// fontconfig's patterns of every face in the bytes (a collection holds several),
// named `name`; none when FreeType finds no font in them.
std::vector<FcPattern*> QueryFaces(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::vector<FcPattern*> faces;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return faces;
    const auto* file = reinterpret_cast<const FcChar8*>(name.c_str());
    for (FT_Long index = 0, count = 1; index < count; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face) != 0)
            break;
        count = face->num_faces;
        if (FcPattern* pattern = FcFreeTypeQueryFace(face, file, static_cast<unsigned>(index), nullptr))
            faces.push_back(pattern);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return faces;
}

// The set fontconfig matches the memory fonts from, made again from the fonts
// there are. Called with the fontconfig lock held.
void RebuildMemoryFaces(PrivateFonts& fonts) {
    if (fonts.memoryFaces)
        FcFontSetDestroy(fonts.memoryFaces);
    fonts.memoryFaces = nullptr;
    if (fonts.fromMemory.empty())
        return;
    fonts.memoryFaces = FcFontSetCreate();
    for (const auto& [handle, font] : fonts.fromMemory)
        for (FcPattern* face : font.faces) {
            FcPatternReference(face);
            if (!fonts.memoryFaces || !FcFontSetAdd(fonts.memoryFaces, face))
                FcPatternDestroy(face);
        }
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
    const int handle = fonts.nextHandle;
    MemoryFont font;
    // A name no file of the disk has: fontconfig hands it back as the face's file.
    font.name = "memory font " + std::to_string(handle);
    font.faces = QueryFaces(bytes, font.name);
    if (font.faces.empty())
        return 0;
    font.bytes = std::make_shared<const std::vector<uint8_t>>(bytes);
    ++fonts.nextHandle;
    fonts.fromMemory.emplace(handle, std::move(font));
    RebuildMemoryFaces(fonts);
    return handle;
}

void RemovePrivateFontMemory(int handle) {
    InitFontconfig();
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    PrivateFonts& fonts = ThePrivateFonts();
    auto found = fonts.fromMemory.find(handle);
    if (found == fonts.fromMemory.end())
        return;
    for (FcPattern* face : found->second.faces)
        FcPatternDestroy(face);
    // Faces open from it keep its bytes till they close.
    fonts.fromMemory.erase(found);
    RebuildMemoryFaces(fonts);
}

} // namespace Platform
