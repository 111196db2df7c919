// Draws a sheet of the fonts: the sample layered image font (at its design size,
// scaled and tinted), the strip font, system fonts at 10, 12 and 14 points with
// their styles, colour codes, justification and a word-wrapped paragraph; writes
// it as PNG.
// Usage: kit_fontsheet [out.png] [fonts folder]   (defaults fontsheet.png, Data/Fonts)
#include "Framework/Fonts/FontHost.h"
#include "Framework/Fonts/ImageFont.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "common/PngWriter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr int SheetWidth = 820;
constexpr int SheetHeight = 860;
const Color Caption(150, 170, 200);

// Shared by both columns of WrapSection. Its colour codes sit in the middle of the text, so
// wrapping has to cope with them.
const wchar_t* Paragraph =
    L"Every text the player reads is drawn by these fonts: layered bitmap fonts from descriptor files, "
    L"strip fonts with metrics files, and system fonts by face and size. ^FFD040^Colour codes^oldclr^ "
    L"change the colour inside a line, and long lines wrap at blanks.";

// Paints 215 bands of 4 rows, which fill the 860 rows exactly. Whole-number steps take the colour
// from (28, 36, 58) at the top to (47, 59, 87) in the last band, at y = 856.
void FillBackground(MemoryImage& sheet) {
    Graphics g(&sheet);
    for (int y = 0; y < SheetHeight; y += 4) {
        g.SetColor(Color(28 + y * 20 / SheetHeight, 36 + y * 24 / SheetHeight, 58 + y * 30 / SheetHeight));
        g.FillRect(0, y, SheetWidth, 4);
    }
}

// A small caption above each section.
void Label(Graphics& g, Font& font, int y, const std::wstring& text) {
    // Leaves the caption font and colour set in g, so each section has to set its own before it
    // draws its samples.
    g.SetFont(&font);
    g.SetColor(Caption);
    DrawString(g, text, 20, y);
}

// Each section takes the y of its caption and returns where its content ends; main adds the gap.
// Starting at 24, this one draws at 58, 94, 124 and 168 and returns 190.
int LayeredSection(Graphics& g, Font& caption, ImageFont& layered, int y) {
    Label(g, caption, y,
          L"Layered image font (SampleFont.txt: shadow layer under a face layer, kerning AV To Ya)");
    y += 34;
    g.SetFont(&layered);
    g.SetColor(ColorWhite);
    DrawString(g, L"The quick brown fox jumps over AV To Ya!", 20, y);
    y += 36;
    g.SetColor(Color(255, 210, 90));
    DrawString(g, L"Gold tint: 1234567890 (%&?) [x] {y}", 20, y);
    // Works on a copy, because the colour code and wrap sections later use the same layered font
    // and expect it at its design size.
    std::unique_ptr<Font> small = layered.Duplicate();
    auto& smallFont = static_cast<ImageFont&>(*small);
    smallFont.SetPointSize(12);
    y += 30;
    g.SetFont(&smallFont);
    g.SetColor(Color(170, 230, 255));
    DrawString(g, L"Scaled to 12 points from the 18-point layers.", 20, y);
    std::unique_ptr<Font> large = layered.Duplicate();
    auto& largeFont = static_cast<ImageFont&>(*large);
    largeFont.SetScale(1.5);
    y += 44;
    g.SetFont(&largeFont);
    g.SetColor(ColorWhite);
    DrawString(g, L"Scale 1.5: Shop Town", 20, y);
    return y + 22;
}

int StripSection(Graphics& g, Font& caption, ImageFont& strip, int y) {
    Label(g, caption, y,
          L"Strip font (StripFont.png + StripFontMetrics.txt; capitals use the lower-case glyphs)");
    y += 26;
    g.SetFont(&strip);
    g.SetColor(ColorWhite);
    DrawString(g, L"the quick brown fox: 0123456789 (yes!) \"quoted\" - SHOUTING TOO", 20, y);
    return y + 18;
}

