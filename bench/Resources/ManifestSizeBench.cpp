// What reading an XML file costs as it grows: a flat resource manifest of n images
// (linear in n, the figure docs/benchmarks.md gives with its fitted complexity); a
// document of n nested elements through each of the two XML readers, which refuse
// it at its 65th level whatever n is; an element of n attributes through each
// reader, refused past its 256th (TinyXML alone, unguarded, compares each new
// attribute with every earlier one: the square of n); and n elements of 256
// attributes each, the most a document may hold, read in time linear in n.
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

// Each reader's time for the whole text, refused or read.
void TimePullParser(benchmark::State& state, const std::string& text, const char* name) {
    QuietLog();
    for (auto _ : state) {
        Kit::XMLParser parser;
        parser.OpenBuffer(text.data(), text.size(), name);
        Kit::XMLParserElement element;
        while (parser.NextElement(&element)) {
        }
        benchmark::DoNotOptimize(parser.HasFailed());
    }
    state.SetComplexityN(state.range(0));
}

void TimeTinyXml(benchmark::State& state, const std::string& text, const char* name) {
    QuietLog();
    for (auto _ : state) {
        TiXmlDocument document(name);
        benchmark::DoNotOptimize(Kit::ParseXmlText(document, text));
    }
    state.SetComplexityN(state.range(0));
}

void BM_PullParserNested(benchmark::State& state) {
    TimePullParser(state, Nested(state.range(0)), "nested.xml");
}
BENCHMARK(BM_PullParserNested)->Arg(64)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_TinyXmlNested(benchmark::State& state) {
    TimeTinyXml(state, Nested(state.range(0)), "nested.xml");
}
BENCHMARK(BM_TinyXmlNested)->Arg(64)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

std::string OneElementOf(int64_t attributes) {
    std::string text = "<e";
    for (int64_t i = 0; i < attributes; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/>";
}

void BM_TinyXmlAttributes(benchmark::State& state) {
    TimeTinyXml(state, OneElementOf(state.range(0)), "attributes.xml");
}
BENCHMARK(BM_TinyXmlAttributes)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_PullParserAttributes(benchmark::State& state) {
    TimePullParser(state, OneElementOf(state.range(0)), "attributes.xml");
}
BENCHMARK(BM_PullParserAttributes)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);

// What the guard saves: TinyXML's own parse of one element, without the bound.
void BM_TinyXmlAttributesUnguarded(benchmark::State& state) {
    const std::string text = OneElementOf(state.range(0));
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        benchmark::DoNotOptimize(document.Error());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TinyXmlAttributesUnguarded)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

// The worst a document within the bound can be: n elements of 256 attributes, each
// name sharing a long beginning with the others (every comparison runs its length).
void BM_TinyXmlElementsAtTheAttributeLimit(benchmark::State& state) {
    QuietLog();
    std::string element = "<e";
    for (size_t i = 0; i < Kit::kMaxXmlAttributes; ++i)
        element += " " + std::string(24, 'a') + std::to_string(i) + "=\"\"";
    element += "/>";
    std::string text = "<r>";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += element;
    text += "</r>";
    for (auto _ : state) {
        TiXmlDocument document("limit.xml");
        if (!Kit::ParseXmlText(document, text)) {
            state.SkipWithError("the document at the limit was refused");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TinyXmlElementsAtTheAttributeLimit)
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
