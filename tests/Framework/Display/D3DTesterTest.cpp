/*
 * Runs the tester of 3D support against real and scripted renderers and checks the failure reason
 * and warning it ends with. A host supplies both the renderer and the settings store, so two runs
 * on one host share the stored record, while a new host starts without one. The fixture's Run
 * fixes the desktop and the driver year before the test starts. Some tests call one stage alone:
 * the setup, the card lists or the conversion of read-back pixels. The last one goes through a
 * display and checks how the result switches 3D over two builds.
 */
#include "RecordingRenderer.h"

#include "Framework/Display/D3DTester.h"
#include "Platform/SettingsStore.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Kit;
using namespace Kit::Test;

namespace {

const char* const Key = "SOFTWARE\\Kit\\Display\\Test3D";

// The memory renderer: SDL's software renderer, which blends right.
class MemoryRendererHost : public RecordingHost {
public:
    // Returns a real 64 x 64 renderer whatever the window, so what the tester reads back comes
    // from actual blending and not from a scripted list. The override has to raise the count
    // itself.
    std::unique_ptr<Platform::Renderer> CreateRenderer(Platform::Window&) override {
        ++made;
        return Platform::CreateMemoryRenderer(64, 64);
    }
};

struct Tester : ::testing::Test {
    void SetUp() override { window.Create(Platform::WindowSettings{}); }

    // A test on the renderer, as a display's first use of the tester.
    std::unique_ptr<D3DTester> Run(RecordingHost& on, const D3DTester::Desktop& desktop = {32, 1024, 768}) {
        // The host stays with the caller, who must keep it alive while the test runs. The year is
        // set before TestD3D because an unlisted card is judged by it: the card test below refuses
        // one in 2001 and accepts it in 2002, so 2020 keeps that rule out of the result.
        auto tester = std::make_unique<D3DTester>(&on);
        tester->driverYear = 2020;
        tester->TestD3D(&window, desktop);
        return tester;
    }
    uint32_t Dword(Platform::SettingsStore& store, const char* name) {
        Platform::SettingValue v;
        // A missing value or one of another size gives 0xDEAD, which no test expects, so the
        // comparison fails visibly. The bytes are joined lowest first, {1, 0, 0, 0} being 1, and
        // the top one is made unsigned before its shift so that it can't reach an int's sign bit.
        if (!store.Read(Key, name, v) || v.data.size() != 4)
            return 0xDEADu;
        return v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<uint32_t>(v.data[3]) << 24;
    }
    std::string Text(Platform::SettingsStore& store, const char* name) {
        Platform::SettingValue v;
        // The marker tells an absent value from a stored empty text, which is what a passing run
        // leaves under FailureReason.
        if (!store.Read(Key, name, v))
            return "<none>";
        return std::string(v.data.begin(), v.data.end());
    }

    Platform::NullWindow window;
};

} // namespace

TEST_F(Tester, APassingMachineIsRecordedAndItsVerdictReusedWhileNothingChanged) {
    MemoryRendererHost host;
    auto first = Run(host);
    EXPECT_EQ(first->failureReason, "");
    EXPECT_EQ(first->warning, "");
    EXPECT_TRUE(first->firstTest);
    EXPECT_EQ(first->description, "software");
    EXPECT_EQ(Dword(host.store, "Version"), 2u);
    EXPECT_EQ(Dword(host.store, "MinVidMemory"), 6u);
    EXPECT_EQ(Dword(host.store, "RecVidMemory"), 14u);
    EXPECT_EQ(Text(host.store, "FailureReason"), "");

    // A warning kept in the record stands: the record is reused, not tested again
    // (a new test would find no warning on this renderer).
    Platform::SettingValue warned;
    warned.type = Platform::SettingString;
    warned.data = {'k', 'e', 'p', 't'};
    host.store.Write(Key, "Warning", warned);
    auto second = Run(host);
    EXPECT_FALSE(second->firstTest);
    EXPECT_EQ(second->warning, "kept");
    EXPECT_EQ(Text(host.store, "Warning"), "kept");
}