int SystemSection(Graphics& g, Font& caption, int y) {
    Label(g, caption, y,
          L"System fonts: DejaVu Sans at 10, 12 and 14 points; bold, italic, underline, shadow, alpha");
    y += 8;
    for (int points : {10, 12, 14}) {
        SysFont font("DejaVu Sans", points);
        // Moves down by the new font's own line spacing plus 4, so the distance grows with the
        // point size and the section's height depends on the installed font.
        y += font.GetLineSpacing() + 4;
        g.SetFont(&font);
        g.SetColor(ColorWhite);
        DrawString(g,
                   std::to_wstring(points) + L" pt: The quick brown fox jumps over the lazy dog. 0123456789",
                   20, y);
    }
    SysFont bold("DejaVu Sans", 14, true);
    SysFont italic("DejaVu Sans", 14, false, true);
    SysFont underline("DejaVu Sans", 14, false, false, true);
    SysFont shadow("DejaVu Sans", 14);
    shadow.shadow = true;
    y += 26;
    int x = 20;
    struct Styled {
        SysFont* font;
        const wchar_t* text;
        Color color;
    };
    // Lays the samples out on one line: x moves on by the measured width of each text plus 24. The
    // bold font serves twice, the second time with alpha 128 of 255.
    for (const Styled& s :
         {Styled{&bold, L"Bold", Color(255, 220, 120)}, Styled{&italic, L"Italic", ColorWhite},
          Styled{&underline, L"Underline", Color(160, 220, 255)}, Styled{&shadow, L"Shadow", ColorWhite},
          Styled{&bold, L"Half transparent", Color(255, 255, 255, 128)}}) {
        g.SetFont(s.font);
        g.SetColor(s.color);
        DrawString(g, s.text, x, y);
        x += s.font->StringWidth(s.text) + 24;
    }
    return y + 12;
}

int ColourCodeSection(Graphics& g, Font& caption, Font& sys14, ImageFont& layered, int y) {
    Label(g, caption, y,
          L"Colour codes: ^RRGGBB^ sets red, green and blue, ^oldclr^ restores, ^^ writes a caret");
    // The doubled caret should come out as a single one. The codes are the reason for calling
    // WriteString here, where the plain samples use DrawString.
    const std::wstring coded =
        L"^FF5050^red ^60D060^green ^5090FF^blue ^oldclr^back again, a caret ^^ and more";
    y += 26;
    g.SetFont(&sys14);
    g.SetColor(ColorWhite);
    WriteString(g, coded, 20, y, 0);
    y += 34;
    g.SetFont(&layered);
    // This is the colour that ^oldclr^ returns to, so "Plain" shows it again after the two coded
    // words.
    g.SetColor(Color(255, 240, 200));
    WriteString(g, L"^FF8040^Hot ^40E0FF^Cold ^oldclr^Plain", 20, y, 0);
    return y + 14;
}

int JustifySection(Graphics& g, Font& caption, Font& sys12, int y) {
    Label(g, caption, y, L"Justification in a 360-pixel box: left, centred, right");
    y += 10;
    g.SetColor(Color(80, 100, 140));
    g.DrawRect(20, y, 360, 3 * 20 + 8);
    g.SetFont(&sys12);
    g.SetColor(ColorWhite);
    const int justifications[] = {JustifyLeft, JustifyCenter, JustifyRight};
    // The right-justified text carries a colour code on purpose of the test: if the code counted
    // towards the width, the line would end short of the right edge.
    const wchar_t* names[] = {L"Left justified", L"Centred", L"Right ^FFD040^justified"};
    for (int i = 0; i < 3; ++i)
        WriteString(g, names[i], 20, y + 20 * (i + 1), 360, justifications[i]);
    return y + 3 * 20 + 16;
}

