/*
 * Checks a descriptor language parser stage by stage: text into nested lists, a file into
 * commands, names into their definitions, and values into typed results. RecordingParser logs the
 * commands and errors it is handed, so tests can compare their order, text and line. Its Define
 * command fills the parser's table, which later lookups and conversions read, so a definition has
 * to be loaded before the text that uses it. Further tests cover the limits on nesting depth, list
 * length and the total of defined values.
 */
#include "Framework/Fonts/DescParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// Records every command as text, with the line it began on, and understands
// "Define name value" so that lookups can be exercised. "Fail" stops loading.
class RecordingParser : public DescParser {
public:
    struct Seen {
        std::string text;
        int line;
    };

    // Logs the message with the line the current command began on, then forwards to the base
    // class, whose result tells the caller whether to go on.
    bool Error(const std::string& message) override {
        errors.push_back(message);
        errorLines.push_back(currentLine);
        return DescParser::Error(message);
    }

    bool HandleCommand(const ListDataElement& command) override {
        // Recorded before anything is acted on, so a command that fails here still shows up in
        // seen.
        seen.push_back({DataElementToString(command), currentLine});
        // The cast relies on the first element being a word; the loader refuses a command that
        // starts with a list before it gets here.
        const std::string name = static_cast<const SingleDataElement&>(command[0]).value;
        if (name == "Fail")
            return false;
        // The size counts the command word too: Define, name and value make 3. With another count
        // the command is just recorded.
        if (name == "Define" && command.size() == 3)
            return Define(command[1], command[2]);
        return true;
    }

    // Stores a value with its names already resolved, so an entry does not depend on later
    // lookups. A list fails if it holds an unknown name, whereas a single unknown word or a quoted
    // text is stored as it stands.
    bool Define(const DataElement& name, const DataElement& value) {
        if (value.isList) {
            // The resolved items go into a new list, and the table takes ownership of it through
            // the move.
            auto list = std::make_unique<ListDataElement>();
            if (!DereferenceList(static_cast<const ListDataElement&>(value), *list))
                return false;
            return SetDefine(static_cast<const SingleDataElement&>(name).value, std::move(list));
        }
        // For "Define Alias Title" this finds the element 'Hello', and Alias receives its own
        // duplicate rather than the word Title. A null result means the value is no known name.
        const DataElement* existing = GetDefine(static_cast<const SingleDataElement&>(value).value);
        return SetDefine(static_cast<const SingleDataElement&>(name).value,
                         existing ? existing->Duplicate() : value.Duplicate());
    }

    std::vector<Seen> seen;
    std::vector<std::string> errors;
    std::vector<int> errorLines;
};

std::vector<std::string> Texts(const RecordingParser& parser) {
    std::vector<std::string> texts;
    for (const auto& seen : parser.seen)
        texts.push_back(seen.text);
    return texts;
}

// Tokenizes one command text and returns its printed form, or "!" + error.
std::string Tokenize(const std::string& text) {
    RecordingParser parser;
    ListDataElement list;
    if (!parser.ParseToList(text, list, false, nullptr))
        return "!" + parser.GetErrorText();
    // Items print with a comma and a blank between them whatever separated them in the input, so
    // results show structure and not spacing.
    return DescParser::DataElementToString(list);
}

} // namespace

// Blanks, commas, tabs and line ends separate words alike, and repeated ones add no empty items.
// Outside quotes a backslash makes the next character an ordinary part of the word, so an escaped
// blank joins "a b" into one item and an escaped parenthesis opens no list. Quotes, also doubled
// ones, stay in the value.
TEST(DescParserTokenize, WordsListsAndQuotes) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a b,c\td\ne", "(a, b, c, d, e)"},
        {"a (b c) d", "(a, (b, c), d)"},
        {"a ((b) ()) c", "(a, ((b), ()), c)"},
        {"(a)b", "((a), b)"},
        {"x 'a, b (c)'", "(x, 'a, b (c)')"},
        {"x \"it's\" 'say \"hi\"'", "(x, \"it's\", 'say \"hi\"')"},
        {"x a\\ b \\(", "(x, a b, ()"},
        {"x 'a''b'", "(x, 'a''b')"},
        {"", "()"},
        {" , ", "()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokenize(c.text), c.expected) << c.text;
}

