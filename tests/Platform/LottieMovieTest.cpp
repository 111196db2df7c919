// Lottie movies through rlottie: what a movie file must be, its picture, its
// text places, and the control's timeline with its marker commands and the
// "play_state" steering.
#include "Platform/LottieMovie.h"
#include "Platform/LottieCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using Platform::LottieMovie;
using Platform::LottieMovieControl;

namespace {

// 100 x 80 at 10 frames a second, 20 frames: a red background, a text place
// "title" of 60 x 20 centred at (50, 20) and markers at frames 3, 5, 8 and 12
// (written out of order in the file).
std::string TinyMovie() {
    std::ifstream in(std::string(KIT_TEST_DATA_DIR) + "/movies/tiny.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<LottieMovie> Load(const std::string& text, std::string& error) {
    return LottieMovie::Load(reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class Recorder : public Platform::MovieEvents {
public:
    void OnMovieInvalidate(const int*) override { ++invalidations; }
    void OnMovieCommand(const std::wstring& command, const std::wstring& arguments) override {
        commands.push_back(command + L"|" + arguments);
    }
    std::vector<std::wstring> commands;
    int invalidations = 0;
};

} // namespace

TEST(LottieMovie, ReadsSizeRateFramesAndMarkersInFrameOrder) {
    std::string error;
    auto movie = Load(TinyMovie(), error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->Width(), 100);
    EXPECT_EQ(movie->Height(), 80);
    EXPECT_DOUBLE_EQ(movie->FrameRate(), 10.0);
    EXPECT_EQ(movie->FrameCount(), 20);
    std::vector<std::pair<std::string, int>> markers;
    for (const auto& m : movie->Markers())
        markers.emplace_back(m.name, m.frame);
    EXPECT_EQ(markers, (std::vector<std::pair<std::string, int>>{{"SOUND_PLAY:MUSIC_A", 3},
                                                                 {"FINISH_STATUS:true", 5},
                                                                 {"SOUND_FADE:MUSIC_A", 8},
                                                                 {"FINISH_STATUS:TRUE", 12}}));
}

TEST(LottieMovie, AnythingElseIsRefusedWithAReason) {
    const std::string movie = TinyMovie();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"blanks", " \n\t "},
        {"a picture", "GIF89a\x01\x00\x01\x00"},
        {"a Flash movie", std::string("FWS\x08\x20\x00\x00\x00", 8)},
        {"an empty object", "{}"},
        {"an array", "[1,2,3]"},
        {"half the movie", movie.substr(0, movie.size() / 2)},
        {"no frames", Replace(movie, "\"op\":20,\"w\"", "\"op\":0,\"w\"")},
        {"no width", Replace(movie, "\"w\":100", "\"w\":0")},
        {"too wide", Replace(movie, "\"w\":100", "\"w\":100000")},
        {"frame rate 0", Replace(movie, "\"fr\":10", "\"fr\":0")},
        {"too large", movie + std::string(LottieMovie::LargestFile, ' ')},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.bytes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(LottieMovie, DrawsScaledToFitWithStraightAlphaAndFindsItsTextPlaces) {
    std::string error;
    auto movie = Load(TinyMovie(), error);
    ASSERT_TRUE(movie) << error;
    // Twice as wide as the movie's shape: a bar of 50 px on each side stays clear.
    std::vector<uint32_t> pixels(300 * 160, 0x12345678u);
    const auto places = movie->Render(0, pixels.data(), 300, 160);
    EXPECT_EQ(pixels[150 * 300 + 150], 0xFFFF0000u);
    EXPECT_EQ(pixels[80 * 300 + 10], 0u);
    EXPECT_EQ(pixels[80 * 300 + 290], 0u);

    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].id, "title");
    EXPECT_EQ(places[0].x, 50 + 40);
    EXPECT_EQ(places[0].y, 20);
    EXPECT_EQ(places[0].width, 120);
    EXPECT_EQ(places[0].height, 40);
    EXPECT_EQ(places[0].color, 0x0000FFu);
}

TEST(LottieMovieControl, MarkersReportTheirCommandsAsTimePassesAndTheEndFinishesOnce) {
    const std::string bytes = TinyMovie();
    const std::string noFinish = Replace(bytes, "FINISH_STATUS:TRUE", "SOUND_STOP:MUSIC_A");
    const struct {
        const char* name;
        const std::string& movie;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"finish marker",
         bytes,
         {L"SOUND_PLAY|MUSIC_A", L"FINISH_STATUS|true", L"SOUND_FADE|MUSIC_A", L"FINISH_STATUS|TRUE"}},
        {"finished by its end",
         noFinish,
         {L"SOUND_PLAY|MUSIC_A", L"FINISH_STATUS|true", L"SOUND_FADE|MUSIC_A", L"SOUND_STOP|MUSIC_A",
          L"FINISH_STATUS|TRUE"}},
    };
    for (const auto& c : cases) {
        Recorder events;
        LottieMovieControl control;
        control.SetEvents(&events);
        std::string error;
        ASSERT_TRUE(
            control.LoadMovie(reinterpret_cast<const uint8_t*>(c.movie.data()), c.movie.size(), error));
        EXPECT_EQ(control.Header().frameCount, 20);
        control.Play();
        control.Advance(290); // frame 2: nothing yet
        EXPECT_TRUE(events.commands.empty()) << c.name;
        control.Advance(10);
        EXPECT_EQ(control.CurrentFrame(), 3);
        EXPECT_EQ(events.commands, std::vector<std::wstring>{L"SOUND_PLAY|MUSIC_A"}) << c.name;
        for (int i = 0; i < 30 && control.IsPlaying(); ++i)
            control.Advance(100);
        EXPECT_FALSE(control.IsPlaying()) << c.name;
        EXPECT_EQ(control.CurrentFrame(), 19) << c.name;
        EXPECT_EQ(events.commands, c.expected) << c.name;
        control.Play(); // an ended movie stays ended until rewound
        EXPECT_FALSE(control.IsPlaying());
    }
}

