// Lottie movies through rlottie: what a movie file must be, its picture, its
// text places, and the control's timeline with its marker commands and the
// "play_state" steering.
#include "Platform/LottieMovie.h"
#include "Platform/LottieCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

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
    // A frame rate outside 1 to 120 frames a second is told with its value.
    for (const char* rate : {"1e-09", "0.5", "121", "-10"}) {
        std::string error;
        EXPECT_FALSE(Load(Replace(movie, "\"fr\":10", std::string("\"fr\":") + rate), error)) << rate;
        EXPECT_NE(error.find(std::string("frame rate ") + rate + " is out of range"), std::string::npos)
            << rate << ": " << error;
    }
    for (const char* rate : {"1", "120"}) {
        std::string error;
        EXPECT_TRUE(Load(Replace(movie, "\"fr\":10", std::string("\"fr\":") + rate), error)) << error;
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

namespace {

// A chain of compositions, each using the next; the last holds a rectangle.
std::string CompositionChain(size_t length) {
    std::string assets;
    for (size_t i = 0; i < length; ++i) {
        const std::string inner =
            i + 1 < length ? R"({"ty":0,"refId":"c)" + std::to_string(i + 1) + R"(","ip":0,"op":20,"ks":{}})"
                           : ShapeLayer(Rectangle());
        assets += (i ? "," : "") + std::string(R"({"id":"c)") + std::to_string(i) + R"(","layers":[)" +
                  inner + "]}";
    }
    return MovieOf(R"({"ty":0,"refId":"c0","ip":0,"op":20,"ks":{}})", "[" + assets + "]");
}

// A chain of 10 compositions used by the movie itself (11 levels), then again
// below a chain of 8 (20 levels): checked once, its depth counts at each use.
std::string ReusedDeep() {
    std::string assets;
    auto composition = [](const std::string& id, const std::string& layer) {
        return R"({"id":")" + id + R"(","layers":[)" + layer + "]}";
    };
    auto use = [](const std::string& id) {
        return R"({"ty":0,"refId":")" + id + R"(","ip":0,"op":20,"ks":{}})";
    };
    for (int i = 0; i < 10; ++i)
        assets += composition("d" + std::to_string(i),
                              i < 9 ? use("d" + std::to_string(i + 1)) : ShapeLayer(Rectangle())) +
                  ",";
    for (int i = 0; i < 8; ++i)
        assets += composition("w" + std::to_string(i), use(i < 7 ? "w" + std::to_string(i + 1) : "d0")) +
                  (i < 7 ? "," : "");
    return MovieOf(use("d0") + "," + use("w0"), "[" + assets + "]");
}

// Layers each the parent of the one before: the first has length - 1 parents.
std::string ParentChain(size_t length) {
    std::string layers;
    for (size_t i = 0; i < length; ++i)
        layers += (i ? "," : "") + std::string(R"({"ty":3,"ip":0,"op":20,"ks":{},"ind":)") +
                  std::to_string(i) +
                  (i + 1 < length ? R"(,"parent":)" + std::to_string(i + 1) : std::string()) + "}";
    return MovieOf(layers);
}

// Layers drawn through track mattes, each with the layer above as its matte.
std::string Mattes(size_t count) {
    std::string layers;
    for (size_t i = 0; i < count; ++i)
        layers += (i ? "," : "") + ShapeLayer(Rectangle(), R"(,"td":1)") + "," +
                  ShapeLayer(Rectangle(), R"(,"tt":1)");
    return MovieOf(layers);
}

std::string Masks(size_t count) {
    const std::string mask =
        R"({"mode":"a","pt":{"k":{"c":true,"v":[[0,0],[32,0],[32,32]],"i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]]}},"o":{"k":100}})";
    return MovieOf(ShapeLayer(Rectangle(), R"(,"masksProperties":[)" + Repeated(mask, count) + "]"));
}

// A full-screen rectangle stroked with the dash pattern given.
std::string Dashed(const std::string& pattern) {
    return MovieOf(ShapeLayer(
        Rectangle() + R"(,{"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":1},"d":[)" + pattern + "]}"));
}