int WrapSection(Graphics& g, Font& caption, Font& sys12, ImageFont& layered, int y) {
    Label(g, caption, y, L"Word wrap: the same paragraph in a 380-pixel and a 360-pixel column");
    y += 12;
    g.SetFont(&sys12);
    // Measures with the font set in g, so SetFont comes first. The height is needed before drawing
    // because the panel is filled underneath the text.
    const int sysHeight = GetWordWrappedHeight(g, 380, Paragraph);
    g.SetColor(Color(60, 76, 110));
    g.FillRect(20, y, 380, sysHeight);
    g.SetColor(ColorWhite);
    // The rectangle's height is 0; the measured height serves for the panel and for the value
    // returned.
    WriteWordWrapped(g, Rect(20, y, 380, 0), Paragraph);

    std::unique_ptr<Font> small = layered.Duplicate();
    auto& smallFont = static_cast<ImageFont&>(*small);
    smallFont.SetPointSize(13);
    smallFont.EnsurePrepared(); // the metrics follow the new size once the layers are prepared
    g.SetFont(&smallFont);
    const int layeredHeight = GetWordWrappedHeight(g, 360, Paragraph);
    g.SetColor(Color(60, 76, 110));
    // The second column starts 30 pixels after the first ends at 400, and ends at 790 within the
    // sheet's 820.
    g.FillRect(430, y, 360, layeredHeight);
    g.SetColor(ColorWhite);
    WriteWordWrapped(g, Rect(430, y, 360, 0), Paragraph);
    // The taller column decides where the content ends.
    return y + std::max(sysHeight, layeredHeight);
}

} // namespace

int main(int argc, char** argv) {
    // Arguments go by position, so a fonts folder can be given only together with an output name.
    const std::string output = argc > 1 ? argv[1] : "fontsheet.png";
    const std::string folder = argc > 2 ? argv[2] : "Data/Fonts";

    auto layered = ImageFont::ConstructFromFile(GetDefaultFontHost(), folder + "/SampleFont.txt");
    std::shared_ptr<Image> stripImage = ReadImageFile(folder + "/StripFont.png");
    auto strip = ImageFont::ConstructFromImage(stripImage, folder + "/StripFontMetrics.txt");
    // Both fonts are checked before drawing starts, so a failed load leaves no picture written.
    if (!layered->IsLoaded() || !strip->IsLoaded()) {
        std::fprintf(stderr, "kit_fontsheet: the sample fonts in %s did not load\n", folder.c_str());
        return 1;
    }
    SysFont caption("DejaVu Sans", 9);
    SysFont sys12("DejaVu Sans", 12);
    SysFont sys14("DejaVu Sans", 14);

    MemoryImage sheet;
    sheet.Create(SheetWidth, SheetHeight);
    // Uses a Graphics of its own, so its last colour does not carry over into the one made below.
    FillBackground(sheet);
    Graphics g(&sheet);
    int y = 24;
    // Sections must run in this order, since each starts where the previous one ended: this one
    // returns 190, the strip section starts at 226 and returns 270, and the system fonts start at
    // 306.
    y = LayeredSection(g, caption, *layered, y) + 36;
    y = StripSection(g, caption, *strip, y) + 36;
    y = SystemSection(g, caption, y) + 36;
    y = ColourCodeSection(g, caption, sys14, *layered, y) + 36;
    y = JustifySection(g, caption, sys12, y) + 30;
    y = WrapSection(g, caption, sys12, *layered, y);

    if (!Tools::WritePng(output, sheet.GetBits(), SheetWidth, SheetHeight, SheetWidth, false)) {
        std::fprintf(stderr, "kit_fontsheet: cannot write %s\n", output.c_str());
        return 1;
    }
    // The sheet's height is fixed, so compare the printed y with SheetHeight (860) after adding or
    // enlarging a section.
    std::printf("wrote %s (content ends at y = %d)\n", output.c_str(), y);
    return 0;
}