TEST_F(Tester, AnOutdatedFailedOrChangedRecordIsTestedAgain) {
    struct Case {
        const char* name;
        // Damages one value of a good record that a first run has just written; the other values
        // stay valid, so a new test can only be due to that one.
        std::function<void(Platform::SettingsStore&)> spoil;
    } cases[] = {
        {"version 1",
         [](Platform::SettingsStore& s) {
             Platform::SettingValue v;
             v.data = {1, 0, 0, 0};
             s.Write(Key, "Version", v);
         }},
        {"kept failure",
         [](Platform::SettingsStore& s) {
             Platform::SettingValue v;
             v.type = Platform::SettingString;
             v.data = {'o', 'l', 'd'};
             s.Write(Key, "FailureReason", v);
         }},
        {"another memory setting",
         [](Platform::SettingsStore& s) {
             Platform::SettingValue v;
             v.data = {7, 0, 0, 0};
             s.Write(Key, "MinVidMemory", v);
         }},
        {"another card",
         [](Platform::SettingsStore& s) {
             Platform::SettingValue v;
             v.type = Platform::SettingBinary;
             // Sixteen bytes are the size of a GUID; the pattern stands for a card other than the
             // one recorded by the first run.
             v.data.assign(16, 0xAB);
             s.Write(Key, "DisplayGUID", v);
         }},
    };
    for (const Case& c : cases) {
        MemoryRendererHost host;
        Run(host);
        c.spoil(host.store);
        // The marker goes in after the damage, and only a new test clears it. For another card it
        // is the sole evidence, since the version, memory setting and failure reason would read
        // the same from the old record.
        Platform::SettingValue warned;
        warned.type = Platform::SettingString;
        warned.data = {'k', 'e', 'p', 't'};
        host.store.Write(Key, "Warning", warned);
        auto again = Run(host);
        EXPECT_EQ(again->failureReason, "") << c.name;
        EXPECT_EQ(again->warning, "") << c.name;
        EXPECT_EQ(Dword(host.store, "Version"), 2u) << c.name;
        EXPECT_EQ(Dword(host.store, "MinVidMemory"), 6u) << c.name;
        EXPECT_EQ(Text(host.store, "FailureReason"), "") << c.name;
        EXPECT_EQ(Text(host.store, "Warning"), "") << c.name;
    }
}

TEST_F(Tester, EachDrawingTestComparesWhatItReadsBack) {
    struct Case {
        std::vector<uint32_t> readBacks; // one per test, in order
        const char* failure;
        const char* warning;
    } cases[] = {
        {{0xFF000000}, "Alpha blend Not Supported", ""},
        {{0xFF7F007F, 0xFF202020}, "Additive blend not supported.", ""},
        // Additive 0x40 grey twice reading back 0x7E passes (distance 12); the
        // stripes of the clip test do not come back.
        {{0xFF7F007F, 0xFF7E7E7E, 0xFF808080, 0xFF7F007F, 0xFF000000}, "", "Clip problem detected."},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        // The list is consumed one entry per drawing test, so its length shows how far a case
        // gets: one for a failed alpha blend, two for a failed additive blend, five for a run that
        // reaches the clip test. A clip problem leaves the failure reason empty and gives only a
        // warning.
        host.configure = [&](RecordingRenderer& r) { r.readBackSequence = c.readBacks; };
        auto tester = Run(host);
        EXPECT_EQ(tester->failureReason, c.failure);
        EXPECT_EQ(tester->warning, c.warning);
    }
}

TEST_F(Tester, MemoryFormatsAndRenderersDecideBeforeAnyDrawing) {
    struct Case {
        const char* name;
        // Bytes reported by the renderer. The desktop's 1024 x 768 x 4 bytes, 3 MB, are added
        // before the limits apply: 2 MB makes 5, under the minimum of 6, and fails. A report of 0
        // counts as no figure and only warns.
        uint64_t memory;
        // Bit set of texture formats. As the cases show, 1 satisfies the tester, 2 leaves only
        // A4R4G4B4 and warns, and 4 offers neither, which gives the failure and the warning
        // together.
        unsigned formats;
        bool noRenderer;
        const char* failure;
        const char* warning;
        const char* device = "";
        bool software = false;
    } cases[] = {
        // 8 MB beside a 1024 x 768 x 32 desktop is 11 MB: above 6, below 14.
        {"low memory", 8u << 20, 1, false, "", "Low video memory."},
        {"too little memory", 2u << 20, 1, false, "Not enough video memory.", ""},
        {"no figure", 0, 1, false, "", "GetAvailableVidMem failed: DDERR_UNSUPPORTED"},
        {"only 4444", 256u << 20, 2, false, "", "A8R8G8B8 texture format not supported."},
        {"no format", 256u << 20, 4, false, "A4R4G4B4 and A8R8G8B8 texture formats not supported.",
         "A8R8G8B8 texture format not supported."},
        {"no renderer", 256u << 20, 1, true, "No DirectDrawCreateEx", ""},
        {"software", 256u << 20, 1, false, "Software renderer: recorder", "", "", true},
        {"OpenGL in software", 256u << 20, 1, false, "Software renderer: recorder (llvmpipe (LLVM 15))", "",
         "llvmpipe (LLVM 15)", true},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.noRenderer = c.noRenderer;
        host.configure = [&](RecordingRenderer& r) {
            r.info.textureMemory = c.memory;
            r.info.texelFormats = c.formats;
            r.info.device = c.device;
            r.info.software = c.software;
        };
        D3DTester tester(&host);
        tester.driverYear = 2020;
        // Only the setup stage is called, so the cases need no read-back values.
        tester.SetupTest(&window, {32, 1024, 768});
        EXPECT_EQ(tester.failureReason, c.failure) << c.name;
        EXPECT_EQ(tester.warning, c.warning) << c.name;
    }
}