// A parenthesis directly after a word is an error, although a word directly after a closed list is
// accepted. An open quote swallows the closing parenthesis, so "a ('b)" reports the quotes and not
// the list.
TEST(DescParserTokenize, ErrorMessages) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"a )", "Unexpected List End"},         {"a b(c)", "Unexpected List Start"},
        {"a 'b", "Unterminated Single Quotes"}, {"a \"b", "Unterminated Double Quotes"},
        {"a (b (c)", "Unterminated List"},      {"a ('b)", "Unterminated Single Quotes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokenize(c.text), std::string("!") + c.error) << c.text;
}

TEST(DescParserTokenize, RefusesListsNestedBeyondTheLimit) {
    std::string deep = "a " + std::string(100000, '(');
    // The lists are never closed, yet the depth is what gets reported: the limit is applied while
    // lists are being opened, before the end of the text is reached.
    EXPECT_EQ(Tokenize(deep), "!Lists Nested Too Deeply");
    std::string fine =
        "a " + std::string(DescParser::MaxListDepth, '(') + std::string(DescParser::MaxListDepth, ')');
    // Exactly the limit is accepted. Comparing the first 7 characters is enough to see that a list
    // came back and no error.
    EXPECT_EQ(Tokenize(fine).substr(0, 7), "(a, (((");
    std::string oneTooMany = "a " + std::string(DescParser::MaxListDepth + 1, '(');
    EXPECT_EQ(Tokenize(oneTooMany), "!Lists Nested Too Deeply");
}

TEST(DescParserLoad, SplitsCommandsAndSkipsComments) {
    RecordingParser parser;
    // A # starts a comment where it is the first thing on a line after blanks; later in a command
    // it belongs to a word. A semicolon inside quotes does not split, and the last command needs
    // none.
    const std::string text = "# a comment line\n"
                             "\n"
                             "   \t  First one two;\n"
                             "Second 'x;y' #not-a-comment;\n"
                             "  # indented comment\r\n"
                             "Third (a\n"
                             "   b);Fourth";
    EXPECT_TRUE(parser.LoadDescriptorText(text));
    EXPECT_EQ(Texts(parser), (std::vector<std::string>{"(First, one, two)", "(Second, 'x;y', #not-a-comment)",
                                                       "(Third, (a, b))", "(Fourth)"}));
    ASSERT_EQ(parser.seen.size(), 4u);
    EXPECT_EQ(parser.seen[0].line, 3);
    EXPECT_EQ(parser.seen[1].line, 4);
    EXPECT_EQ(parser.seen[2].line, 6);
    EXPECT_EQ(parser.seen[3].line, 7);
    // Once loading is over the position and the command text are reset.
    EXPECT_EQ(parser.GetCurrentLine(), 0);
    EXPECT_TRUE(parser.GetCurrentCommand().empty());
}

TEST(DescParserLoad, WithoutSemicolonsTheWholeFileIsOneCommand) {
    RecordingParser parser;
    EXPECT_TRUE(parser.LoadDescriptorText("A b\nC d\n"));
    // By default a line end is just another separator between words.
    EXPECT_EQ(Texts(parser), std::vector<std::string>{"(A, b, C, d)"});
}

TEST(DescParserLoad, UnindentedLinesStartCommandsWhenAsked) {
    RecordingParser parser;
    // With the second flag an indented line continues the command above it, so c joins A, while D
    // at the start of a line opens a new one.
    parser.commandSeparatorFlags = DescParser::SeparateBySemicolon | DescParser::SeparateByUnindentedLine;
    EXPECT_TRUE(parser.LoadDescriptorText("A b\n  c\nD e"));
    EXPECT_EQ(Texts(parser), (std::vector<std::string>{"(A, b, c)", "(D, e)"}));
}

TEST(DescParserLoad, BackslashesInsideQuotesStayInTheCommandText) {
    RecordingParser parser;
    // The command text keeps "\'" and "\\" inside quotes; the tokenizer then drops
    // each escaping backslash.
    EXPECT_TRUE(parser.LoadDescriptorText("A 'it\\'s' 'c:\\\\x' b\\c;"));
    // Outside quotes the backslash disappears as well, which turns the last word into bc.
    EXPECT_EQ(Texts(parser), std::vector<std::string>{"(A, 'it's', 'c:\\x', bc)"});
}

