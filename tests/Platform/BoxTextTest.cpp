// A desktop box's text laid out for the smallest screen: wrapped between words,
// a long path on a line of its own, nothing lost; and every box the program
// shows, with its longest texts, fits that screen.
#include "Platform/BoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Platform;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r')
            out += c;
    return out;
}

// The wrapped text fits the smallest screen and keeps every character but the
// spaces where lines break.
void ExpectFits(const std::string& text, const std::string& wrapped) {
    const std::vector<std::string> lines = Lines(wrapped);
    for (const std::string& line : lines)
        EXPECT_LE(BoxTextWidth(line), BoxLineWidth) << "\"" << line << "\"";
    EXPECT_LE(static_cast<int>(lines.size()), BoxMostLines) << wrapped;
    EXPECT_EQ(WithoutSpaces(wrapped), WithoutSpaces(text));
}

// The lines, from the one that starts with `path` on: those that hold it, which
// must hold nothing else (but the punctuation around it).
void ExpectOnLinesOfItsOwn(const std::string& wrapped, const std::string& path, const std::string& before,
                           const std::string& after) {
    const std::vector<std::string> lines = Lines(wrapped);
    std::string joined;
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind(before + path.substr(0, 4), 0) != 0)
        ++i;
    ASSERT_LT(i, lines.size()) << "no line starts with the path:\n" << wrapped;
    for (; i < lines.size() && joined.size() < (before + path + after).size(); ++i)
        joined += lines[i];
    EXPECT_EQ(joined, before + path + after) << wrapped;
}

const std::string LongFolder =
    "/home/marguerite-de-la-fontaine-rousseau/.local/share/Quillon Games/Shop Town/";
// Longer than a line of the box: folders a synced drive or a company's profiles
// nest the data in.
const std::string VeryLongFolder =
    "/mnt/company-profiles/department-of-customer-relations/employees/marguerite-de-la-fontaine-rousseau/"
    "synced-documents/My Games/Quillon Games/Shop Town/";

TEST(BoxText, ShortTextsAndTheirOwnLineBreaksStayAsTheyAre) {
    const struct {
        const char* text;
        const char* wrapped;
    } cases[] = {
        {"Shop Town is already running. Switch to its window to play.",
         "Shop Town is already running. Switch to its window to play."},
        {"First line.\r\nSecond line.\rThird.", "First line.\nSecond line.\nThird."},
        {"A paragraph.\n\nYes: start afresh.\nNo: leave.", "A paragraph.\n\nYes: start afresh.\nNo: leave."},
        {"  #1 indented frame", "  #1 indented frame"},
        {"", ""},
        // A short path stays in its sentence.
        {"The file /tmp/a.txt is kept.", "The file /tmp/a.txt is kept."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapBoxText(c.text), c.wrapped) << c.text;
}

// Lines break between words, each as full as the next word lets it be.
TEST(BoxText, ALongSentenceBreaksBetweenWordsWithFullLines) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "word" + std::to_string(i) + " ";
    text += "end.";
    const std::string wrapped = WrapBoxText(text);
    ExpectFits(text, wrapped);
    const std::vector<std::string> lines = Lines(wrapped);
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(BoxTextWidth(lines[i] + " " + next), BoxLineWidth)
            << "line " << i << " had room for " << next;
    }
}

// A long path, spaces in its folders' names included, stands on a line of its
// own with the punctuation around it; one longer than a line is broken after a
// '/', its pieces on lines of their own, nothing lost. A word longer than a line
// without a '/' is broken between its characters, never inside one.
TEST(BoxText, ALongPathStandsOnLinesOfItsOwnAndIsBrokenOnlyWhereItMustBe) {
    const std::string lock = LongFolder + "SaveSlots.qz.lock";
    const std::string text = "Shop Town cannot lock its saved games (" + lock +
                             ": it is a folder), so another copy of the game could write over them.";
    std::string wrapped = WrapBoxText(text);
    ExpectFits(text, wrapped);
    ExpectOnLinesOfItsOwn(wrapped, lock, "(", ":");
    EXPECT_EQ(Lines(wrapped)[0], "Shop Town cannot lock its saved games") << wrapped;

    const std::string deep = VeryLongFolder + "SaveSlots.qz.lock";
    const std::string deepText = "Locked in " + deep + " until the end.";
    wrapped = WrapBoxText(deepText);
    ExpectFits(deepText, wrapped);
    ExpectOnLinesOfItsOwn(wrapped, deep, "", "");
    const std::vector<std::string> lines = Lines(wrapped);
    for (size_t i = 1; i + 2 < lines.size(); ++i)
        EXPECT_EQ(lines[i].back(), '/') << "a piece of the path not broken after a '/': " << lines[i];
    EXPECT_EQ(lines.back(), "until the end.");

    const std::string unbroken(120, 'x');
    const std::string accented = "Caf\xC3\xA9" + std::string(60, 'y') + "\xE2\x82\xAC" + unbroken;
    for (const std::string& word : {unbroken, accented}) {
        wrapped = WrapBoxText(word);
        ExpectFits(word, wrapped);
        EXPECT_GT(Lines(wrapped).size(), 1u);
        for (const std::string& line : Lines(wrapped))
            EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80u) << "a character split: " << line;
    }
}

