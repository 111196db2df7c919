/*
 * Decides whether the platform's renderer may be used for 3-D drawing, and keeps the verdict in
 * the settings store. TestD3D drives a run: SetupTest makes a renderer through the host, checks
 * its kind and memory and looks for a stored pass of the same set-up; without one, RunBlendTests
 * draws small pictures into an off-screen target and compares the pixels read back. The outcome
 * travels in failureReason, warning and firstTest rather than in return values. Failed renderer
 * calls are thrown by Check and caught within the same run. WriteResults must come before
 * ReleaseAll, which drops the store along with the renderer.
 */
#include "Framework/Display/D3DTester.h"

#include "Framework/Display/DisplayHost.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Util/Fnv.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/LittleEndian.h"
#include "Platform/SettingsStore.h"
#include "Platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace Kit {

// A size below 1 in either direction leaves an empty 0 x 0 image, so loops bounded by width and
// height do nothing. Otherwise every pixel starts at zero, whatever the image held before.
void D3DTestImage::Resize(int w, int h) {
    pixels.clear();
    width = height = 0;
    if (w < 1 || h < 1)
        return;
    pixels.assign(static_cast<size_t>(w) * h, 0u);
    width = w;
    height = h;
}

namespace {

// Gives -1 for an empty mask, which MoveChannel takes to mean that the format lacks the channel.
int HighestBit(uint32_t mask) {
    int bit = -1;
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            bit = i;
    return bit;
}

// The masked channel moved so that the mask's highest bit lands on bit `top`.
uint32_t MoveChannel(uint32_t pixel, uint32_t mask, int top) {
    const int high = HighestBit(mask);
    if (high < 0)
        return 0;
    // For a 16-bit red mask of 0xF800 the highest bit is 15; with top 23 the value moves left by
    // 8, so full red becomes 0xF80000. The low bits are not filled in, so full red reads as 0xF8
    // and not 0xFF.
    const uint32_t value = pixel & mask;
    const uint32_t moved = high >= top ? value >> (high - top) : value << (top - high);
    // Keeps the eight bits ending at top. A channel wider than eight bits would otherwise spill
    // its low bits into the channel below.
    return moved & (0xFFu << (top - 7));
}

// The identity the verdict is kept for: 16 bytes made from the renderer's name.
std::array<uint8_t, 16> IdentityOf(const std::string& name) {
    std::array<uint8_t, 16> guid{};
    // Two hashes of the same name, the second with a different extra argument, fill the two halves
    // of the identity.
    const uint64_t halves[2] = {Fnv1a(name), Fnv1a(name, kFnvPrime * 31)};
    for (int i = 0; i < 8; ++i) {
        // Lowest byte first by shifting, so the stored identity does not depend on the machine's
        // byte order.
        guid[static_cast<size_t>(i)] = static_cast<uint8_t>(halves[0] >> (8 * i));
        guid[static_cast<size_t>(i + 8)] = static_cast<uint8_t>(halves[1] >> (8 * i));
    }
    return guid;
}

// The year, in UTC, in which the file was last written, or 0 when it cannot be read.
// IsCardSupported compares the result with 2002, so an unreadable file counts as an old driver.
int YearOfFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error)
        return 0;
    // The file clock may count from another starting point than the system clock, so the time is
    // carried over as a distance from now, taken on both clocks.
    const auto asSystem = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(asSystem);
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts))
        return 0;
    return parts.tm_year + 1900;
}

// Always four bytes, lowest first: ReadDword refuses any other length.
Platform::SettingValue DwordValue(uint32_t value) {
    Platform::SettingValue v;
    v.type = Platform::SettingDword;
    v.data.resize(4);
    Platform::WriteLittle32(v.data.data(), value);
    return v;
}

// Stores the text without a terminating zero; ReadText accepts it either way.
Platform::SettingValue TextValue(const std::string& text) {
    Platform::SettingValue v;
    v.type = Platform::SettingString;
    v.data.assign(text.begin(), text.end());
    return v;
}

bool ReadListFile(const std::string& path, std::string& text) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, FileKind::Data))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

