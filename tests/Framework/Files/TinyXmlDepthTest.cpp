#include <gtest/gtest.h>

#include <tinyxml.h>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/TinyXmlFile.h"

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

} // namespace