std::string Dash(const char* role, const std::string& length) {
    return std::string(R"({"n":")") + role + R"(","v":{"k":)" + length + "}}";
}

// The rectangles given, then a repeater of the copies given.
std::string RepeatedShapes(size_t rectangles, const std::string& copies) {
    return MovieOf(ShapeLayer(Repeated(Rectangle(), rectangles) + R"(,{"ty":"rp","c":{"k":)" + copies +
                              R"(},"o":{"k":0},"tr":{"ty":"tr","so":{"k":100},"eo":{"k":100}}})"));
}

std::string Gradient(const std::string& stops) {
    return MovieOf(ShapeLayer(
        Rectangle() + R"(,{"ty":"gf","o":{"k":100},"t":1,"s":{"k":[0,0]},"e":{"k":[32,0]},"g":{"p":)" +
        stops + R"(,"k":{"k":[0,1,0,0,1,0,0,1]}}})"));
}

// A path through the points given, each a vertex of the path (its tangents nought).
std::string Path(size_t points) {
    std::string vertices, tangents;
    for (size_t i = 0; i < points; ++i) {
        vertices += (i ? "," : "") + std::string("[") + std::to_string(i % 32) + "," +
                    std::to_string(i / 32 % 32) + "]";
        tangents += i ? ",[0,0]" : "[0,0]";
    }
    return R"({"ty":"sh","ks":{"k":{"c":true,"v":[)" + vertices + R"(],"i":[)" + tangents + R"(],"o":[)" +
           tangents + "]}}}";
}

std::string Stroke(const std::string& dash = "") {
    return R"({"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":1})" +
           (dash.empty() ? std::string() : R"(,"d":[)" + Dash("d", dash) + "," + Dash("g", dash) + "]") + "}";
}

std::string Repeater(const std::string& copies) {
    return R"({"ty":"rp","c":{"k":)" + copies +
           R"(},"o":{"k":0},"tr":{"ty":"tr","so":{"k":100},"eo":{"k":100}}})";
}

// A path of the points given, stroked and repeated 100 times, in a composition
// the movie uses the times given.
std::string RepeatedPaths(size_t points, size_t uses) {
    const std::string paths = R"({"id":"paths","layers":[)" +
                              ShapeLayer(Path(points) + "," + Stroke() + "," + Repeater("100")) + "]}";
    return MovieOf(Repeated(R"({"ty":0,"refId":"paths","ip":0,"op":20,"ks":{}})", uses), "[" + paths + "]");
}

// A shape layer scaled to the percent given (its transform's only property).
std::string ScaledLayer(const std::string& shapes, const std::string& percent) {
    return R"({"ty":4,"ip":0,"op":20,"st":0,"ks":{"s":{"k":[)" + percent + "," + percent +
           R"(]}},"shapes":[)" + shapes + "]}";
}

} // namespace

