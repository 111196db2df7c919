/*
 * Checks that XML which nests too deeply, or puts too many attributes on one element, is refused
 * by the plain text scan, by the TinyXML loader and by the pull parser. Two small generators build
 * the texts. The scan tests set limits of 3 to keep their cases short, while the reader tests use
 * kMaxXmlDepth and kMaxXmlAttributes. Those that look at messages point the debug log at a file in
 * a temporary folder, run one reader and compare both its result and what it logged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tinyxml.h>

#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Files/XMLParser.h"
#include "Framework/Util/DebugOutput.h"

using namespace Kit;

namespace {

// The inner text lands inside the innermost element: Nested(2, "<x/>") gives <e><e><x/></e></e>.
// No line ends are added, so every element stays on the line where the text starts.
std::string Nested(size_t depth, const std::string& inner = "") {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "<e>";
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

TEST(XmlDepth, CountsOnlyTheElementsThatNest) {
    // In the sibling case <b></b> reaches level 2 and the run after </a> starts again from level
    // 0, so the deepest point is 3. In the quoted-value case <b .../> stands inside three open
    // elements and still passes, as a self-closing tag opens no level. In the unclosed text the
    // fourth <a counts although its '>' never comes.
    struct Case {
        const char* what;
        std::string text;
        bool deeperThanThree;
    } cases[] = {
        {"three levels", Nested(3), false},
        {"four levels", Nested(4), true},
        {"siblings do not add up", "<a><b/><b></b><b x='1'/></a>" + Nested(3), false},
        {"tags in comments, CDATA and quoted values",
         Nested(3, "<!--<a><a>--><![CDATA[<a><a>]]><b v='<a>x'/>"), false},
        {"declaration and doctype", "<?xml version=\"1.0\"?><!DOCTYPE a>" + Nested(3), false},
        {"an unclosed text counts what it opened", "<a><a><a><a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlNestsDeeperThan(c.text, 3), c.deeperThanThree) << c.what;
}

// Each attribute gets a name of its own, so that the count alone decides and not a repeated name:
// WithAttributes(2) gives <e a0="0" a1="1"/>.
std::string WithAttributes(size_t count, const std::string& tag = "e") {
    std::string text = "<" + tag;
    for (size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "/>";
}

// The scan names the first element beyond the attribute limit and its line; '='
// inside quoted values, comments, text and end tags is no attribute.
TEST(XmlDepth, TheScanTellsTheElementOfTooManyAttributesAndItsLine) {
    const struct {
        const char* what;
        std::string text;
        std::string beyond;
    } cases[] = {
        {"three attributes", "<r>" + WithAttributes(3) + "</r>", ""},
        {"four attributes, on line 3", "<r>\n<ok a='1'/>\n" + WithAttributes(4, "bomb") + "</r>",
         "the element <bomb> of line 3 has more than 3 attributes"},
        {"'=' in values, comments and text", "<r a='x=y' b=\"=\"><!-- c=d e=f g=h --> i=j k=l m=n </r>", ""},
        {"a line end inside a tag counts", "<r\na='1'\nb='2'>\n" + WithAttributes(5, "x") + "</r>",
         "the element <x> of line 4 has more than 3 attributes"},
        {"too deep", Nested(4), "the element <e> of line 1 nests deeper than 3 levels"},
        {"too deep on line 3", "<r>\n<s>\n" + Nested(3),
         "the element <e> of line 3 nests deeper than 3 levels"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlBeyondLimits(c.text, 3, 3), c.beyond) << c.what;
}

// A hostile file of 40,000 nested elements used to exhaust the stack in the parser.
TEST(XmlDepth, TooDeepIsRefusedAsAParseErrorNamingTheFile) {
    Fixtures::TempFolder temp;
    const std::string deep = temp.Write("deep.xml", Nested(40000));
    const std::string limit = temp.Write("limit.xml", Nested(kMaxXmlDepth));
    TiXmlDocument document;
    EXPECT_FALSE(LoadXmlDocument(document, deep));
    EXPECT_TRUE(document.Error());
    // A refused file leaves no part of its tree in the document.
    EXPECT_EQ(document.RootElement(), nullptr);
    // The same document is used again, so this also shows that a load clears the error left by the
    // refused one.
    EXPECT_TRUE(LoadXmlDocument(document, limit));
    EXPECT_FALSE(document.Error());

    // Together with limit.xml this pins the edge from both sides: kMaxXmlDepth levels load, one
    // more does not.
    EXPECT_FALSE(ParseXmlText(document, Nested(kMaxXmlDepth + 1)));
    EXPECT_TRUE(ParseXmlText(document, "<a/>")); // the refusal is not sticky
}

// The manifests' and splines' pull parser takes the same limit: it delivers the
// first 64 levels and stops at the 65th start tag, whatever lies after it, with a
// line naming the file and the line; a self-closing tag at the limit opens nothing.
TEST(XmlDepth, BothReadersRefuseADepthBombWithALineNamingTheFile) {
    Fixtures::TempFolder temp;
    const std::string bomb = temp.Write("bomb.xml", Nested(200000));
    const std::string logFile = temp.Path() + "/log.txt";
    // Returns what a single read logged. The file is removed afterwards so that the next call
    // cannot pick up these lines, and a file that was never created reads as an empty string, just
    // like an empty log.
    auto told = [&](const std::function<void()>& read) {
        EXPECT_TRUE(SetDebugLogFile(logFile));
        read();
        SetDebugLogFile("");
        std::ifstream in(logFile);
        std::string log((std::istreambuf_iterator<char>(in)), {});
        std::remove(logFile.c_str());
        return log;
    };
    auto pullParse = [](const std::string& file, size_t& starts) {
        XMLParser parser;
        EXPECT_TRUE(parser.OpenFile(file));
        XMLParserElement element;
        starts = 0;
        // The loop ends at the end of the text and at a refusal alike; only HasFailed tells them
        // apart.
        while (parser.NextElement(&element))
            starts += element.type == XMLParserElement::TYPE_START;
        return parser.HasFailed();
    };

    TiXmlDocument document;
    std::string log = told([&] { EXPECT_FALSE(LoadXmlDocument(document, bomb)); });
    // The 64 is written out in the expected messages, so a change of kMaxXmlDepth has to be
    // followed here and below.
    EXPECT_NE(log.find("bomb.xml: the element <e> of line 1 nests deeper than 64 levels"), std::string::npos)
        << log;
    EXPECT_EQ(XmlLoadProblem(document, "bomb.xml"),
              "bomb.xml: the element <e> of line 1 nests deeper than 64 levels; the file is refused");

    size_t starts = 0;
    log = told([&] { EXPECT_TRUE(pullParse(bomb, starts)); });
    EXPECT_EQ(starts, kMaxXmlDepth);
    EXPECT_NE(log.find("bomb.xml, line 1: elements nest deeper than 64 levels"), std::string::npos) << log;

    const std::string limit = temp.Write("limit.xml", Nested(kMaxXmlDepth, "<leaf/>"));
    log = told([&] { EXPECT_FALSE(pullParse(limit, starts)); });
    // The 64 nested elements and the leaf: a self-closing tag is delivered as a start too.
    EXPECT_EQ(starts, kMaxXmlDepth + 1);
    EXPECT_EQ(log, "");
}

// An element of many attributes cost the square of their number in TinyXML (each
// new one compared with all before it: 80,000 took 20 s): both readers refuse an
// element beyond kMaxXmlAttributes with a line naming the file, and read one at it.
TEST(XmlDepth, BothReadersRefuseAnAttributeBombWithALineNamingTheFile) {
    Fixtures::TempFolder temp;
    const std::string bomb = temp.Write("bomb.xml", "<r>\n" + WithAttributes(10000) + "\n</r>");
    const std::string limit = temp.Write("limit.xml", "<r>" + WithAttributes(kMaxXmlAttributes) + "</r>");
    const std::string logFile = temp.Path() + "/log.txt";
    auto told = [&](const std::function<bool()> read) {
        EXPECT_TRUE(SetDebugLogFile(logFile));
        const bool ok = read();
        SetDebugLogFile("");
        std::ifstream in(logFile);
        std::string log((std::istreambuf_iterator<char>(in)), {});
        std::remove(logFile.c_str());
        return std::make_pair(ok, log);
    };
    // True only if the whole file was read and its attributes add up to the limit; <r> has none,
    // so the sum is that of <e> alone.
    auto pullParse = [](const std::string& file) {
        XMLParser parser;
        EXPECT_TRUE(parser.OpenFile(file));
        XMLParserElement element;
        size_t attributes = 0;
        while (parser.NextElement(&element))
            attributes += element.attributes.size();
        return !parser.HasFailed() && attributes == kMaxXmlAttributes;
    };
    TiXmlDocument document;
    const std::string beyond = " has more than " + std::to_string(kMaxXmlAttributes) + " attributes";
    auto [read, log] = told([&] { return LoadXmlDocument(document, bomb); });
    EXPECT_FALSE(read);
    EXPECT_NE(log.find("bomb.xml: the element <e> of line 2" + beyond + "; the file is refused"),
              std::string::npos)
        << log;
    std::tie(read, log) = told([&] { return pullParse(bomb); });
    EXPECT_FALSE(read);
    EXPECT_NE(log.find("bomb.xml, line 2: the element <e>" + beyond + "; the file is refused"),
              std::string::npos)
        << log;

    // The limit itself is allowed: both readers take the file and log nothing.
    std::tie(read, log) = told([&] { return LoadXmlDocument(document, limit); });
    EXPECT_TRUE(read);
    EXPECT_EQ(log, "");
    std::tie(read, log) = told([&] { return pullParse(limit); });
    EXPECT_TRUE(read);
    EXPECT_EQ(log, "");
}

} // namespace