// Turns a surface of 16 or 32 bits per pixel into opaque ARGB words, using the format's masks.
// Other depths throw before the output is touched, so callers must be ready for a TestException.
// The pitch is the distance between rows in bytes, not pixels.
void ConvertTestSurface(const uint8_t* pixels, int pitch, int width, int height,
                        const Platform::PixelFormat& format, D3DTestImage& out) {
    if (format.bitDepth == 24)
        throw D3DTester::TestException("Can't test 24-bit mode.");
    if (format.bitDepth != 16 && format.bitDepth != 32)
        throw D3DTester::TestException("Invalid Color Depth");
    out.Resize(width, height);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < out.width; ++x) {
            uint32_t p = 0;
            if (format.bitDepth == 32) {
                // Copied bytewise because the row is only a byte pointer and need not be aligned
                // for a wider read.
                std::memcpy(&p, row + 4 * x, 4);
            } else {
                uint16_t q;
                std::memcpy(&q, row + 2 * x, 2);
                p = q;
            }
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                0xFF000000u | MoveChannel(p, format.redMask, 23) | MoveChannel(p, format.greenMask, 15) |
                MoveChannel(p, format.blueMask, 7);
        }
    }
}

D3DTester::D3DTester(DisplayHost* host) : host(host) {}

D3DTester::~D3DTester() {
    ReleaseAll();
}

// Turns a failed call into a TestException carrying the renderer's own error text. Call it
// straight after the renderer call, while LastError still belongs to that call, and only where a
// TestException is caught.
void D3DTester::Check(bool ok, const char* callText) {
    if (ok)
        return;
    throw TestException(std::string("DXError - ") + callText + ": " +
                        (renderer ? renderer->LastError() : std::string("no renderer")));
}

// Empty when there is no host or the host has no settings key; HasKey then keeps the reading and
// writing of records from going ahead.
std::string D3DTester::TestKey() const {
    const std::string key = host ? host->GetSettingsKey() : std::string();
    return key.empty() ? key : key + "\\Test3D";
}

// Must hold before ReadDword or ReadText is called, since both use the store without checking it.
bool D3DTester::HasKey() const {
    return useRegistry && store && !TestKey().empty();
}

// May be called with nothing set up, as SetupTest does at its start. The textures and the surface
// go before the renderer that made them. The store pointer is only forgotten, not freed.
void D3DTester::ReleaseAll() {
    texture1.reset();
    texture2.reset();
    testSurface.reset();
    if (renderer)
        renderer->SetTarget(nullptr);
    renderer.reset();
    store = nullptr;
}

void D3DTester::TestD3D(Platform::Window* window, const Desktop& desktop) {
    // During demo playback nothing is tested or written; the three results still pass through the
    // host's sync calls below, in the same order as in a live run.
    if (!host || !host->IsDemoPlayback()) {
        resultsToWrite = false;
        if (SetupTest(window, desktop)) {
            RunBlendTests();
        } else if (!resultsToWrite) {
            // Reached when SetupTest stopped before the drawing set-up: no renderer, a refused
            // one, too little memory, or a stored pass. Most of these never got as far as reading
            // the record, so whether this is the first test is judged by whether a FailureReason
            // is already stored.
            Platform::SettingValue value;
            firstTest = !(HasKey() && store->Read(TestKey(), "FailureReason", value));
            resultsToWrite = true;
        }
        if (resultsToWrite)
            WriteResults();
        ReleaseAll();
    }
    if (host) {
        host->DemoSyncString(failureReason);
        host->DemoSyncString(warning);
        host->DemoSyncBool(firstTest);
    }
}