// A box as the program shows it: its buttons, and its text with the longest
// fills it can get.
struct SampleBox {
    const char* name;
    std::string text;
    std::vector<std::string> buttons;
    std::string path; // a path in it that must stand on lines of its own
};

// Every desktop box the program shows, with the longest texts it can have: the
// folders above, the longest reasons, the game's own texts (Data/Resources/
// Strings.xml where it has one, else the default).
std::vector<SampleBox> EveryBox() {
    const std::string lock = VeryLongFolder + "SaveSlots.qz.lock";
    const std::string save = LongFolder + "SaveSlots.qz";
    const std::string limit = "File too large: the file-size limit (ulimit -f) is 18446744073709551614 bytes";
    std::string report = "Exception: Access Violation at 0x00007f3a9c2b1e40\n";
    for (int i = 0; i < 2; ++i)
        report += "  #" + std::to_string(i) +
                  " 0x00007f3a9c2b1e40 in Kit::WidgetManager::UpdateFrame(Kit::Widget*, double, bool) const "
                  "(/build/Source/Framework/Widgets/WidgetManager.cpp:1234)\n";
    report += "...\n";
    return {
        {"a lock that cannot be taken",
         "Shop Town cannot lock its saved games (" + lock +
             ": it is a folder), so another copy of the game could write over them. You can play, but "
             "nothing will be saved.",
         {"OK"},
         lock},
        {"a second copy", "Shop Town is already running. Switch to its window to play.", {"OK"}, ""},
        {"a save that cannot be read",
         "The saved games in " + save +
             " cannot be read (Permission denied): perhaps the game once ran as "
             "another user. The file is kept as it is.\n\nYes: start afresh (the old file is kept as " +
             save + ".damaged.999).\nNo: leave the game without saving, to give the file back to this user.",
         {"Yes", "No"},
         save},
        {"a damaged save",
         "The saved games in " + VeryLongFolder +
             "SaveSlots.qz are damaged, and there is no backup that reads. The file is kept as it "
             "is.\n\nYes: "
             "start afresh (the old file is kept as " +
             VeryLongFolder + "SaveSlots.qz.damaged.1000).\nNo: leave the game without saving.",
         {"Yes", "No"},
         VeryLongFolder + "SaveSlots.qz"},
        {"a save not written",
         "The game could not be saved in " + VeryLongFolder + " (" + limit +
             "). Your last save is kept whole.\n\nThe limit belongs to the running game (ulimit -f): raise "
             "it "
             "(prlimit), then press Retry; or press Cancel and start the game again without it.",
         {"Retry", "Cancel"},
         VeryLongFolder},
        {"a screen that cannot be loaded",
         "The screen FashionShopCollectionScreenWithTheLongestName could not be loaded: one of its files is "
         "missing or damaged (the log names it). The game goes back to the screen before it.",
         {"OK"},
         ""},
        {"a data file that cannot be read",
         "Resource file not found: " + VeryLongFolder + "Data/Resources/ResourcesOfTheFashionShop.xml",
         {"OK"},
         VeryLongFolder + "Data/Resources/ResourcesOfTheFashionShop.xml"},
        {"the save's old error", "Can't write save file: bad pathname", {"OK"}, ""},
        {"hardware acceleration",
         "Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
         "graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep "
         "Hardware Acceleration switched on?",
         {"Yes", "No"},
         ""},
        {"the crash report",
         "An unexpected error has occured!\n\n" + report + "\nThe report was saved as " + VeryLongFolder +
             "crash-reports/crash-1766000000-4194304.txt",
         {"Send Report", "Close Now"},
         VeryLongFolder + "crash-reports/crash-1766000000-4194304.txt"},
        {"the crash report's details",
         "Please help us improve by sending this error report.\n\nThe report and the recorded demo (without "
         "clipboard texts) will go to reports.quillon-games.example:8080.",
         {"Continue", "Abort"},
         ""},
        {"a failed upload", "Failed to connect to server.", {"Retry", "Cancel"}, ""},
    };
}

// A button as wide as its label and its padding, at least as wide as a short
// label's, with the gap between buttons.
int ButtonRowWidth(const std::vector<std::string>& labels) {
    int width = 0;
    for (const std::string& label : labels)
        width += std::max(BoxTextWidth(label) + 40, 100) + 20;
    return width;
}

TEST(BoxText, EveryBoxWithItsLongestTextsFitsTheSmallestScreen) {
    for (const SampleBox& box : EveryBox()) {
        SCOPED_TRACE(box.name);
        const std::string wrapped = WrapBoxText(box.text);
        ExpectFits(box.text, wrapped);
        EXPECT_LE(ButtonRowWidth(box.buttons), BoxLineWidth);
        if (!box.path.empty()) {
            const size_t at = box.text.find(box.path);
            ASSERT_NE(at, std::string::npos);
            const std::string before = at > 0 && box.text[at - 1] == '(' ? "(" : "";
            const size_t end = box.text.find(' ', at + box.path.size());
            const std::string after = box.text.substr(at + box.path.size(), end - at - box.path.size());
            ExpectOnLinesOfItsOwn(wrapped, box.path, before, after);
        }
    }
    // The room the limits leave: the box's margins, buttons, frame and title.
    EXPECT_LE(BoxLineWidth + 160, SmallestScreenWidth);
    EXPECT_LE(BoxMostLines * BoxLineHeight + 140, SmallestScreenHeight);
}

} // namespace
