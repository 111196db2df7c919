/*
 * Checks the helpers that read typed values from XML, find elements by path, set attributes, and
 * load and save whole documents. The reading tests share a fixture that loads the same data file
 * afresh for each test. The file tests build a document in memory, write it into a temporary
 * folder and load it back, plain or scrambled. Much of the checking is about failure: which
 * readers leave the output alone, which clear it, and whether an old file survives a save that
 * breaks off.
 */
#include "libCore/XmlHelpers.h"

#include "libCore/AtomicFile.h"
#include "libCore/WriteTestFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace Kit;
namespace fs = std::filesystem;

namespace {

const std::string kValuesFile = std::string(KIT_TEST_DATA_DIR) + "/core/values.xml";

struct XmlValues : testing::Test {
    // Owns every node that root and Child() point to, so those pointers are good only as long as
    // the fixture.
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
    // Gives a null argument the element type, so the calls resolve as they do for a real child.
    const TiXmlElement* null = nullptr;

    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use root
    // without checking it.
    void SetUp() override {
        ASSERT_TRUE(LoadXmlDocumentA(kValuesFile, document));
        root = document.RootElement();
        ASSERT_NE(root, nullptr);
    }
    // Looks at direct children of the root only and gives null when none has the name.
    const TiXmlElement* Child(const char* name) { return root->FirstChildElement(name); }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, just like an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary folder removed at the end of the test.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // The process id and test name keep parallel runs apart. A second TempFolder in the same
        // test would get the same path and wipe the first, so use one per test.
        path = fs::temp_directory_path() / ("kit_core_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // Widens the path byte by byte; SaveDocument narrows it the same way, so the path comes back
    // unchanged.
    std::wstring File(const char* name) const {
        std::string s = (path / name).string();
        return std::wstring(s.begin(), s.end());
    }
    // Counts direct entries only. The save tests use it to notice a temporary file left beside the
    // saved one.
    size_t EntryCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

// Writes the document as a file of the game is written: printed (scrambled when
// asked) and replaced whole.
bool SaveDocument(const std::wstring& path, const TiXmlDocument& document, bool scrambled = false,
                  const PakKeyState* key = nullptr) {
    const std::string narrow(path.begin(), path.end());
    std::string bytes;
    // The order matters: an empty path is refused before printing, and nothing is written unless
    // printing succeeded.
    return !narrow.empty() && PrintXmlDocument(document, bytes, scrambled, key) &&
           WriteTestFile(narrow, bytes, 0644);
}

// A document of `count` elements with a few attributes each.
void BuildDocument(TiXmlDocument& doc, int count, const char* tag = "Item") {
    doc.Clear();
    // LinkEndChild passes ownership to the parent, which deletes its children, so no node is freed
    // by hand.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("Players");
    doc.LinkEndChild(root);
    for (int i = 0; i < count; ++i) {
        auto* item = new TiXmlElement(tag);
        SetXmlIntAttr(item, L"index", i);
        SetXmlStringAttr(item, L"name", L"player_" + std::to_wstring(i));
        root->LinkEndChild(item);
    }
}

// Needs a document with a root. An element without a name still adds an empty string, so the size
// equals the number of elements.
std::vector<std::wstring> Names(const TiXmlDocument& doc) {
    std::vector<std::wstring> names;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::wstring name;
        GetXmlStringAttr(e, L"name", name);
        names.push_back(name);
    }
    return names;
}

} // namespace

TEST_F(XmlValues, BoolsAreTrueOnlyForTrueInAnyCase) {
    const TiXmlElement* bools = Child("Bools");
    // Each default in these two loops is the opposite of the expected result, so a reader that
    // only hands back its default fails.
    for (const wchar_t* name : {L"a", L"b", L"c"})
        EXPECT_TRUE(GetXmlBoolAttr(bools, name, false)) << name;
    for (const wchar_t* name : {L"d", L"e", L"f"})
        EXPECT_FALSE(GetXmlBoolAttr(bools, name, true)) << name;
    EXPECT_TRUE(GetXmlBoolAttr(bools, L"missing", true));
    EXPECT_FALSE(GetXmlBoolAttr(bools, "missing", false));
    EXPECT_TRUE(GetXmlBoolAttr(null, L"a", true));
    EXPECT_TRUE(GetXmlBoolText(Child("BoolText"), false));
    EXPECT_TRUE(GetXmlBoolText(Child("Empty"), true));
}

TEST_F(XmlValues, IntsAreHexOnlyWithLowerCase0x) {
    const TiXmlElement* ints = Child("Ints");
    struct Case {
        const char* name;
        int value;
    };
    for (const Case& c :
         {Case{"hex", 31}, Case{"upper", 0}, Case{"dec", -12}, Case{"junk", 0}, Case{"late", 0x1F0}}) {
        // Two cases expect 0 with a true result; starting from 99 shows that the 0 was written and
        // not left over.
        int out = 99;
        EXPECT_TRUE(GetXmlIntAttr(ints, c.name, out));
        EXPECT_EQ(out, c.value) << c.name;
    }
    int out = 99;
    EXPECT_FALSE(GetXmlIntAttr(ints, L"missing", out));
    EXPECT_FALSE(GetXmlIntAttr(null, L"hex", out));
    // A node that is not an element fails like a null one, and out keeps its 99 through all three
    // failures.
    EXPECT_FALSE(
        GetXmlIntAttr(static_cast<const TiXmlNode*>(document.FirstChild()), L"hex", out)); // declaration
    EXPECT_EQ(out, 99);
    EXPECT_TRUE(GetXmlIntAttr(static_cast<const TiXmlNode*>(ints), L"hex", out));
    EXPECT_EQ(out, 31);

    EXPECT_TRUE(GetXmlIntText(Child("IntText"), out, 5));
    EXPECT_EQ(out, 32);
    // False does not mean untouched here: the default 5 is written. The NoDefault variant below
    // also returns false but leaves the 7 in place.
    EXPECT_FALSE(GetXmlIntText(Child("Empty"), out, 5));
    EXPECT_EQ(out, 5);
    out = 7;
    EXPECT_FALSE(GetXmlIntTextNoDefault(Child("Empty"), out));
    EXPECT_EQ(out, 7);
}

TEST_F(XmlValues, PointsRectsAndPairsReadDecimalOnly) {
    int x = -1, y = -1;
    EXPECT_TRUE(GetXmlPoint(Child("Point"), x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(GetXmlPoint(null, x, y));
    float fx = 0, fy = 0;
    EXPECT_TRUE(GetXmlPointF(Child("PointF"), fx, fy));
    EXPECT_FLOAT_EQ(fx, 1.5f);
    EXPECT_FLOAT_EQ(fy, 2.25f);
    EXPECT_FALSE(GetXmlPointF(static_cast<const TiXmlNode*>(nullptr), fx, fy));

    const TiXmlElement* geometry = Child("Geometry");
    Rect rect(9, 9, 9, 9);
    EXPECT_TRUE(GetXmlRectAttr(geometry, L"rect", rect));
    EXPECT_EQ(rect, Rect(10, 20, 300, 40));
    // rect still holds 10, 20, 300, 40 from the read before, so an empty result shows that the
    // call cleared it although it returned true.
    EXPECT_TRUE(GetXmlRectAttr(geometry, L"short", rect));
    EXPECT_EQ(rect, Rect());
    EXPECT_TRUE(GetXmlRectText(Child("RectText"), rect));
    EXPECT_EQ(rect, Rect(1, 2, 3, 4));

    int a = -1, b = -1;
    EXPECT_TRUE(GetXmlIntPairAttr(geometry, L"pair", a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(3, 4));
    EXPECT_FALSE(GetXmlIntPairAttr(geometry, L"pairshort", a, b));
    EXPECT_TRUE(GetXmlIntPairAttr(geometry, L"pairhex", a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 2));

    Point point(5, 5);
    EXPECT_TRUE(ReadPointAttribute(geometry, L"at", point));
    EXPECT_EQ(point, Point(10, 20));
    EXPECT_FALSE(ReadPointAttribute(geometry, L"missing", point));
}

TEST_F(XmlValues, TextReaders) {
    std::wstring text = L"stale";
    // This read succeeds and the null one below fails, but both clear the stale text, so only the
    // return value tells them apart.
    EXPECT_TRUE(GetXmlText(Child("Empty"), text));
    EXPECT_EQ(text, L"");
    text = L"stale";
    EXPECT_FALSE(GetXmlText(null, text));
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(GetXmlText(Child("CommentFirst"), text));
    EXPECT_EQ(text, L"text after comment");
    EXPECT_TRUE(GetXmlText(Child("Latin"), text));
    EXPECT_EQ(text, L"caf\u00c3\u00a9"); // UTF-8 bytes widened one by one

    float f = 0;
    EXPECT_TRUE(GetXmlFloatText(Child("FloatText"), f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_FALSE(GetXmlFloatText(Child("Empty"), f, 4.0f));
    EXPECT_FLOAT_EQ(f, 4.0f);
    double d = 0;
    EXPECT_TRUE(GetXmlDoubleText(Child("DoubleText"), d, 1.0));
    EXPECT_DOUBLE_EQ(d, 0.125);

    wchar_t c = L'?';
    // Takes just the first character; the same element gives "left" as its first piece below.
    EXPECT_TRUE(GetXmlTextChar(Child("Pair"), c, L'-'));
    EXPECT_EQ(c, L'l');
    EXPECT_FALSE(GetXmlTextChar(Child("Empty"), c, L'-'));
    EXPECT_EQ(c, L'-');

    std::wstring first, second;
    EXPECT_TRUE(GetXmlStringPairText(Child("Pair"), first, second));
    EXPECT_EQ(first, L"left");
    EXPECT_EQ(second, L"right");
    // One piece is enough for success, and second is cleared instead of keeping "right" from the
    // call before.
    EXPECT_TRUE(GetXmlStringPairText(Child("OnePiece"), first, second));
    EXPECT_EQ(first, L"alone");
    EXPECT_EQ(second, L"");
    EXPECT_FALSE(GetXmlStringPairText(null, first, second));

    std::wstring value = L"stale";
    // A missing string attribute clears the output, whereas GetXmlIntAttr leaves its output as it
    // was.
    EXPECT_FALSE(GetXmlStringAttr(Child("Bools"), "missing", value));
    EXPECT_EQ(value, L"");
}

TEST_F(XmlValues, PathLookup) {
    const TiXmlElement* main = FindXmlElementByPath(root, L"Screens/Main");
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->Attribute("name"), "first");
    // Doubled slashes are skipped, and a slash at the end asks for the first child of the element
    // before it. That is why "Screens/" below finds an element while this path does not.
    EXPECT_EQ(FindXmlElementByPath(root, L"//Screens//Main/"), nullptr); // Main has no children
    const TiXmlElement* firstChild = FindXmlElementByPath(root, L"Screens/");
    ASSERT_NE(firstChild, nullptr);
    EXPECT_STREQ(firstChild->Attribute("name"), "first");
    EXPECT_EQ(FindXmlElementByPath(root, L"Screens/Nope"), nullptr);
    EXPECT_EQ(FindXmlElementByPath(root, L""), nullptr);
    EXPECT_EQ(FindXmlElementByPath(static_cast<TiXmlNode*>(nullptr), L"Screens"), nullptr);
    // The path starts with the children of the given node: from the document it has to name Root,
    // from the root element it must not.
    EXPECT_EQ(FindXmlElementByPath(&document, L"Root/Screens/Other"),
              root->FirstChildElement("Screens")->FirstChildElement("Other"));

    EXPECT_TRUE(IsXmlElement(root));
    EXPECT_FALSE(IsXmlComment(root));
    EXPECT_TRUE(IsXmlComment(root->FirstChild()));
    EXPECT_FALSE(IsXmlElement(nullptr));
}

TEST(XmlWriters, SetAttributesNarrowAndRejectNull) {
    TiXmlElement element("E");
    EXPECT_TRUE(SetXmlIntAttr(&element, L"n", -42));
    EXPECT_TRUE(SetXmlStringAttr(&element, L"s", L"caf\u00e9 \u4e00"));
    EXPECT_STREQ(element.Attribute("n"), "-42");
    // U+00E9 fits in one byte and is kept as 0xE9; U+4E00 does not fit and becomes a question
    // mark.
    EXPECT_STREQ(element.Attribute("s"), "caf\xe9 ?");
    EXPECT_FALSE(SetXmlIntAttr(nullptr, L"n", 1));
    EXPECT_FALSE(SetXmlStringAttr(nullptr, L"s", L"x"));
}

TEST(XmlFiles, LoadFailsForMissingEmptyAndMalformedFiles) {
    TempFolder folder;
    TiXmlDocument doc;
    EXPECT_FALSE(LoadXmlDocument(folder.File("missing.xml"), doc));
    // Leaves a file of zero bytes, so opening works and the load has to fail for lack of content.
    std::ofstream(folder.path / "empty.xml").close();
    EXPECT_FALSE(LoadXmlDocument(folder.File("empty.xml"), doc));
    std::ofstream(folder.path / "bad.xml") << "<Root><Unclosed></Root>";
    EXPECT_FALSE(LoadXmlDocument(folder.File("bad.xml"), doc));
    std::ofstream(folder.path / "good.xml") << "<Root a=\"1\"/>";
    // The same document has been through three failed loads, so an earlier error must not stick to
    // it and spoil a good load.
    EXPECT_TRUE(LoadXmlDocument(folder.File("good.xml"), doc));
    EXPECT_STREQ(doc.RootElement()->Value(), "Root");
}

TEST(XmlFiles, SaveAndLoadRoundTripPlainAndScrambled) {
    TempFolder folder;
    TiXmlDocument saved;
    BuildDocument(saved, 5);
    PakKeyState key;
    key.words[2] = 0x12345678u;
    struct Case {
        bool scrambled;
        const PakKeyState* key;
    };
    // All three cases save to the same path, so the second and third also replace an existing
    // file.
    for (const Case& c : {Case{false, nullptr}, Case{true, nullptr}, Case{true, &key}}) {
        std::wstring path = folder.File("save.xml");
        ASSERT_TRUE(SaveDocument(path, saved, c.scrambled, c.key));
        TiXmlDocument loaded;
        ASSERT_TRUE(LoadXmlDocument(path, loaded, c.scrambled, c.key));
        EXPECT_EQ(Names(loaded), Names(saved));
        std::string bytes = ReadFile(folder.path / "save.xml");
        // Compares two truths: the name must be readable in the plain file and absent from the
        // scrambled ones.
        EXPECT_EQ(bytes.find("player_3") == std::string::npos, c.scrambled);
        if (c.scrambled) {
            TiXmlDocument plain;
            EXPECT_FALSE(LoadXmlDocument(path, plain)) << "a scrambled file must not parse as it is";
            PakKeyState other;
            other.words[2] = 0x0BADF00Du;
            // Picks a key that cannot match: none for the file saved with a key, and another key
            // for the file saved without one.
            EXPECT_FALSE(LoadXmlDocument(path, plain, true, c.key ? nullptr : &other));
        }
    }
    EXPECT_EQ(folder.EntryCount(), 1u) << "no temporary file is left behind";
}

TEST(XmlFiles, SaveIntoMissingFolderFails) {
    TempFolder folder;
    TiXmlDocument doc;
    BuildDocument(doc, 1);
    // File() only joins names and creates nothing, so the folders do not exist and the save must
    // report failure instead of making them.
    EXPECT_FALSE(SaveDocument(folder.File("no/such/folder/save.xml"), doc));
    EXPECT_FALSE(SaveDocument(L"", doc));
}

TEST(XmlFiles, SaveFailingHalfWayLeavesTheOldFileWhole) {
    TempFolder folder;
    std::wstring path = folder.File("players.xml");
    TiXmlDocument old;
    BuildDocument(old, 3);
    ASSERT_TRUE(SaveDocument(path, old));
    const std::string oldBytes = ReadFile(folder.path / "players.xml");

    // The file-size limit makes the write stop part-way through the new file.
    TiXmlDocument larger;
    // Each element prints to more than 30 bytes, so 2000 of them need over 60,000, far above the
    // 4096 allowed below.
    BuildDocument(larger, 2000);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the save can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are back, so that no
    // other file is written under the small limit.
    bool result = SaveDocument(path, larger);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result);
    // The old bytes must be unchanged, and the single entry checked next means the partly written
    // new file is gone too.
    EXPECT_EQ(ReadFile(folder.path / "players.xml"), oldBytes);
    EXPECT_EQ(folder.EntryCount(), 1u);
    TiXmlDocument reloaded;
    ASSERT_TRUE(LoadXmlDocument(path, reloaded));
    EXPECT_EQ(Names(reloaded).size(), 3u);
}