// True only when the surface and a texture format are ready for drawing. False does not always
// mean failure: a stored pass also returns false, with failureReason empty, because there is
// nothing left to draw. Failures leave their text in failureReason.
bool D3DTester::SetupTest(Platform::Window* window, const Desktop& desktop) {
    ReleaseAll();
    driverYear = 0;
    store = host ? host->GetSettingsStore() : nullptr;
    try {
        if (host && window)
            renderer = host->CreateRenderer(*window);
        if (!renderer) {
            failureReason = "No DirectDrawCreateEx";
            return false;
        }
        const Platform::RendererInfo& info = renderer->Info();
        // The device OpenGL names tells apart what SDL calls one renderer.
        description = info.device.empty() ? info.name : info.name + " (" + info.device + ")";
        driver = info.driverFile;
        // Must be set before ReadResults, which compares it with the stored identity so that a
        // verdict for another renderer is not reused.
        displayGuid = IdentityOf(description);
        if (info.software && !(host && host->AcceptsSoftwareRenderer())) {
            // A renderer on the processor is slower than the program's own kernels.
            failureReason = "Software renderer: " + description;
            return false;
        }

        if (info.textureMemory == 0) {
            // A reported size of zero is taken as unknown: it costs a warning, and both memory
            // limits are skipped.
            warning = "GetAvailableVidMem failed: DDERR_UNSUPPORTED";
        } else {
            // The screen's own memory is added to the texture memory before comparing. A 1024 x
            // 768 desktop at 32 bits takes 4 * 1024 * 768 = 3145728 bytes, so with 29 MB for
            // textures the total is 32 MB. Negative sizes count as zero, and part megabytes are
            // dropped.
            const uint64_t screen = static_cast<uint64_t>(std::max(desktop.bitsPerPixel, 0) / 8) *
                                    static_cast<uint64_t>(std::max(desktop.width, 0)) *
                                    static_cast<uint64_t>(std::max(desktop.height, 0));
            const uint64_t megabytes = (screen + info.textureMemory) >> 20;
            if (megabytes < static_cast<uint64_t>(std::max(minVideoMemory, 0))) {
                failureReason = "Not enough video memory.";
                return false;
            }
            if (megabytes < static_cast<uint64_t>(std::max(recommendedVideoMemory, 0)))
                warning = "Low video memory.";
        }
        // Kept aside because ReadResults may replace the warning with the stored one.
        const std::string memoryWarning = warning;

        // True only for a matching record of a pass. A matching record of a failure gives false,
        // so a failed set-up is tested again on each run.
        if (ReadResults())
            return false;
        // From here on the outcome is fresh, so TestD3D writes it even if a later step fails, and
        // leaves firstTest as ReadResults set it.
        resultsToWrite = true;
        // Texts read from a record that was not taken go; the memory warning of
        // this run stays.
        failureReason.clear();
        warning = memoryWarning;

        if (!driver.empty())
            driverYear = YearOfFile(driver);
        // An unsupported card only earns a warning and the drawing tests still decide. There is
        // room for one warning, so this one replaces a memory warning.
        if (!IsCardSupported(description))
            warning = "Unsupported video card: " + description;

        testSurface = renderer->CreateTarget(TestSize, TestSize);
        Check(testSurface != nullptr, "CreateSurface (Primary)");
        readBack.Resize(TestSize, TestSize);
        // The formats are a set of bits. The 32-bit format is preferred; the 16-bit one is
        // accepted with a warning, and DrawTestImage then packs its texels to suit.
        const unsigned formats = info.texelFormats;
        if (formats & static_cast<unsigned>(Platform::TexelFormat::Argb8888)) {
            testFormat = Platform::TexelFormat::Argb8888;
        } else {
            warning = "A8R8G8B8 texture format not supported.";
            if (!(formats & static_cast<unsigned>(Platform::TexelFormat::Argb4444))) {
                failureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
                return false;
            }
            testFormat = Platform::TexelFormat::Argb4444;
        }
        texture1 = renderer->CreateTexture(TextureSize, TextureSize, testFormat);
        Check(texture1 != nullptr, "CreateSurface (TextureSurface1)");
        texture2 = renderer->CreateTexture(TextureSize, TextureSize, testFormat);
        Check(texture2 != nullptr, "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& e) {
        failureReason = e.what();
        return false;
    }
}

// The value is left alone unless the entry exists, has the right type and is exactly four bytes
// long.
bool D3DTester::ReadDword(const char* name, uint32_t& value) {
    Platform::SettingValue v;
    if (!store->Read(TestKey(), name, v) || v.type != Platform::SettingDword || v.data.size() != 4)
        return false;
    value = Platform::ReadLittle32(v.data.data());
    return true;
}

// Texts longer than 4096 bytes are refused rather than cut, which makes ReadResults reject the
// whole record.
bool D3DTester::ReadText(const char* name, std::string& text) {
    Platform::SettingValue v;
    if (!store->Read(TestKey(), name, v) || v.type != Platform::SettingString || v.data.size() > 4096)
        return false;
    text.assign(v.data.begin(), v.data.end());
    // A text written with its terminating zero reads without it.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return true;
}

bool D3DTester::ReadResults() {
    // Stays true unless the whole record matches, so a record for other limits or another renderer
    // counts as no earlier test.
    firstTest = true;
    if (!HasKey())
        return false;
    uint32_t version = 0, minimum = 0, recommended = 0;
    if (!ReadDword("Version", version) || version != RecordVersion || !ReadDword("MinVidMemory", minimum) ||
        minimum != static_cast<uint32_t>(minVideoMemory) || !ReadDword("RecVidMemory", recommended) ||
        recommended != static_cast<uint32_t>(recommendedVideoMemory))
        return false;
    Platform::SettingValue guid;
    // The length is compared first because the content comparison reads as many bytes from
    // displayGuid as the record holds.
    if (!store->Read(TestKey(), "DisplayGUID", guid) || guid.type != Platform::SettingBinary ||
        guid.data.size() != displayGuid.size() ||
        !std::equal(guid.data.begin(), guid.data.end(), displayGuid.begin()))
        return false;
    std::string failure, warned;
    if (!ReadText("FailureReason", failure) || !ReadText("Warning", warned))
        return false;
    // The members change only once both texts have been read, so an incomplete record leaves them
    // as they were.
    failureReason = failure;
    warning = warned;
    firstTest = false;
    return failureReason.empty();
}

// Writes each entry that ReadResults requires; a new condition there needs its entry here, or no
// record will match again. An empty FailureReason is what marks a pass.
void D3DTester::WriteResults() {
    if (!HasKey())
        return;
    const std::string key = TestKey();
    Platform::SettingValue guid;
    guid.type = Platform::SettingBinary;
    guid.data.assign(displayGuid.begin(), displayGuid.end());
    store->Write(key, "Version", DwordValue(RecordVersion));
    store->Write(key, "MinVidMemory", DwordValue(static_cast<uint32_t>(minVideoMemory)));
    store->Write(key, "RecVidMemory", DwordValue(static_cast<uint32_t>(recommendedVideoMemory)));
    store->Write(key, "DisplayGUID", guid);
    store->Write(key, "FailureReason", TextValue(failureReason));
    store->Write(key, "Warning", TextValue(warning));
}

// The first list names cards to refuse. The second, when it can be read, decides alone: only cards
// found in it are supported. Without it, the driver's year and the card's name decide.
bool D3DTester::IsCardSupported(const std::string& cardDescription) {
    std::string list;
    if (ReadListFile(cardListFolder + "vhwb.dat", list) && FindCardInList(list, cardDescription))
        return false;
    if (ReadListFile(cardListFolder + "vhw.dat", list))
        return FindCardInList(list, cardDescription);
    // A driverYear of 0, for no driver file or an unreadable one, also falls under this rule. From
    // 2002 on every name passes.
    if (driverYear < 2002 && FindNoCase(cardDescription.c_str(), "nvidia") < 0 &&
        FindNoCase(cardDescription.c_str(), "radeon") < 0)
        return FindNoCase(cardDescription.c_str(), "ati ") >= 0;
    return true;
}

// Each line of the list is searched for inside the card's description, ignoring case, so a short
// line matches every card whose name contains it. Blank lines are skipped and do not count as
// entries.
bool D3DTester::FindCardInList(const std::string& listText, const std::string& cardDescription) {
    size_t start = 0;
    while (start < listText.size()) {
        size_t end = listText.find('\n', start);
        if (end == std::string::npos)
            end = listText.size();
        // Lines longer than 4000 characters are read in pieces of that length.
        for (size_t piece = start; piece < end; piece += 4000) {
            const std::string line = Trim(listText.substr(piece, std::min<size_t>(4000, end - piece)));
            if (!line.empty() && FindNoCase(cardDescription.c_str(), line.c_str()) >= 0)
                return true;
        }
        start = end + 1;
    }
    return false;
}

// --- The drawing tests -----------------------------------------------------------

struct D3DTester::BlendTest {
    Platform::RenderBlend blend;
    // Each image is one ARGB value filling a whole texture, and the colour beside it is the vertex
    // colour it is drawn with.
    uint32_t firstImage, firstColor;
    uint32_t secondImage, secondColor;
    // Carries no alpha, since Bad compares only red, green and blue.
    uint32_t expected;
    // This text makes the test fail; the one after it is only a warning, for a result close enough
    // but not the same in every pixel looked at.
    const char* failure;
    const char* warningText;
};

// Cuts the image into tiles of TextureSize, and uploads and draws them one after another through
// texture1. The target must already be bound. Throws TestException when an upload or a draw fails.
void D3DTester::DrawTestImage(const std::vector<uint32_t>& image, int imageWidth, int imageHeight, int x,
                              int y, uint32_t color, Platform::RenderBlend blend) {
    const int bytes = Platform::TexelBytes(testFormat);
    std::vector<uint8_t> texels(static_cast<size_t>(TextureSize) * TextureSize * bytes);
    for (int ty = 0; ty < imageHeight; ty += TextureSize) {
        for (int tx = 0; tx < imageWidth; tx += TextureSize) {
            // A tile smaller than the texture leaves the rest cleared.
            std::fill(texels.begin(), texels.end(), 0);
            const int w = std::min(TextureSize, imageWidth - tx);
            const int h = std::min(TextureSize, imageHeight - ty);
            for (int row = 0; row < h; ++row)
                for (int column = 0; column < w; ++column) {
                    const uint32_t c = image[static_cast<size_t>(ty + row) * imageWidth + tx + column];
                    uint8_t* at = &texels[(static_cast<size_t>(row) * TextureSize + column) * bytes];
                    if (testFormat == Platform::TexelFormat::Argb8888) {
                        std::memcpy(at, &c, 4);
                    } else {
                        // Keeps the upper four bits of each channel: 0xFF404040 becomes 0xF444.
                        const uint16_t t = static_cast<uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                                                 ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
                        std::memcpy(at, &t, 2);
                    }
                }
            Check(texture1->Upload(0, 0, TextureSize, TextureSize, texels.data(), TextureSize * bytes),
                  "SetTexture theTexture");
            // With pixel centres on whole numbers, the half-pixel shift puts each texel's centre
            // on a pixel's centre, so the texture lands one to one.
            const float left = static_cast<float>(x + tx) - 0.5f;
            const float top = static_cast<float>(y + ty) - 0.5f;
            // The quad always spans the full texture, even for a smaller tile, whose remaining
            // texels are zero in alpha too.
            const float right = left + TextureSize;
            const float bottom = top + TextureSize;
            const Platform::RenderVertex strip[4] = {{left, top, color, 0, 0},
                                                     {left, bottom, color, 0, 1},
                                                     {right, top, color, 1, 0},
                                                     {right, bottom, color, 1, 1}};
            // The two triangles share the edge between corners 1 and 2 and do not overlap; an
            // overlap would blend those pixels twice and spoil the expected colours.
            const int indices[6] = {0, 1, 2, 2, 1, 3};
            Check(renderer->DrawTriangles(texture1.get(), strip, 4, indices, 6, blend, false),
                  "DrawPrimitive");
        }
    }
}

// Run it while the test surface is still the bound target. Throws when the pixels cannot be read.
void D3DTester::CopyTestSurface() {
    std::vector<uint32_t> argb(static_cast<size_t>(TestSize) * TestSize);
    Check(renderer->ReadPixels(0, 0, TestSize, TestSize, argb.data(), TestSize * 4), "CopyPrimary Lock");
    ConvertTestSurface(reinterpret_cast<const uint8_t*>(argb.data()), TestSize * 4, TestSize, TestSize,
                       Platform::PixelFormat::Xrgb8888(), readBack);
}

namespace {

// Allows for rounding by summing the squared differences of the three channels. The limit is 3 *
// 16 * 16 = 768: being off by 16 in every channel passes, by 17 in every channel (867) fails, and
// a single channel alone may be off by 27 (729) but not 28 (784).
bool Bad(uint32_t pixel, uint32_t expected) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d =
            static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
        sum += d * d;
    }
    return sum > 768;
}

} // namespace