TEST(LottieMovieControl, PlayStatePausesResumesAndStops) {
    const std::string bytes = TinyMovie();
    Recorder events;
    LottieMovieControl control;
    control.SetEvents(&events);
    std::string error;
    ASSERT_TRUE(control.LoadMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error));
    control.Play();
    control.Advance(100);
    control.SetVariable(L"play_state", L"0");
    control.Advance(1000);
    EXPECT_EQ(control.CurrentFrame(), 1);
    control.Play(); // a paused movie waits for "2"
    EXPECT_FALSE(control.IsPlaying());
    control.SetVariable(L"play_state", L"2");
    control.Advance(100);
    EXPECT_EQ(control.CurrentFrame(), 2);

    control.SetVariable(L"play_state", L"1");
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_EQ(events.commands, std::vector<std::wstring>{L"FINISH_STATUS|TRUE"});
    EXPECT_EQ(control.GetVariable(L"play_state"), L"0");
    control.SetVariable(L"play_state", L"2");
    control.Advance(1000);
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_EQ(events.commands.size(), 1u);

    control.SetVariable(L"soundvol", L"56");
    EXPECT_EQ(control.GetVariable(L"soundvol"), L"56");
    EXPECT_EQ(control.GetVariable(L"never"), L"");
}

// --- Movies checked before rlottie reads them -------------------------------------------------