TEST(DescParserLoad, StopsAtTheFirstFailureAndReportsItsLine) {
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptorText("A;\n\nB (x\ny;\nC;"));
    EXPECT_EQ(parser.errors, std::vector<std::string>{"Unterminated List"});
    EXPECT_EQ(parser.errorLines, std::vector<int>{3});
    EXPECT_EQ(Texts(parser), std::vector<std::string>{"(A)"});

    RecordingParser failing;
    EXPECT_FALSE(failing.LoadDescriptorText("A; Fail; C;"));
    // Fail was handed over and refused, so it is listed; C is not.
    EXPECT_EQ(Texts(failing), (std::vector<std::string>{"(A)", "(Fail)"}));
}

TEST(DescParserLoad, CommandStartingWithAListIsMissingItsName) {
    RecordingParser parser;
    // The text splits into items without trouble, but the first has to be a word. The empty seen
    // shows that the refusal comes before HandleCommand.
    EXPECT_FALSE(parser.LoadDescriptorText("(a b) c;"));
    EXPECT_EQ(parser.GetErrorText(), "Missing Command");
    EXPECT_TRUE(parser.seen.empty());
}

// Unquote removes the outer pair and turns a doubled quote of that kind into one, so 'it''s'
// becomes it's. Quotes of the other kind and unquoted text stay as they are.
TEST(DescParserValues, UnquoteAndImmediate) {
    struct Case {
        const char* text;
        const char* unquoted;
    } unquote[] = {
        {"plain", "plain"},           {"'abc'", "abc"}, {"\"a b\"", "a b"}, {"''", "'"}, {"'it''s'", "it's"},
        {"'say \"x\"'", "say \"x\""}, {"", ""},         {"'''", "''"},
    };
    for (const Case& c : unquote)
        EXPECT_EQ(DescParser::Unquote(c.text), c.unquoted) << c.text;

    for (const char* text : {"0", "12", "-3", "+5", "'a'", "\"b\""})
        EXPECT_TRUE(DescParser::IsImmediate(text)) << text;
    // A fraction without a leading digit is not immediate, so .5 has to be written 0.5 to count as
    // a value.
    for (const char* text : {"", "abc", "_1", ".5", "(x)"})
        EXPECT_FALSE(DescParser::IsImmediate(text)) << text;
}

class DescParserConversions : public ::testing::Test {
protected:
    // Order matters: Sizes must precede nested, and Title must precede Alias, because Define
    // resolves names when it runs. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(parser.LoadDescriptorText("Define Sizes (1 2 0x10);"
                                              "Define Names ('a b' \"c\" 'd1');"
                                              "Define nested (Sizes (4 5));"
                                              "Define Title 'Hello';"
                                              "Define Alias Title;"
                                              "Define Ratios (0.5 -2 3.);"))
            << parser.GetErrorText();
    }

    // The reference points into held and dies with the next call, so a result must be used before
    // parsing again. The text must hold at least one item, as index 0 is read in any case.
    const DataElement& Parse(const std::string& text) {
        held.elements.clear();
        EXPECT_TRUE(parser.ParseToList(text, held, false, nullptr)) << text;
        return held[0];
    }

    RecordingParser parser;
    ListDataElement held;
};

TEST_F(DescParserConversions, NamesAreMatchedWithoutCase) {
    EXPECT_NE(parser.GetDefine("sizes"), nullptr);
    EXPECT_NE(parser.GetDefine("NESTED"), nullptr);
    EXPECT_EQ(parser.GetDefine("missing"), nullptr);
    EXPECT_EQ(DescParser::DataElementToString(*parser.GetDefine("Nested")), "((1, 2, 0x10), (4, 5))");
    // The quotes are part of the stored value; the alias holds a copy of it.
    EXPECT_EQ(DescParser::DataElementToString(*parser.GetDefine("alias")), "'Hello'");
}

