#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Fonts installed for this process only (nothing outside it sees them): their faces
// can then be opened by family name through SystemFont::Open, until removed.
// AddPrivateFontFile takes a font file on the disk; false when it holds no font
// that FreeType can open. AddPrivateFontMemory takes a font file's bytes (a file
// inside an archive) and returns a handle above 0, or 0 when the bytes hold no
// font; its faces are read from memory, nothing is written to the disk. Faces
// opened from a font stay usable after it is removed. Safe from any thread.
bool AddPrivateFontFile(const std::string& path);
void RemovePrivateFontFile(const std::string& path);
int AddPrivateFontMemory(const std::vector<uint8_t>& bytes);
void RemovePrivateFontMemory(int handle);

// A scalable font of the system, chosen by face name through fontconfig and drawn
// with FreeType as anti-aliased coverage. When no font of the name can be opened,
// DejaVu Sans stands in. Hinted advances are whole pixels, so measuring and drawing
// agree exactly. One object may be used from several threads; calls are serialised.
class SystemFont {
public:
    // pixelHeight is the character (em) height in pixels. Bold and italic pick a
    // bold or italic face when the family has one and are synthesised otherwise;
    // underline draws a line under the text. Null only when no font file at all
    // can be opened.
    static std::unique_ptr<SystemFont> Open(const std::string& faceName, int pixelHeight, bool bold,
                                            bool italic, bool underline);
    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // Pixels from the top of a line to the baseline, below the baseline, and both.
    int GetAscent() const;
    int GetDescent() const;
    int GetHeight() const;
    int GetPixelHeight() const;
    // The family and file that were matched (for a font installed from memory, the
    // name its faces go by, which is no file).
    const std::string& GetFamilyName() const;
    const std::string& GetFilePath() const;

    // The advance of the text in pixels: the sum of its characters' advances (no
    // kerning). Characters the font lacks use its missing-glyph advance.
    int MeasureText(const std::wstring& text);
    // Adds the coverage (0-255) of the text to an 8-bit mask of width x height
    // bytes with the given pitch; the text's left edge at x and its baseline at
    // baselineY. Where glyphs overlap the larger coverage stays. Pixels outside the
    // mask are left out.
    void RenderText(const std::wstring& text, int x, int baselineY, uint8_t* mask, int width, int height,
                    int pitch);

private:
    struct Impl;
    explicit SystemFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Platform