namespace {

// A movie of 32 x 32 at 25 frames a second with the layers given.
std::string MovieOf(const std::string& layers, const std::string& assets = "[]") {
    return R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":32,"h":32,"assets":)" + assets + R"(,"layers":[)" +
           layers + "]}";
}

std::string ShapeLayer(const std::string& shapes, const std::string& extra = "") {
    return R"({"ty":4,"ip":0,"op":20,"st":0,"ks":{},"shapes":[)" + shapes + "]" + extra + "}";
}

std::string Rectangle() {
    return R"({"ty":"rc","p":{"k":[16,16]},"s":{"k":[32,32]}})";
}

// A group of a full-screen rectangle, its fill and its transform: four shapes.
std::string RectangleGroup() {
    return R"({"ty":"gr","it":[)" + Rectangle() + R"(,{"ty":"fl","c":{"k":[1,0,0,1]}},{"ty":"tr"}]})";
}

std::string Repeated(const std::string& item, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += (i ? "," : "") + item;
    return list;
}

// Shape groups nested the given number of levels deep.
std::string NestedGroups(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += R"({"ty":"gr","it":[)";
    text += Rectangle();
    for (size_t i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

} // namespace

// The three files that broke the game through rlottie, and their kin: each is
// refused with a reason before rlottie reads it, and the limits' own edges load.
// (A layer's keys sit three levels deep: the movie, its layer list, the layer.)
TEST(LottieMovie, AMovieRlottieCannotTakeIsRefusedBeforeItIsRead) {
    using Platform::LottieLimits;
    const std::string picture = R"({"id":"pic","w":4,"h":4,"p":"data:image/png;base64,"})";
    const std::string composition = R"({"id":"comp","layers":[)" + ShapeLayer(Rectangle()) + "]}";
    const std::string selfUse = R"({"id":"loop","layers":[{"ty":0,"refId":"loop","ip":0,"op":20,"ks":{}}]})";
    const std::string fiftyRectangles =
        R"({"id":"many","layers":[)" + ShapeLayer(Repeated(Rectangle(), 50)) + "]}";
    const std::string usesOfMany = Repeated(R"({"ty":0,"refId":"many","ip":0,"op":20,"ks":{}})", 101);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty: it loads
    } cases[] = {
        {"an image layer without its asset (the 100-byte crash)",
         R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":32,"h":32,"layers":[{"ty":2,"ip":0,"op":10,"st":0,"ks":{}}]})",
         "names a missing picture"},
        {"100,000 nested shape groups", MovieOf(ShapeLayer(NestedGroups(100000))), "nests deeper than 64"},
        {"22,000 full-screen rectangle groups", MovieOf(ShapeLayer(Repeated(RectangleGroup(), 22000))),
         "more than 5000 shapes"},
        {"shapes at the limit", MovieOf(ShapeLayer(Repeated(Rectangle(), LottieLimits::MostShapes))), ""},
        {"one shape over", MovieOf(ShapeLayer(Repeated(Rectangle(), LottieLimits::MostShapes + 1))),
         "more than 5000 shapes"},
        {"nesting at the limit",
         MovieOf(ShapeLayer(Rectangle(), ",\"x\":" + std::string(61, '[') + std::string(61, ']'))), ""},
        {"one level over",
         MovieOf(ShapeLayer(Rectangle(), ",\"x\":" + std::string(62, '[') + std::string(62, ']'))),
         "nests deeper than 64"},
        {"layers over the limit", MovieOf(Repeated(R"({"ty":3,"ip":0,"op":20,"ks":{}})", 1001)),
         "more than 1000 layers"},
        {"a composition used often enough to draw too much", MovieOf(usesOfMany, "[" + fiftyRectangles + "]"),
         "more than 5000 shapes"},
        {"an image layer with its picture",
         MovieOf(R"({"ty":2,"refId":"pic","ip":0,"op":20,"ks":{}})", "[" + picture + "]"), ""},
        {"an image layer naming a composition",
         MovieOf(R"({"ty":2,"refId":"comp","ip":0,"op":20,"ks":{}})", "[" + composition + "]"),
         "names a missing picture \"comp\""},
        {"a composition layer with its composition",
         MovieOf(R"({"ty":0,"refId":"comp","ip":0,"op":20,"ks":{}})", "[" + composition + "]"), ""},
        {"a composition layer naming nothing", MovieOf(R"({"ty":0,"refId":"none","ip":0,"op":20,"ks":{}})"),
         "names a missing composition \"none\""},
        {"a composition that contains itself",
         MovieOf(R"({"ty":0,"refId":"loop","ip":0,"op":20,"ks":{}})", "[" + selfUse + "]"),
         "contains itself"},
        {"an unknown layer type", MovieOf(R"({"ty":13,"nm":"camera","ip":0,"op":20,"ks":{}})"),
         "layer 1 (\"camera\") is of an unknown type"},
        {"a layer type in words", MovieOf(R"({"ty":"4","ip":0,"op":20,"ks":{}})"), "unknown type"},
        {"a layer without a type", MovieOf(R"({"ip":0,"op":20,"ks":{}})"), "unknown type"},
        {"a missing parent", MovieOf(ShapeLayer(Rectangle(), R"(,"ind":1,"parent":7)")), "missing parent 7"},
        {"parents in a ring",
         MovieOf(ShapeLayer(Rectangle(), R"(,"ind":1,"parent":2)") + "," +
                 ShapeLayer(Rectangle(), R"(,"ind":2,"parent":1)")),
         "its own ancestor"},
        {"a layer its own parent", MovieOf(ShapeLayer(Rectangle(), R"(,"ind":1,"parent":1)")),
         "its own ancestor"},
        {"a parent chain",
         MovieOf(ShapeLayer(Rectangle(), R"(,"ind":1,"parent":2)") + "," +
                 ShapeLayer(Rectangle(), R"(,"ind":2)")),
         ""},
        {"a repeated key", R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":32,"h":32,"layers":[],"layers":[]})",
         "repeats the key \"layers\""},
        {"two assets of one name", MovieOf(ShapeLayer(Rectangle()), "[" + picture + "," + picture + "]"),
         "two assets"},
        {"no layers", R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":32,"h":32})", "has no layers"},
        {"text after the movie", MovieOf(ShapeLayer(Rectangle())) + "{}", "not well-formed"},
    };
    for (const auto& c : cases) {
        std::string error;
        const bool loaded = static_cast<bool>(Load(c.bytes, error));
        if (!*c.reason) {
            EXPECT_TRUE(loaded) << c.name << ": " << error;
            continue;
        }
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}
