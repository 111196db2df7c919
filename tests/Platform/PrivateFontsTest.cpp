// Fonts installed for the process: from a file or from bytes, refused when they
// hold no font, and their faces opened by family name until removed.
#include "Platform/SystemFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