// What rlottie would recurse into or multiply is bounded before it reads the
// movie: each limit's edge loads, one over is refused with the limit named, and
// the sizes that crashed, froze or exhausted the game are refused too.
TEST(LottieMovie, WhatAFrameWouldMultiplyIsBoundedBeforeRlottieReadsIt) {
    using Platform::LottieLimits;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty: it loads
    } cases[] = {
        {"compositions at the depth limit", CompositionChain(LottieLimits::DeepestCompositions - 1), ""},
        {"one composition deeper", CompositionChain(LottieLimits::DeepestCompositions),
         "compositions nest deeper than 16 levels"},
        {"5,000 compositions in a chain", CompositionChain(5000), "compositions nest deeper than 16"},
        {"a composition used shallow first, then too deep", ReusedDeep(), "compositions nest deeper than 16"},
        {"a parent chain at the limit", ParentChain(LottieLimits::LongestParentChain + 1), ""},
        {"one parent more", ParentChain(LottieLimits::LongestParentChain + 2),
         "chain of parents longer than 64"},
        {"a parent chain of 1,000", ParentChain(1000), "chain of parents longer than 64"},
        {"a parent chain of 60,000", ParentChain(60000), "has more than 1000 layers"},
        {"mattes at the limit", Mattes(LottieLimits::MostMattes), ""},
        {"one matte more", Mattes(LottieLimits::MostMattes + 1), "more than 8 track mattes"},
        {"499 mattes", Mattes(499), "more than 8 track mattes"},
        {"masks at the limit", Masks(LottieLimits::MostMasks), ""},
        {"one mask more", Masks(LottieLimits::MostMasks + 1), "more than 64 masks"},
        {"a pattern of a pixel", Dashed(Dash("d", "0.5") + "," + Dash("g", "0.5") + "," + Dash("o", "0")),
         ""},
        {"dashes of 0.0001 on a full-screen stroke", Dashed(Dash("d", "0.0001") + "," + Dash("g", "0.0001")),
         "dash pattern shorter than 1 pixel"},
        {"a dash without a gap", Dashed(Dash("d", "0.0001")), "dash pattern shorter than 1 pixel"},
        {"a gap of negative length", Dashed(Dash("d", "5") + "," + Dash("g", "-4.5")),
         "shorter than 1 pixel"},
        {"a dash short in one keyframe",
         Dashed(Dash("d", R"([{"t":0,"s":[8]},{"t":10,"s":[0.0001]}])") + "," + Dash("g", "0")),
         "shorter than 1 pixel"},
        {"copies at the limit", RepeatedShapes(1, "100"), ""},
        {"100,000 copies", RepeatedShapes(1, "100000"), "repeats a shape more than 100 times"},
        {"copies over the limit in a keyframe", RepeatedShapes(1, R"([{"t":0,"s":[3]},{"t":10,"s":[101]}])"),
         "more than 100 times"},
        {"copies of many shapes", RepeatedShapes(60, "100"), "more than 5000 shapes"},
        {"a gradient of two stops", Gradient("2"), ""},
        {"a gradient of 65 stops", Gradient("65"), "gradient of more than 64 stops"},
        {"a gradient of stops in words", Gradient("\"2\""), "gradient of more than 64 stops"},
        {"path points at the limit", MovieOf(ShapeLayer(Path(1000) + "," + Repeater("100"))), ""},
        {"a path point more", MovieOf(ShapeLayer(Path(1001) + "," + Repeater("100"))),
         "more than 100000 path points"},
        {"a stroked path repeated in a composition used 4 times (3.5 GB)", RepeatedPaths(300, 4),
         "more than 100000 path points"},
        {"a star of 10,000,000 points",
         MovieOf(
             ShapeLayer(R"({"ty":"sr","sy":1,"pt":{"k":1e7},"p":{"k":[16,16]},"or":{"k":16},"ir":{"k":8}})")),
         "more than 100000 path points"},
        {"dashes at the limit: 24,998 of 0.5 (4 points each) on a rectangle 24,998 around",
         MovieOf(ShapeLayer(R"({"ty":"rc","p":{"k":[0,0]},"s":{"k":[6249.5,6249.5]}},)" + Stroke("0.5"))),
         ""},
        {"a dash more",
         MovieOf(ShapeLayer(R"({"ty":"rc","p":{"k":[0,0]},"s":{"k":[6249.75,6249.75]}},)" + Stroke("0.5"))),
         "more than 100000 path points"},
        {"dashes of 0.0001 with gaps of 1 (2.5 s for 224 of them)",
         Dashed(Dash("d", "0.0001") + "," + Dash("g", "1")), "more than 100000 path points"},
        {"a dash of 1 on a 15,000,000 rectangle in a layer scaled to 0.0066 % (1 GB)",
         MovieOf(ScaledLayer(R"({"ty":"rc","p":{"k":[0,0]},"s":{"k":[15000000,15000000]}},)" + Stroke("1"),
                             "0.0066")),
         "more than 100000 path points"},
        {"a dashed stroke around a group scaled 1,000,000 %",
         MovieOf(ScaledLayer(R"({"ty":"gr","it":[)" + Rectangle() + R"(,{"ty":"tr","s":{"k":[1e6,1e6]}}]},)" +
                                 Stroke("1"),
                             "0.01")),
         "more than 100000 path points"},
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

namespace {

// A folder of the test's own, removed when it ends.
struct PictureFolder {
    PictureFolder()
        : path(std::filesystem::temp_directory_path() / ("kit_lottie_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "images");
        std::filesystem::create_directories(path / "folder.png");
        std::filesystem::copy_file(std::string(KIT_TEST_DATA_DIR) + "/movies/red.png", path / "red.png");
        std::filesystem::copy_file(std::string(KIT_TEST_DATA_DIR) + "/movies/huge.png", path / "huge.png");
        std::filesystem::copy_file(path / "red.png", path / "images/red.png");
        std::filesystem::create_symlink("/dev/zero", path / "zero.png");
        std::filesystem::create_symlink("red.png", path / "link.png");
        ::mkfifo((path / "pipe.png").c_str(), 0600);
        std::ofstream(path / "big.png").close();
        std::filesystem::resize_file(path / "big.png", 1ull << 30); // sparse
    }
    ~PictureFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// A 2 x 2 movie showing the picture named by folder and file over all of it.
std::string PictureMovie(const std::string& folder, const std::string& file,
                         const std::string& embedded = "") {
    return R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":2,"h":2,"assets":[{"id":"pic","w":2,"h":2,"u":")" +
           folder + R"(","p":")" + file + "\"" + embedded +
           R"(}],"layers":[{"ty":2,"refId":"pic","ip":0,"op":20,"st":0,"ks":{}}]})";
}

} // namespace

// A movie's pictures come from inside it or from regular files in its own folder,
// read by the check and handed to rlottie inside the movie: rlottie opens no file.
TEST(LottieMovie, PicturesAreReadOnlyFromRegularFilesInTheMoviesFolder) {
    const PictureFolder folder;
    const std::string base64Red = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGP4z8DwH4QZYAwAR8"
                                  "oH+WdZbrcAAAAASUVORK5CYII=";
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty: it loads and shows the red picture
    } cases[] = {
        {"a file in the folder", PictureMovie("", "red.png"), ""},
        {"a file in a folder inside", PictureMovie("images/", "red.png"), ""},
        {"a picture inside the movie", PictureMovie("", "data:image/png;base64," + base64Red, R"(,"e":1)"),
         ""},
        {"a picture inside, not marked so", PictureMovie("", "data:image/png;base64," + base64Red), ""},
        {"an absolute name", PictureMovie("", "/etc/passwd"), "not inside the movie's folder"},
        {"an absolute folder", PictureMovie("/etc/", "passwd"), "not inside the movie's folder"},
        {"a way out", PictureMovie("../../..", "/etc/passwd"), "not inside the movie's folder"},
        {"a way out in the name", PictureMovie("images/", "../../red.png"), "not inside the movie's folder"},
        {"a folder", PictureMovie("", "folder.png"), "not a regular file"},
        {"a pipe", PictureMovie("", "pipe.png"), "not a regular file"},
        {"a device through a link", PictureMovie("", "zero.png"), "not a regular file"},
        {"a link to a picture", PictureMovie("", "link.png"), "not a regular file"},
        {"a missing file", PictureMovie("", "none.png"), "missing"},
        {"a 1 GB file", PictureMovie("", "big.png"), "larger than 4194304 bytes"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto movie = LottieMovie::Load(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                             error, folder.path.string());
        if (*c.reason) {
            EXPECT_FALSE(movie) << c.name;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
            continue;
        }
        ASSERT_TRUE(movie) << c.name << ": " << error;
        std::vector<uint32_t> pixels(16 * 16);
        movie->Render(0, pixels.data(), 16, 16);
        const uint32_t middle = pixels[8 * 16 + 8]; // red, nearly opaque once scaled
        EXPECT_GE(middle >> 24, 0xF0u) << c.name;
        EXPECT_EQ(middle & 0xFFFFFFu, 0xFF0000u) << c.name;
    }
    // Without a folder a movie may only hold its pictures.
    std::string error;
    const std::string named = PictureMovie("", "red.png");
    EXPECT_FALSE(Load(named, error));
    EXPECT_NE(error.find("has no folder"), std::string::npos) << error;
}

namespace {

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = group << 8 | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            text += k <= bytes.size() - i ? digits[group >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

std::string BigEndian(uint32_t value, int length) {
    std::string bytes;
    for (int i = length - 1; i >= 0; --i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// A PNG's signature and header, giving the size; no pixels follow.
std::string PngHeader(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13, 4) + "IHDR" + BigEndian(width, 4) +
           BigEndian(height, 4) + std::string("\x08\x06\0\0\0", 5) + BigEndian(0, 4);
}

// A JPEG's start, a comment segment and its frame header, giving the size.
std::string JpegHeader(uint32_t width, uint32_t height) {
    return std::string("\xFF\xD8\xFF\xFE", 4) + BigEndian(5, 2) + "abc" + std::string("\xFF\xC0", 2) +
           BigEndian(11, 2) + "\x08" + BigEndian(height, 2) + BigEndian(width, 2) +
           std::string("\x01\x01\x11\0", 4);
}

// A JPEG's header and the scan headers given, each followed by a byte of data.
std::string JpegScans(uint32_t side, size_t scans) {
    std::string picture = JpegHeader(side, side);
    for (size_t i = 0; i < scans; ++i)
        picture += std::string("\xFF\xDA\0\x08\x01\x01\0\x01\x3F\0\0", 11);
    return picture + "\xFF\xD9";
}

std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    return BigEndian(static_cast<uint32_t>(data.size()), 4) + typed +
           BigEndian(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())),
                     4);
}

// A grey PNG (8 bits a pixel) whose image data is the rows given, compressed;
// interlaced or not.
std::string PngOf(uint32_t width, uint32_t height, const std::string& rows, bool interlaced = false) {
    std::string packed(compressBound(rows.size()), '\0');
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(rows.data()),
             rows.size());
    packed.resize(size);
    const std::string header = BigEndian(width, 4) + BigEndian(height, 4) + std::string("\x08\0\0\0", 4) +
                               (interlaced ? "\x01" : std::string(1, '\0'));
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
           PngChunk("IEND", "");
}

std::string Embedded(const std::string& picture) {
    return "data:image/png;base64," + Base64(picture);
}

// A movie using each picture (inside the movie) once.
std::string PicturesMovie(const std::vector<std::string>& pictures) {
    std::string assets, layers;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string id = "p" + std::to_string(i);
        assets += (i ? "," : "") + std::string(R"({"id":")") + id + R"(","w":2,"h":2,"e":1,"p":")" +
                  Embedded(pictures[i]) + "\"}";
        layers += (i ? "," : "") + std::string(R"({"ty":2,"refId":")") + id + R"(","ip":0,"op":20,"ks":{}})";
    }
    return MovieOf(layers, "[" + assets + "]");
}

} // namespace

