#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tinyxml.h>

#include <fstream>
#include <iterator>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Files/XMLParser.h"
#include "Framework/Util/DebugOutput.h"

using namespace Kit;

namespace {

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

// A hostile file of 40,000 nested elements used to exhaust the stack in the parser.
TEST(XmlDepth, TooDeepIsRefusedAsAParseErrorNamingTheFile) {
    Fixtures::TempFolder temp;
    const std::string deep = temp.Write("deep.xml", Nested(40000));
    const std::string limit = temp.Write("limit.xml", Nested(kMaxXmlDepth));
    TiXmlDocument document;
    EXPECT_FALSE(LoadXmlDocument(document, deep));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.RootElement(), nullptr);
    EXPECT_TRUE(LoadXmlDocument(document, limit));
    EXPECT_FALSE(document.Error());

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
        while (parser.NextElement(&element))
            starts += element.type == XMLParserElement::TYPE_START;
        return parser.HasFailed();
    };

    TiXmlDocument document;
    std::string log = told([&] { EXPECT_FALSE(LoadXmlDocument(document, bomb)); });
    EXPECT_NE(log.find("bomb.xml: elements nest deeper than 64 levels"), std::string::npos) << log;

    size_t starts = 0;
    log = told([&] { EXPECT_TRUE(pullParse(bomb, starts)); });
    EXPECT_EQ(starts, kMaxXmlDepth);
    EXPECT_NE(log.find("bomb.xml, line 1: elements nest deeper than 64 levels"), std::string::npos) << log;

    const std::string limit = temp.Write("limit.xml", Nested(kMaxXmlDepth, "<leaf/>"));
    log = told([&] { EXPECT_FALSE(pullParse(limit, starts)); });
    EXPECT_EQ(starts, kMaxXmlDepth + 1);
    EXPECT_EQ(log, "");
}

} // namespace
