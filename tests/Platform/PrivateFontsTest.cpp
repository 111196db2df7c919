// Fonts installed for the process: from a file or from bytes, refused when they
// hold no font, and their faces opened by family name until removed; bytes are
// never written to the disk.
#include "Platform/SystemFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <unistd.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// The font with every "DejaVu" of its name table (as single bytes and as UTF-16)
// spelt "Kitmem": a family no font of the system has.
std::vector<uint8_t> WithFamilyOfItsOwn(std::vector<uint8_t> font) {
    const size_t tables = size_t(font.at(4)) << 8 | font.at(5);
    for (size_t record = 12; record < 12 + 16 * tables; record += 16) {
        if (std::string(font.begin() + long(record), font.begin() + long(record) + 4) != "name")
            continue;
        const size_t begin = BigEndian32(font, record + 8);
        const size_t end = begin + BigEndian32(font, record + 12);
        for (size_t step : {1, 2})
            for (size_t at = begin; at + 6 * step <= end; ++at) {
                bool found = true;
                for (size_t i = 0; i < 6 && found; ++i)
                    found =
                        font[at + i * step + step - 1] == "DejaVu"[i] && (step == 1 || font[at + i * 2] == 0);
                for (size_t i = 0; i < 6 && found; ++i)
                    font[at + i * step + step - 1] = uint8_t("Kitmem"[i]);
            }
    }
    return font;
}

// Sets an environment variable for a scope, and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name))
            before = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (before)
            ::setenv(name, before->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> before;
};

} // namespace

TEST(PrivateFonts, FilesAndBytesThatHoldAFontAreInstalled) {
    std::unique_ptr<Platform::SystemFont> stock =
        Platform::SystemFont::Open("DejaVu Sans", 12, false, false, false);
    ASSERT_TRUE(stock);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kit_private_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string copy = (folder / "Copy Of Font.ttf").string();
    std::filesystem::copy_file(stock->GetFilePath(), copy, std::filesystem::copy_options::overwrite_existing);
    const std::string garbage = (folder / "garbage.ttf").string();
    std::ofstream(garbage) << "no font here";

    EXPECT_TRUE(Platform::AddPrivateFontFile(copy));
    EXPECT_FALSE(Platform::AddPrivateFontFile(garbage));
    EXPECT_FALSE(Platform::AddPrivateFontFile((folder / "missing.ttf").string()));

    const int handle = Platform::AddPrivateFontMemory(Bytes(stock->GetFilePath()));
    EXPECT_GT(handle, 0);
    EXPECT_EQ(Platform::AddPrivateFontMemory(Bytes(garbage)), 0);
    EXPECT_EQ(Platform::AddPrivateFontMemory({}), 0);

    // Faces still open while the fonts come and go.
    Platform::RemovePrivateFontMemory(handle);
    Platform::RemovePrivateFontMemory(handle);
    Platform::RemovePrivateFontFile(copy);
    EXPECT_TRUE(Platform::SystemFont::Open("DejaVu Sans", 12, false, false, false));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// A font's bytes are read from memory: no file goes to the temporary folder, where
// a name that can be guessed was written through a link planted there (a file of
// the user's overwritten with the font). The faces are found by family name, and
// one that is open keeps working after its font is removed.
TEST(PrivateFonts, BytesAreReadFromMemoryAndNothingIsWrittenToTheDisk) {
    std::unique_ptr<Platform::SystemFont> stock =
        Platform::SystemFont::Open("DejaVu Sans Mono", 14, false, false, false);
    ASSERT_TRUE(stock);
    const std::vector<uint8_t> font = WithFamilyOfItsOwn(Bytes(stock->GetFilePath()));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kit_font_bytes_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path planted = folder / "tmp" / ("kit-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(planted);
    const std::filesystem::path victim = folder / "victim";
    std::ofstream(victim) << "the user's file";
    for (int n = 1; n <= 64; ++n)
        std::filesystem::create_symlink(victim, planted / ("font" + std::to_string(n)));
    auto entries = [&] {
        size_t count = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(folder / "tmp");
             it != std::filesystem::recursive_directory_iterator(); ++it)
            ++count;
        return count;
    };
    const size_t plantedEntries = entries();

    int handle = 0;
    {
        ScopedEnvironment temporaryFolder("TMPDIR", (folder / "tmp").string());
        handle = Platform::AddPrivateFontMemory(font);
    }
    ASSERT_GT(handle, 0);
    const std::vector<uint8_t> victimBytes = Bytes(victim.string());
    EXPECT_TRUE(std::string(victimBytes.begin(), victimBytes.end()) == "the user's file")
        << "the user's file now holds " << victimBytes.size() << " bytes";
    EXPECT_EQ(entries(), plantedEntries);

    std::unique_ptr<Platform::SystemFont> own =
        Platform::SystemFont::Open("Kitmem Sans Mono", 14, false, false, false);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetFamilyName(), "Kitmem Sans Mono");
    EXPECT_FALSE(std::filesystem::exists(own->GetFilePath()));
    const std::wstring text = L"Kit 0123";
    EXPECT_EQ(own->MeasureText(text), stock->MeasureText(text));

    Platform::RemovePrivateFontMemory(handle);
    EXPECT_EQ(own->MeasureText(text), stock->MeasureText(text));
    // Glyphs it has not drawn yet are read from the font's bytes: the open face
    // still holds them (they would be freed memory under FreeType otherwise).
    const std::wstring unseen = L"Wavy jQ&";
    EXPECT_EQ(own->MeasureText(unseen), stock->MeasureText(unseen));
    for (const std::wstring& drawn : {text, std::wstring(L"%@xz")}) {
        std::vector<uint8_t> mask(64 * 32), expected(64 * 32);
        own->RenderText(drawn, 0, 20, mask.data(), 64, 32, 64);
        stock->RenderText(drawn, 0, 20, expected.data(), 64, 32, 64);
        EXPECT_NE(std::count(mask.begin(), mask.end(), 0), long(mask.size()));
        EXPECT_TRUE(mask == expected) << std::string(drawn.begin(), drawn.end());
    }
    std::unique_ptr<Platform::SystemFont> after =
        Platform::SystemFont::Open("Kitmem Sans Mono", 14, false, false, false);
    ASSERT_TRUE(after);
    EXPECT_NE(after->GetFamilyName(), "Kitmem Sans Mono");
    std::filesystem::remove_all(folder);
}