// A small file can hold a picture of gigabytes, which rlottie would decode whole:
// the size its header gives is bounded before rlottie sees it, for a picture
// inside the movie as for one read from the movie's folder.
TEST(LottieMovie, APicturesPixelSizeIsBoundedBeforeItIsDecoded) {
    using Platform::LottieLimits;
    const PictureFolder folder;
    const uint32_t side = LottieLimits::LargestPictureSide;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty: it loads
    } cases[] = {
        {"a PNG file of 32 KB holding 16,384 x 16,384 pixels", PictureMovie("", "huge.png"),
         "picture \"pic\" is 16384 x 16384 pixels, more than 4096 pixels a side"},
        {"a PNG of 60,000 x 60,000 inside the movie", PicturesMovie({PngHeader(60000, 60000)}),
         "is 60000 x 60000 pixels, more than 4096 pixels a side"},
        {"a PNG at the largest side", PicturesMovie({PngHeader(side, 1)}), ""},
        {"a PNG a pixel wider", PicturesMovie({PngHeader(side + 1, 1)}), "more than 4096 pixels a side"},
        {"a PNG a pixel taller", PicturesMovie({PngHeader(1, side + 1)}), "more than 4096 pixels a side"},
        {"a JPEG at the largest side", PicturesMovie({JpegHeader(side, side / 4)}), ""},
        {"a JPEG at the largest sides (1.5 s to decode)", PicturesMovie({JpegHeader(side, side)}),
         "pictures hold more than 4194304 pixels together"},
        {"a JPEG of 100 x 5,000", PicturesMovie({JpegHeader(100, 5000)}), "is 100 x 5000 pixels"},
        {"pictures holding the most pixels together",
         PicturesMovie({PngHeader(side, side / 8), JpegHeader(side, side / 8)}), ""},
        {"a pixel more together",
         PicturesMovie({PngHeader(side, side / 8), JpegHeader(side, side / 8), PngHeader(1, 1)}),
         "pictures hold more than 4194304 pixels together"},
        {"a JPEG whose segments do not follow each other",
         PicturesMovie({std::string("\xFF\xD8\0", 3) + JpegHeader(1, 1).substr(2)}),
         "neither a PNG nor a JPEG"},
        {"a GIF (rlottie decodes none)", PicturesMovie({"GIF89a\x01\0\x01\0"}), "neither a PNG nor a JPEG"},
        {"a picture that is not base64",
         MovieOf(R"({"ty":2,"refId":"p","ip":0,"op":20,"ks":{}})",
                 R"([{"id":"p","e":1,"p":"data:image/png;base64,%%%%"}])"),
         "not held in base64"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto movie = LottieMovie::Load(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                             error, folder.path.string());
        if (!*c.reason) {
            EXPECT_TRUE(movie) << c.name << ": " << error;
            continue;
        }
        EXPECT_FALSE(movie) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// Decoding a picture is bounded in time as well as in size: a JPEG's scans each
// go over the whole picture, and a PNG's image data may inflate no further
// than its rows (the 96 KB movie of 6,000 scans froze the game for 70 s).
TEST(LottieMovie, DecodingAPictureIsBoundedInWorkBeforeRlottieDoes) {
    using Platform::LottieLimits;
    const uint32_t side = 2048; // a square of the most pixels
    ASSERT_EQ(uint64_t{side} * side, LottieLimits::MostPicturePixels);
    const std::string zeros(16 << 20, '\0');
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty: it loads
    } cases[] = {
        {"a JPEG of the most pixels in 16 scans", PicturesMovie({JpegScans(side, 16)}), ""},
        {"a scan more", PicturesMovie({JpegScans(side, 17)}),
         "more than 16 passes over the most pixels to decode (picture \"p0\" is 2048 x 2048 pixels in 17 "
         "scans)"},
        {"6,000 scans (the 96 KB freeze)", PicturesMovie({JpegScans(side, 6000)}), "in 6000 scans"},
        {"a JPEG of a sixteenth of the pixels in 256 scans", PicturesMovie({JpegScans(side / 4, 256)}), ""},
        {"the passes of all pictures together",
         PicturesMovie({JpegScans(side / 4, 256), PngHeader(side / 4, side / 4)}), "more than 16 passes"},
        {"a PNG whose data inflates to its rows", PicturesMovie({PngOf(16, 16, zeros.substr(0, 16 * 17))}),
         ""},
        {"a byte more", PicturesMovie({PngOf(16, 16, zeros.substr(0, 16 * 17 + 1))}),
         "picture \"p0\" holds image data inflating to more than the 272 bytes of its rows"},
        {"an interlaced PNG: its seven passes' rows", PicturesMovie({PngOf(8, 8, zeros.substr(0, 79), true)}),
         ""},
        {"16 MB of image data in a 64 x 64 PNG", PicturesMovie({PngOf(64, 64, zeros)}),
         "more than the 4160 bytes of its rows"},
        {"damaged image data",
         PicturesMovie(
             {PngOf(16, 16, "").replace(41, 8, std::string("\x78\x9C\xFF\xFF\xFF\xFF\xFF\xFF", 8))}),
         "picture \"p0\" holds damaged image data"},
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

// Drawn on a thread of its own, a frame comes back as RenderFrame draws it.
TEST(LottieMovieControl, AFrameDrawnApartIsTheFrameDrawnAtOnce) {
    const std::string bytes = TinyMovie();
    LottieMovieControl control;
    std::string error;
    ASSERT_TRUE(control.LoadMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error));
    std::vector<uint32_t> atOnce(300 * 160), apart(300 * 160);
    std::vector<Platform::MovieTextPlace> placesAtOnce, placesApart;
    ASSERT_TRUE(control.RenderFrame(atOnce.data(), 300, 160, placesAtOnce));
    auto state = Platform::MovieControl::FrameState::Pending;
    // However slow the machine: only the outcome is checked, not when it came.
    while (state == Platform::MovieControl::FrameState::Pending ||
           state == Platform::MovieControl::FrameState::Busy)
        state = control.DrawFrame(apart.data(), 300, 160, 10, placesApart);
    EXPECT_EQ(state, Platform::MovieControl::FrameState::Ready);
    EXPECT_EQ(apart, atOnce);
    ASSERT_EQ(placesApart.size(), 1u);
    EXPECT_EQ(placesApart[0].id, "title");
    EXPECT_EQ(placesApart[0].x, placesAtOnce[0].x);
}

namespace {

// Holds a frame's drawer until the test lets it go (or for ever).
struct Gate {
    void Open() {
        const std::lock_guard<std::mutex> guard(lock);
        open = true;
        opened.notify_all();
    }
    std::vector<Platform::MovieTextPlace> Wait() {
        std::unique_lock<std::mutex> guard(lock);
        opened.wait(guard, [this] { return open; });
        return {};
    }
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
};

std::unique_ptr<LottieMovieControl> LoadedControl() {
    const std::string bytes = TinyMovie();
    auto control = std::make_unique<LottieMovieControl>();
    std::string error;
    EXPECT_TRUE(control->LoadMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
        << error;
    return control;
}

} // namespace

// A frame that does not end keeps the one drawing thread: a movie given up while
// its frame is drawn leaves it what it draws with, and the next movie's frame
// does not begin beside it (it is told so) until it has ended.
TEST(LottieMovieControl, AFrameThatDoesNotEndKeepsTheOnlyDrawingThread) {
    using State = Platform::MovieControl::FrameState;
    std::vector<uint32_t> pixels(100 * 80);
    std::vector<Platform::MovieTextPlace> places;
    // The thread frees itself a moment after its last frame was answered Ready
    // (an earlier test's): until then a frame would be Busy, not begun.
    while (Platform::LottieFrameBeingDrawn())
        std::this_thread::yield();
    auto gate = std::make_shared<Gate>();
    auto first = LoadedControl();
    first->SetFrameDrawer([gate](int, uint32_t*, int, int) { return gate->Wait(); });
    EXPECT_EQ(first->DrawFrame(pixels.data(), 100, 80, 0, places), State::Pending);
    EXPECT_TRUE(Platform::LottieFrameBeingDrawn());
    first.reset();

    auto second = LoadedControl();
    int drawn = 0;
    second->SetFrameDrawer([&drawn](int, uint32_t*, int, int) {
        ++drawn;
        return std::vector<Platform::MovieTextPlace>();
    });
    EXPECT_EQ(second->DrawFrame(pixels.data(), 100, 80, 0, places), State::Busy);
    EXPECT_EQ(drawn, 0);

    gate->Open();
    // However slow the machine: only the outcome is checked, not when it came.
    State state = State::Busy;
    while (state != State::Ready) {
        state = second->DrawFrame(pixels.data(), 100, 80, 10, places);
        ASSERT_NE(state, State::None);
        std::this_thread::yield();
    }
    EXPECT_EQ(drawn, 1);
}

// The process ends at once while a frame is still being drawn: its teardown,
// which would wait for the frame's work or free what it draws with, does not
// run. (The teardown here ends the process with 99, for the test to see.)
TEST(LottieMovieControl, TheProcessEndsWithoutItsTeardownWhileAFrameIsDrawn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto end = [](bool frameDrawn) {
        std::atexit([] { std::_Exit(99); });
        if (frameDrawn) {
            auto gate = std::make_shared<Gate>(); // never opened
            auto control = LoadedControl().release();
            control->SetFrameDrawer([gate](int, uint32_t*, int, int) { return gate->Wait(); });
            std::vector<uint32_t> pixels(100 * 80);
            std::vector<Platform::MovieTextPlace> places;
            control->DrawFrame(pixels.data(), 100, 80, 0, places);
        }
        Platform::EndProcess(3);
    };
    EXPECT_EXIT(end(true), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(end(false), ::testing::ExitedWithCode(99), "");
}