TEST_F(Tester, TheCardListsAndTheDriversAgeDecideWhichCardsPass) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kit_d3dtester_lists";
    std::filesystem::remove_all(folder);
    // The folder is emptied first, so that lists left by an interrupted run can't decide a case.
    std::filesystem::create_directories(folder);
    const std::string prefix = folder.string() + "/";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tester opens the file.
    auto write = [&](const char* name, const char* text) { std::ofstream(folder / name) << text; };
    struct Case {
        // A missing list and a list without entries differ. Without a file the card's name and the
        // driver year decide; a file of blank lines admits no card, even in 2020. Entries match
        // whatever their case and surrounding spaces, and a refused entry outweighs an allowed
        // one.
        const char* allowed; // nullptr: no file
        const char* refused;
        int year;
        const char* card;
        bool supported;
    } cases[] = {
        {nullptr, nullptr, 2001, "Rage ATI Pro", true},  {nullptr, nullptr, 2001, "Some Card", false},
        {nullptr, nullptr, 2001, "NVIDIA thing", true},  {nullptr, nullptr, 2002, "Some Card", true},
        {"\n   \n\n", nullptr, 2020, "Any Card", false}, {"  any  \n", nullptr, 2020, "Any Card", true},
        {"Any", "card", 2020, "Any Card", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder / "vhw.dat");
        std::filesystem::remove(folder / "vhwb.dat");
        if (c.allowed)
            write("vhw.dat", c.allowed);
        if (c.refused)
            write("vhwb.dat", c.refused);
        D3DTester tester(nullptr);
        tester.cardListFolder = prefix;
        tester.driverYear = c.year;
        EXPECT_EQ(tester.IsCardSupported(c.card), c.supported) << c.card << " " << c.year;
    }
    std::filesystem::remove_all(folder);
}

TEST(TestSurface, SixteenBitPixelsWidenAndOtherDepthsAreRefused) {
    const uint16_t pixels[2] = {0xF800, 0x07FF};
    D3DTestImage image;
    ConvertTestSurface(reinterpret_cast<const uint8_t*>(pixels), 4, 2, 1, Platform::PixelFormat::Rgb565(),
                       image);
    // Five bits of red, 31, become 31 << 3 = 0xF8; six bits of green, 63, become 63 << 2 = 0xFC.
    // The low bits stay zero and alpha is set to 0xFF.
    EXPECT_EQ(image.At(0, 0), 0xFFF80000u);
    EXPECT_EQ(image.At(1, 0), 0xFF00FCF8u);
    struct Case {
        int depth;
        const char* message;
    } cases[] = {{24, "Can't test 24-bit mode."}, {8, "Invalid Color Depth"}};
    for (const Case& c : cases) {
        try {
            ConvertTestSurface(reinterpret_cast<const uint8_t*>(pixels), 4, 2, 1,
                               Platform::PixelFormat{c.depth, 0xFF0000, 0xFF00, 0xFF}, image);
            ADD_FAILURE() << c.depth;
        } catch (const D3DTester::TestException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Tester, TheDisplayTurnsThreeDOffOnAFailureAndOnAFirstWarningUntilItsNextBuild) {
    struct Case {
        const char* name;
        bool wanted;
        std::vector<uint32_t> readBacks;
        bool onAfterFirst;
        bool onAfterSecond;
    } cases[] = {
        {"not wanted", false, {}, true, true},
        {"failure", true, {0xFF000000}, false, false},
        {"warning", true, {0xFF7F007F, 0xFF808080, 0xFF808080, 0xFF7F007F, 0xFF000000}, false, true},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.want3D = c.wanted;
        host.configure = [&](RecordingRenderer& r) { r.readBackSequence = c.readBacks; };
        DDInterface display(&host);
        // The flag is the request going into Init and the answer coming out of it, so it has to be
        // set before the first build.
        display.is3D = true;
        display.Init(&window, true);
        EXPECT_EQ(display.is3D, c.onAfterFirst) << c.name;
        EXPECT_EQ(display.GetTester() != nullptr, c.wanted) << c.name;
        // Counted after the first build, so that the difference covers the second one alone: one
        // renderer if 3D is on, none if it is off. A repeated test would show up as an extra one.
        const int renderers = host.made;
        display.Init(&window, true);
        EXPECT_EQ(display.is3D, c.onAfterSecond) << c.name;
        // The test runs once per display.
        EXPECT_EQ(host.made - renderers, c.onAfterSecond ? 1 : 0) << c.name;
    }
}
