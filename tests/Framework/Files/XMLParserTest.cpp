/*
 * Checks a pull-style XML parser by turning its whole element stream into one line of text and
 * comparing that with an expected line. Parse opens a byte buffer and hands the parser to
 * Describe, which pulls elements until none is left and then appends the final state, so an
 * expected string also fixes how the input ended. Most syntax rules sit in one table; separate
 * tests cover comments, encodings, files and line numbers. Options are set before opening, and
 * error text and line number are read once pulling has stopped.
 */
#include <gtest/gtest.h>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/XMLParser.h"

using namespace Kit;

namespace {

// Every element as a short text: S(name|section){attrs} E(name|section) T(text)
// P(target|rest) C(text), the section being the open tags before the element; then
// "end" or "error:<text>".
std::wstring Describe(XMLParser& parser) {
    std::wstring out;
    XMLParserElement e;
    // The section is read before NextElement because that call changes the open tags. So a start
    // tag shows just the tags around it, S(b|a), while its end tag still shows itself, E(b|a/b).
    for (std::wstring section = parser.GetSection(); parser.NextElement(&e); section = parser.GetSection()) {
        switch (e.type) {
        case XMLParserElement::TYPE_START:
            out += L"S(" + e.value + L"|" + section + L")";
            if (!e.attributes.empty()) {
                out += L"{";
                // The order list gives the names as written and the map gives the values. A
                // repeated name is listed once with its last value: k=1 k=2 prints k=2.
                for (const auto& name : e.attributeOrder)
                    out += name + L"=" + e.attributes[name] + L";";
                // A lone slash is in the map but not in the order list, so it needs its own lookup
                // and prints last, even when it was written before b=1.
                if (e.attributes.count(L"/"))
                    out += L"/=" + e.attributes[L"/"] + L";";
                out += L"}";
            }
            break;
        case XMLParserElement::TYPE_END:
            out += L"E(" + e.value + L"|" + section + L")";
            break;
        case XMLParserElement::TYPE_TEXT:
            out += L"T(" + e.value + L")";
            break;
        case XMLParserElement::TYPE_INSTRUCTION:
            out += L"P(" + e.value + L"|" + e.instruction + L")";
            break;
        case XMLParserElement::TYPE_COMMENT:
            // A delivered comment has its opening mark in value and its body in instruction, hence
            // the two parts.
            out += L"C(" + e.value + L"|" + e.instruction + L")";
            break;
        }
        out += L" ";
    }
    out += parser.HasFailed() ? L"error:" + parser.GetErrorText() : L"end";
    return out;
}

// The size is passed explicitly, so input with zero bytes, such as UTF-16, reaches the parser
// whole.
std::wstring Parse(const std::string& bytes, bool comments = false) {
    XMLParser parser;
    parser.SetDeliverComments(comments);
    EXPECT_TRUE(parser.OpenBuffer(bytes.data(), bytes.size(), "test.xml"));
    return Describe(parser);
}

struct Case {
    const char* what;
    std::string input;
    std::wstring expected;
};

class XMLParserCases : public ::testing::TestWithParam<Case> {};

TEST_P(XMLParserCases, DeliversExactly) {
    const Case& c = GetParam();
    EXPECT_EQ(Parse(c.input), c.expected) << c.what;
}

// A self-closing tag gives a start and an end element. Input that runs out inside a tag or in text
// is an error, but a tag left open is not: the row with unquoted values stops after its start tag
// and still prints "end".
const Case kCases[] = {
    {"nested tags", "<a><b></b></a>", L"S(a|) S(b|a) E(b|a/b) E(a|a) end"},
    {"self-closing", "<a><b/><c/></a>", L"S(a|) S(b|a) E(b|a/b) S(c|a) E(c|a/c) E(a|a) end"},
    {"slash in last value", "<a b=\"x/\">", L"S(a|){b=x;} E(a|a) end"},
    {"unquoted slash value", "<a b=x/>", L"S(a|){b=x;} E(a|a) end"},
    {"space slash", "<a b=\"x\" />", L"S(a|){b=x;} E(a|a) end"},
    {"unquoted values", "<a b=1 c=two>", L"S(a|){b=1;c=two;} end"},
    {"equals inside quotes", "<a b=\"p=q\"/>", L"S(a|){b=pq;} E(a|a) end"},
    {"name without value", "<a flag other=\"1\"/>", L"S(a|){flag=;other=1;} E(a|a) end"},
    {"repeated name keeps last", "<a k=1 k=2/>", L"S(a|){k=2;} E(a|a) end"},
    {"slash as name", "<a / b=1>", L"S(a|){b=1;/=;} end"},
    {"empty quoted value", "<a b=\"\" c=\"d\"/>", L"S(a|){b=;c=d;} E(a|a) end"},
    {"spaces in text", "<a>  word   second  </a>", L"S(a|) T(word second) E(a|a) end"},
    {"quoted text keeps spaces", "<a>x \"a  <b\" y</a>", L"S(a|) T(x \"a  <b\" y) E(a|a) end"},
    {"entities in text", "<a>&amp;&lt;&gt;&quot;&apos;[&nbsp;]&cr;</a>", L"S(a|) T(&<>\"'[ ]\n) E(a|a) end"},
    {"unknown entities", "<a>&foo;&#65;x & y</a>", L"S(a|) T(&&x & y) E(a|a) end"},
    {"entities in attributes", "<a v=\"&lt;b&gt;\"/>", L"S(a|){v=<b>;} E(a|a) end"},
    {"comment skipped", "<!-- note --><a/>", L"S(a|) E(a|a) end"},
    {"comment without space", "<!--x--><a/>", L"S(!--x--|) S(a|!--x--) E(a|!--x--/a) end"},
    {"declaration", "<?xml version=\"1.0\"?><a/>", L"P(xml| version=\"1.0\") S(a|) E(a|a) end"},
    {"bare instruction", "<?go?>", L"P(go|) end"},
    {"mismatched end", "<a></b>", L"S(a|) error:End 'b' Doesn't Match Start 'a'"},
    {"mismatch deeper", "<a><b></a>", L"S(a|) S(b|a) error:End 'a' Doesn't Match Start 'b'"},
    {"end at top", "</a>", L"error:Unexpected End"},
    {"eof inside tag", "<a b=\"1\"", L"error:Unexpected End of File"},
    {"eof in text", "<a>text", L"S(a|) error:Unexpected End of File"},
    {"clean eof", "<a></a>\n  \n", L"S(a|) E(a|a) end"},
    {"control character", "<a>\x01</a>", L"S(a|) error:Illegal Character"},
    {"control in quotes", "<a v=\"\x01\"/>", L"S(a|){v=\x01;} E(a|a) end"},
    {"angle in tag", "<a<b>", L"error:Unexpected '<'"},
    {"stray close", "x>", L"error:Unexpected '>'"},
    {"end tag with space", "<a></a >", L"S(a|) E(a|a) end"},
    {"slash inside a name", "<a/b></b>", L"S(a/b|) error:End 'b' Doesn't Match Start 'a/b'"},
    {"'&'s with no ';' after them", "<a>&&x& &</a>", L"S(a|) T(&&x& &) E(a|a) end"},
    {"empty input", "", L"end"},
};
// Rows are numbered by position in the test names, so inserting one renumbers those after it; the
// text in what identifies a failing row.
INSTANTIATE_TEST_SUITE_P(Table, XMLParserCases, ::testing::ValuesIn(kCases));

TEST(XMLParser, CommentsWhenAsked) {
    // The inner double dash does not close the comment. The blank after the opening mark is
    // dropped, the one before the closing mark is kept.
    EXPECT_EQ(Parse("<!-- a -- b --><x/>", true), L"C(!--|a -- b ) S(x|) E(x|x) end");
}

TEST(XMLParser, Encodings) {
    // With a UTF-8 mark the first character is not U+FEFF and é is one character.
    EXPECT_EQ(Parse("\xEF\xBB\xBF<a>\xC3\xA9</a>"), L"S(a|) T(\u00E9) E(a|a) end");
    // Without it every byte is a character.
    EXPECT_EQ(Parse("<a>\xC3\xA9</a>"), L"S(a|) T(\u00C3\u00A9) E(a|a) end");
    // The length is given because the literal holds zero bytes: 2 for the mark and 8 units of 2
    // make 18.
    const std::string le("\xFF\xFE<\0a\0>\0\xAC\x20<\0/\0a\0>\0", 18);
    EXPECT_EQ(Parse(le), L"S(a|) T(\u20AC) E(a|a) end");
    const std::string be("\xFE\xFF\0<\0a\0>\x20\xAC\0<\0/\0a\0>", 18);
    EXPECT_EQ(Parse(be), L"S(a|) T(\u20AC) E(a|a) end");
    // A surrogate pair is one character; a lone high surrogate ends the input.
    const std::string pair("\xFF\xFE<\0a\0>\0\x3D\xD8\x00\xDE<\0/\0a\0>\0", 20);
    // D83D and DE00 combine as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    EXPECT_EQ(Parse(pair), L"S(a|) T(\U0001F600) E(a|a) end");
    const std::string lone("\xFF\xFE<\0a\0>\0y\0\x3D\xD8x\0", 14);
    // The y before the broken pair is not delivered, since its text was still open when the input
    // stopped.
    EXPECT_EQ(Parse(lone), L"S(a|) error:Unexpected End of File");
}

TEST(XMLParser, BadUtf8IsIllegal) {
    // In order: a stray continuation byte, three overlong forms, an encoded surrogate, U+FFFE, a
    // byte that cannot start a sequence, a cut sequence, and a lead byte followed by a plain
    // character.
    const char* bad[] = {"\x80",         "\xC0\x80",     "\xE0\x80\x80", "\xF0\x80\x80\x80",
                         "\xED\xA0\x80", "\xEF\xBF\xBE", "\xFE",         "\xC3",
                         "\xC3("};
    for (const char* sequence : bad) {
        EXPECT_EQ(Parse(std::string("\xEF\xBB\xBF") + sequence), L"error:Illegal Character") << sequence;
        // Inside text the same bytes act as the end of the input, so the error text differs.
        EXPECT_EQ(Parse(std::string("\xEF\xBB\xBF<a>x") + sequence), L"S(a|) error:Unexpected End of File");
    }
}

TEST(XMLParser, LinesFilesAndErrors) {
    XMLParser parser;
    EXPECT_FALSE(parser.OpenFile("/no/such/file.xml"));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), L"Unable to open file /no/such/file.xml");
    EXPECT_EQ(parser.GetLineNumber(), 0);

    Fixtures::TempFolder temp;
    const std::string name = temp.Write("lines.xml", std::string("<a>\n<b>\n</c>"));
    ASSERT_TRUE(parser.OpenFile(name));
    EXPECT_EQ(parser.GetLineNumber(), 1);
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_EQ(parser.GetFileName(), name);
    EXPECT_EQ(Describe(parser), L"S(a|) S(b|a) error:End 'c' Doesn't Match Start 'b'");
    EXPECT_EQ(parser.GetLineNumber(), 3);
}

TEST(XMLParser, PresetEncodingSkipsDetection) {
    XMLParser parser;
    // The same bytes without a mark give two characters in the Encodings test; the preset makes
    // them one.
    parser.PresetEncoding(XMLParser::Encoding::Utf8);
    const std::string text = "<a>\xC3\xA9</a>";
    ASSERT_TRUE(parser.OpenBuffer(text.data(), text.size()));
    EXPECT_EQ(Describe(parser), L"S(a|) T(\u00E9) E(a|a) end");
}

} // namespace