TEST_F(DescParserConversions, StringVectors) {
    std::vector<std::string> out;
    // Quoted items lose their quotes, but Title is replaced by its definition, whose quotes
    // remain.
    EXPECT_TRUE(parser.DataToStringVector(Parse("('x' 'q r' Title 7)"), out));
    EXPECT_EQ(out, (std::vector<std::string>{"x", "q r", "'Hello'", "7"}));
    EXPECT_TRUE(parser.DataToStringVector(Parse("names"), out));
    EXPECT_EQ(out, (std::vector<std::string>{"a b", "c", "d1"}));

    // A list within the list cannot become a string. The three strings from the call before are
    // cleared rather than left in place.
    EXPECT_FALSE(parser.DataToStringVector(Parse("Nested"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(parser.DataToStringVector(Parse("Title"), out));
    EXPECT_FALSE(parser.DataToStringVector(Parse("('a' ('b'))"), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(DescParserConversions, UndefinedNamesFailToDereference) {
    std::vector<std::string> out;
    EXPECT_FALSE(parser.DataToStringVector(Parse("(1 Nowhere)"), out));
    EXPECT_EQ(parser.GetErrorText(), "Unable to Dereference \"Nowhere\"");
    EXPECT_FALSE(parser.DataToStringVector(Parse("Gone"), out));
    EXPECT_EQ(parser.GetErrorText(), "Unable to Dereference \"Gone\"");
    // The unknown name makes the Define command itself fail, and with it the load.
    EXPECT_FALSE(parser.LoadDescriptorText("Define X (a);"));
    EXPECT_EQ(parser.GetErrorText(), "Unable to Dereference \"a\"");
}

TEST_F(DescParserConversions, NumberVectors) {
    std::vector<int> ints;
    EXPECT_TRUE(parser.DataToIntVector(Parse("Sizes"), ints));
    // Numbers are stored as text and read on conversion: 0x10 gives 16, and 0X1f below gives 1 *
    // 16 + 15 = 31.
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 16}));
    EXPECT_TRUE(parser.DataToIntVector(Parse("(-4 0X1f)"), ints));
    EXPECT_EQ(ints, (std::vector<int>{-4, 31}));
    EXPECT_FALSE(parser.DataToIntVector(Parse("(1 +5)"), ints)); // immediate, but no integer
    EXPECT_FALSE(parser.DataToIntVector(Parse("(1.5)"), ints));

    std::vector<double> doubles;
    EXPECT_TRUE(parser.DataToDoubleVector(Parse("Ratios"), doubles));
    EXPECT_EQ(doubles, (std::vector<double>{0.5, -2.0, 3.0}));
    // A trailing point is accepted, as in 3., but an exponent is not.
    EXPECT_FALSE(parser.DataToDoubleVector(Parse("(1e3)"), doubles));
}

TEST_F(DescParserConversions, ListsAndStrings) {
    ListDataElement list;
    EXPECT_TRUE(parser.DataToList(Parse("Nested"), list));
    EXPECT_EQ(DescParser::DataElementToString(list), "((1, 2, 0x10), (4, 5))");
    ListDataElement fromText;
    EXPECT_TRUE(parser.DataToList(Parse("(Sizes 'z')"), fromText));
    // Sizes is expanded in place and z loses its quotes.
    EXPECT_EQ(DescParser::DataElementToString(fromText), "((1, 2, 0x10), z)");
    ListDataElement none;
    EXPECT_FALSE(parser.DataToList(Parse("Title"), none));
    EXPECT_FALSE(parser.DataToList(Parse("Unknown"), none));

    std::string text;
    EXPECT_TRUE(parser.DataToString(Parse("Title"), text));
    EXPECT_EQ(text, "Hello");
    EXPECT_TRUE(parser.DataToString(Parse("'fonts/a.png'"), text));
    EXPECT_EQ(text, "fonts/a.png");
    // Here an unknown word stands for itself, unlike in a list, where it is an error.
    EXPECT_TRUE(parser.DataToString(Parse("undefined_word"), text));
    EXPECT_EQ(text, "undefined_word");
    // A name that stands for a list has no string form, and the text from the call before is
    // cleared.
    EXPECT_FALSE(parser.DataToString(Parse("Sizes"), text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(parser.DataToString(Parse("(a)"), text));
}

TEST(DescParserElements, CopiesAreDeep) {
    ListDataElement list;
    list.Append(std::make_unique<SingleDataElement>("a"));
    auto inner = std::make_unique<ListDataElement>();
    inner->Append(std::make_unique<SingleDataElement>("b"));
    list.Append(std::move(inner));

    ListDataElement copy = list;
    // The change is made two levels down, so a copy that shared the inner list would print it.
    static_cast<SingleDataElement&>(*static_cast<ListDataElement&>(*list.elements[1]).elements[0]).value =
        "changed";
    EXPECT_EQ(DescParser::DataElementToString(copy), "(a, (b))");

    auto duplicate = list.Duplicate();
    EXPECT_TRUE(duplicate->isList);
    EXPECT_EQ(DescParser::DataElementToString(*duplicate), "(a, (changed))");

    // An assignment that cleared the target before copying would lose the elements here.
    ListDataElement& same = copy;
    copy = same; // self-assignment keeps the elements
    EXPECT_EQ(DescParser::DataElementToString(copy), "(a, (b))");

    copy = list; // assignment replaces the old elements with copies
    EXPECT_EQ(DescParser::DataElementToString(copy), "(a, (changed))");
}

TEST(DescParserElements, DefinesCannotBuildListsBeyondTheDepthLimit) {
    RecordingParser parser;
    // D is one level short of the limit, E wraps it and just reaches it, and F would be one level
    // beyond. Depth is therefore measured after names are replaced, not on the text.
    const int depth = DescParser::MaxListDepth - 1;
    std::string deepest = "Define D " + std::string(depth, '(') + std::string(depth, ')') + ";";
    ASSERT_TRUE(parser.LoadDescriptorText(deepest + "Define E (D);")) << parser.GetErrorText();
    EXPECT_FALSE(parser.LoadDescriptorText("Define F (E);"));
    EXPECT_EQ(parser.GetErrorText(), "Lists Nested Too Deeply");
}

TEST(DescParserLoad, ReadsDescriptorFilesThroughTheFileLayer) {
    const std::string path = ::testing::TempDir() + "descparser_test.txt";
    {
        // Binary mode keeps the carriage returns exactly as written on any platform.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("# windows line ends\r\nFirst 1;\r\n  Second (a\r\n b);\r\n", file);
        std::fclose(file);
    }
    RecordingParser parser;
    EXPECT_TRUE(parser.LoadDescriptor(path));
    EXPECT_EQ(Texts(parser), (std::vector<std::string>{"(First, 1)", "(Second, (a, b))"}));
    EXPECT_EQ(parser.seen[1].line, 3);
    std::remove(path.c_str());

    RecordingParser missing;
    // The file was just removed. A missing file is told by the return value alone, with no error
    // text.
    EXPECT_FALSE(missing.LoadDescriptor(path));
    EXPECT_TRUE(missing.GetErrorText().empty());
    EXPECT_TRUE(missing.seen.empty());
}

TEST(DescParserElements, DefinesCannotGrowWithoutBound) {
    // Each define doubles the one before: without a bound, 40 short lines would
    // ask for a trillion values.
    std::string doubling = "Define A0 ('x' 'y');";
    // Each line refers twice to the one before, so A1 has 4 values, A2 has 8, and A40 would have 2
    // to the power 41.
    for (int i = 1; i <= 40; ++i)
        doubling += "Define A" + std::to_string(i) + " (A" + std::to_string(i - 1) + " A" +
                    std::to_string(i - 1) + ");";
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptorText(doubling));
    EXPECT_EQ(parser.GetErrorText(), "List Too Long");

    // Many defines just under the list bound fill the table's budget instead.
    std::string many = "Define B0 (";
    for (int i = 0; i < 1000; ++i)
        many += "1 ";
    many += ");";
    // B0 has 1000 values and doubling brings B5 to 32000 and B6 to 64000, which still passes the
    // list bound.
    for (int i = 1; i <= 6; ++i)
        many += "Define B" + std::to_string(i) + " (B" + std::to_string(i - 1) + " B" +
                std::to_string(i - 1) + ");";
    RecordingParser budget;
    EXPECT_TRUE(budget.LoadDescriptorText(many)) << budget.GetErrorText();
    std::string copies;
    // One of these has 3 * 32000 = 96000 values and is within the list bound, but the table's
    // total runs out before 40 are stored. B5 is still known from the load before.
    for (int i = 0; i < 40; ++i)
        copies += "Define C" + std::to_string(i) + " (B5 B5 B5);";
    EXPECT_FALSE(budget.LoadDescriptorText(copies));
    EXPECT_EQ(budget.GetErrorText(), "Too Many Defined Values");
}