// Draws the two images over each other on black and looks at the top left 10 x 10 pixels. The
// first pixel too far from the expected colour fails the test.
bool D3DTester::RunBlendTest(const BlendTest& test) {
    try {
        Check(renderer->SetTarget(testSurface.get()), "");
        Check(renderer->Clear(0xFF000000), "Clear");
        const std::vector<uint32_t> first(static_cast<size_t>(TextureSize) * TextureSize, test.firstImage);
        const std::vector<uint32_t> second(static_cast<size_t>(TextureSize) * TextureSize, test.secondImage);
        DrawTestImage(first, TextureSize, TextureSize, 0, 0, test.firstColor, test.blend);
        DrawTestImage(second, TextureSize, TextureSize, 0, 0, test.secondColor, test.blend);
        CopyTestSurface();
    } catch (const TestException& e) {
        renderer->SetTarget(nullptr);
        failureReason = e.what();
        return false;
    }
    bool uniform = true;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            if (Bad(readBack.At(x, y), test.expected)) {
                failureReason = test.failure;
                return false;
            }
            // Compared exactly, unlike the check above: pixels that each pass Bad but differ from
            // the corner pixel still cause the warning.
            uniform = uniform && readBack.At(x, y) == readBack.At(0, 0);
        }
    if (!uniform)
        warning = test.warningText;
    return true;
}

