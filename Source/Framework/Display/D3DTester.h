#pragma once
// The 3-D self-test: before the renderer is trusted with the display it checks the
// machine (a renderer for the window, enough memory, a card the lists accept, the
// texture formats) and runs five small drawings whose output is read back and
// compared with the expected colours. The verdict is a failure reason (no 3-D), a
// warning (3-D works but may be doubtful) and whether this was the first test on
// this machine. It is kept in the settings under "<program key>\Test3D" and reused
// while the renderer and the memory settings stay the same; a kept failure is
// never trusted, so a failing machine is tested again at every start.
//
// The card is the renderer: its name is the card's description and identity.
#include "Platform/Renderer.h"
#include "Platform/Surface.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class SettingsStore;
class Window;
} // namespace Platform

namespace Kit {

class DisplayHost;

// The test surface copied out as ARGB.
struct D3DTestImage {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    // Empty unless both sizes are at least 1.
    void Resize(int w, int h);
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Converts a read-back surface of 16 or 32 bits into ARGB (each channel's mask
// moved to its byte, alpha 0xFF); throws D3DTester::TestException for 24 bits
// ("Can't test 24-bit mode.") and other depths ("Invalid Color Depth").
void ConvertTestSurface(const uint8_t* pixels, int pitch, int width, int height,
                        const Platform::PixelFormat& format, D3DTestImage& out);

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : message(std::move(message)) {}
        const char* what() const noexcept override { return message.c_str(); }

    private:
        std::string message;
    };

    // What the memory figure is worked out from.
    struct Desktop {
        int bitsPerPixel = 32;
        int width = 0;
        int height = 0;
    };

    static constexpr int RecordVersion = 2;
    static constexpr int TestSize = 100;
    static constexpr int TextureSize = 64;

    explicit D3DTester(DisplayHost* host);
    ~D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;

    // The whole test for the window's renderer; its verdict is in the fields below.
    void TestD3D(Platform::Window* window, const Desktop& desktop);
    // Identity, memory, the kept verdict, the card lists and the renderer set-up;
    // true when the drawing tests shall run.
    bool SetupTest(Platform::Window* window, const Desktop& desktop);
    // The five drawing tests in order, stopping at the first that fails.
    bool RunBlendTests();
    // True when the kept record matches and holds no failure.
    bool ReadResults();
    void WriteResults();
    // The card lists (refused "vhwb.dat", allowed "vhw.dat") and the driver-age rule.
    bool IsCardSupported(const std::string& cardDescription);
    // True when a trimmed, non-empty line of the text occurs in the description
    // (ignoring case).
    static bool FindCardInList(const std::string& listText, const std::string& cardDescription);
    void ReleaseAll();

    std::string failureReason;
    std::string warning;
    bool firstTest = false;
    int minVideoMemory = 6;
    int recommendedVideoMemory = 14;
    bool useRegistry = true;
    bool resultsToWrite = false;
    int driverYear = 0;
    std::array<uint8_t, 16> displayGuid{};
    std::string driver;
    std::string description;
    D3DTestImage readBack;
    // Where "vhw.dat" and "vhwb.dat" are looked for; empty is the current folder.
    std::string cardListFolder;

private:
    struct BlendTest;

    // Throws "DXError - <call>: <reason>" unless ok.
    void Check(bool ok, const char* callText);
    void DrawTestImage(const std::vector<uint32_t>& image, int imageWidth, int imageHeight, int x, int y,
                       uint32_t color, Platform::RenderBlend blend);
    void CopyTestSurface();
    bool RunBlendTest(const BlendTest& test);
    bool RunClipTest();
    std::string TestKey() const;
    bool HasKey() const;
    bool ReadDword(const char* name, uint32_t& value);
    bool ReadText(const char* name, std::string& text);

    DisplayHost* host;
    Platform::SettingsStore* store = nullptr;
    std::unique_ptr<Platform::Renderer> renderer;
    std::unique_ptr<Platform::RenderTexture> testSurface;
    std::unique_ptr<Platform::RenderTexture> texture1;
    std::unique_ptr<Platform::RenderTexture> texture2;
    Platform::TexelFormat testFormat = Platform::TexelFormat::Argb8888;
};

} // namespace Kit
