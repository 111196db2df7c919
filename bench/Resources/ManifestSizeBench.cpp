// What reading an XML file costs as it grows: a flat resource manifest of n images
// (linear in n, the figure docs/benchmarks.md gives with its fitted complexity), and
// a document of n nested elements through each of the two XML readers, which refuse
// it at its 65th level whatever n is.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Files/XMLParser.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/DebugOutput.h"

#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <string>

namespace {

std::string FlatManifest(int64_t images) {
    std::string text =
        "<ResourceManifest>\n<Resources id=\"Big\">\n<SetDefaults path=\"Images\" idprefix=\"IMAGE_\"/>\n";
    for (int64_t i = 0; i < images; ++i)
        text += "<Image id=\"PICTURE_" + std::to_string(i) + "\" path=\"picture_" + std::to_string(i) +
                "\" cols=\"2\" rows=\"1\"/>\n";
    return text + "</Resources>\n</ResourceManifest>\n";
}

std::string Nested(int64_t depth) {
    std::string text;
    for (int64_t i = 0; i < depth; ++i)
        text += "<e>";
    for (int64_t i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

void BM_ParseFlatManifest(benchmark::State& state) {
    const std::string text = FlatManifest(state.range(0));
    for (auto _ : state) {
        Kit::ResourceManager manager;
        if (!manager.ParseResourcesBuffer(text.data(), text.size(), "big.xml")) {
            state.SkipWithError(manager.GetErrorText().c_str());
            return;
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseFlatManifest)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Each reader's refusal writes a line; it goes to a file nobody reads here.
void QuietLog() {
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
}

void BM_PullParserNested(benchmark::State& state) {
    QuietLog();
    const std::string text = Nested(state.range(0));
    for (auto _ : state) {
        Kit::XMLParser parser;
        parser.OpenBuffer(text.data(), text.size(), "nested.xml");
        Kit::XMLParserElement element;
        while (parser.NextElement(&element)) {
        }
        benchmark::DoNotOptimize(parser.HasFailed());
    }
}
BENCHMARK(BM_PullParserNested)->Arg(64)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_TinyXmlNested(benchmark::State& state) {
    QuietLog();
    const std::string text = Nested(state.range(0));
    for (auto _ : state) {
        TiXmlDocument document("nested.xml");
        benchmark::DoNotOptimize(Kit::ParseXmlText(document, text));
    }
}
BENCHMARK(BM_TinyXmlNested)->Arg(64)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

} // namespace