// Draws black and white columns partly outside the target, at (-2, -2). A wrong picture only sets
// a warning; false is returned just for a failed renderer call.
bool D3DTester::RunClipTest() {
    try {
        Check(renderer->SetTarget(testSurface.get()), "");
        Check(renderer->Clear(0xFF000000), "Clear");
        std::vector<uint32_t> stripes(static_cast<size_t>(TextureSize) * TextureSize);
        for (int y = 0; y < TextureSize; ++y)
            for (int x = 0; x < TextureSize; ++x)
                stripes[static_cast<size_t>(y) * TextureSize + x] = x % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        DrawTestImage(stripes, TextureSize, TextureSize, -2, -2, 0xFFFFFFFF, Platform::RenderBlend::Normal);
        CopyTestSurface();
    } catch (const TestException& e) {
        renderer->SetTarget(nullptr);
        failureReason = e.what();
        return false;
    }
    // Pixel x shows image column x + 2, which has the same parity, so the expected stripe is still
    // x % 2. The image's last two rows and columns are left out because the shift moved them away.
    for (int y = 0; y < TextureSize - 2; ++y)
        for (int x = 0; x < TextureSize - 2; ++x)
            if (Bad(readBack.At(x, y), x % 2 ? 0xFFFFFFFFu : 0xFF000000u)) {
                warning = "Clip problem detected.";
                return true;
            }
    return true;
}

bool D3DTester::RunBlendTests() {
    // Additive blending here adds the source weighted by its alpha; with the
    // opaque images of the additive test that is the sum of the two.
    static const BlendTest tests[] = {
        {Platform::RenderBlend::Normal, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF, 0x7F007F,
         "Alpha blend Not Supported", "Alpha blend test not uniform."},
        {Platform::RenderBlend::Additive, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF, 0x808080,
         "Additive blend not supported.", "Additive blend test not uniform."},
        {Platform::RenderBlend::Additive, 0xFF404040, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF, 0x808080,
         "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform."},
        {Platform::RenderBlend::Normal, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0x80FFFFFF, 0x7F007F,
         "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform."},
    };
    // The first failure ends the run, clip test included. Worked values: half-transparent red over
    // blue gives about 0x80007F, within Bad's limit of 0x7F007F; 0x40 + 0x40 gives 0x80; and 0x80
    // at half alpha adds 0x40 to 0x40, again 0x80. The last entry takes its half alpha from the
    // vertex colour instead of the image.
    for (const BlendTest& test : tests)
        if (!RunBlendTest(test))
            return false;
    // The return value is not used: a wrong picture leaves a warning, and a failed call leaves its
    // text in failureReason, which is what gets stored.
    RunClipTest();
    renderer->SetTarget(nullptr);
    return true;
}

} // namespace Kit
