// The game configuration: Config.xml variants, their defaults and normalisation,
// and a save file that stays below the saved-games folder.
#include "Game/Shell/GameConfig.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

// With a null text nothing is written, so Load meets a missing file. Load reports no result here:
// what it made of the file shows only in the fields of the configuration returned.
GameConfig LoadFrom(const ShellTest::DataFolder& data, const char* text) {
    if (text)
        data.Write("Config.xml", text);
    GameConfig config;
    config.Load("Config.xml");
    return config;
}

} // namespace

TEST(GameConfig, Variants) {
    ShellTest::DataFolder data;
    // Never loaded, so it holds the built-in values; cases that must change nothing compare with
    // it and need not repeat them.
    const GameConfig defaults;
    struct Case {
        const char* name;
        const char* file; // null: no file at all
        // A plain function pointer, which the lambdas fit because they capture nothing; that is
        // why the defaults come in as a parameter.
        void (*check)(const GameConfig&, const GameConfig& defaults);
    } cases[] = {
        {"no file", nullptr,
         [](const GameConfig& c, const GameConfig&) {
             EXPECT_EQ(c.gameName, L"Sugarloft_Def");
             EXPECT_EQ(c.gameNumber, L"def");
             EXPECT_EQ(c.registryKey, L"Quillon Games\\Sugarloft_Def");
             // Without a file nothing is normalised, so the default path keeps its outer
             // backslashes. Once a Game element has been read, the same default loses them, as the
             // case without attributes shows.
             EXPECT_EQ(c.savePath, L"\\Quillon Games\\Sugarloft Def\\");
             EXPECT_EQ(c.saveFile, L"SaveSlots.qz");
             EXPECT_FALSE(c.saveDebug);
         }},
        {"malformed", "<Config><Game name='x'></Config>",
         [](const GameConfig& c, const GameConfig& d) { EXPECT_EQ(c.gameName, d.gameName); }},
        {"without Game", "<Config><Registry key='Other'/><Saving debug='true' path='P' file='F'/></Config>",
         [](const GameConfig& c, const GameConfig& d) {
             // Without a Game element the rest of the file is ignored too: the key, the path and
             // the debug flag given here are all valid and still have no effect.
             EXPECT_EQ(c.registryKey, d.registryKey);
             EXPECT_EQ(c.savePath, d.savePath);
             EXPECT_FALSE(c.saveDebug);
         }},
        {"Game without attributes", "<Config><Game/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             // An element that is present but lacks its attributes empties the fields; only an
             // absent element leaves the defaults standing.
             EXPECT_EQ(c.gameName, L"");
             EXPECT_EQ(c.gameNumber, L"");
             EXPECT_EQ(c.gameTitle, L"");
             // Only Game was there: the rest is normalised from its defaults.
             EXPECT_EQ(c.registryKey, L"Quillon Games\\Sugarloft_Def");
             EXPECT_EQ(c.savePath, L"Quillon Games\\Sugarloft Def");
         }},
        {"doubled separators",
         "<Config><Game/><Registry key='/A//B/'/><Saving path='\\\\Games//Shop\\\\\\Town\\'/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             // Slashes become backslashes, runs of them shrink to one and those at the ends go:
             // /A//B/ ends as A\B. The save path goes through the same steps.
             EXPECT_EQ(c.registryKey, L"A\\B");
             EXPECT_EQ(c.savePath, L"Games\\Shop\\Town");
             EXPECT_EQ(c.saveFile, L"SaveSlots.qz"); // absent: emptied, then the default
         }},
        {"empty save path", "<Config><Game/><Saving path='' file='Mine.qz'/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             // An empty path counts as none and gives the default folder, without touching the
             // file name given beside it.
             EXPECT_EQ(c.savePath, L"Quillon Games\\Sugarloft Def");
             EXPECT_EQ(c.saveFile, L"Mine.qz");
         }},
        {"debug true", "<Config><Game/><Saving debug='TrUe'/></Config>",
         [](const GameConfig& c, const GameConfig&) { EXPECT_TRUE(c.saveDebug); }},
        {"debug 1", "<Config><Game/><Saving debug='1'/></Config>",
         [](const GameConfig& c, const GameConfig&) { EXPECT_FALSE(c.saveDebug); }},
        {"versions", "<Config><Game/><Version name='N' text='Release' number='1.0.2'/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             EXPECT_EQ(c.versionName, L"N");
             // Text and number are joined by one space, which is there even if both are empty: the
             // next case expects a single space.
             EXPECT_EQ(c.fullVersionText, L"Release 1.0.2");
         }},
        {"version without attributes", "<Config><Game/><Version/></Config>",
         [](const GameConfig& c, const GameConfig&) { EXPECT_EQ(c.fullVersionText, L" "); }},
        {"first child of a name", "<Config><Game title='A'/><Game title='B'/><game title='C'/></Config>",
         [](const GameConfig& c, const GameConfig&) { EXPECT_EQ(c.gameTitle, L"A"); }},
        {"UTF-8 title", "<?xml version='1.0' encoding='UTF-8'?><Config><Game title='Caf\xC3\xA9'/></Config>",
         [](const GameConfig& c, const GameConfig&) { EXPECT_EQ(c.gameTitle, L"Caf\u00e9"); }},
        {"save folder leaving", "<Config><Game/><Saving path='..\\..\\etc' file='passwd'/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             // Folder and file are judged separately: the path climbs out and is replaced, while
             // the file is a plain name and stays.
             EXPECT_EQ(c.savePath, L"Quillon Games\\Sugarloft Def");
             EXPECT_EQ(c.saveFile, L"passwd");
         }},
        {"save folder behind a root",
         "<Config><Game/><Saving path='\\..\\x' file='a\\..\\..\\b.qz'/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             // The leading backslash does not hide the step upwards behind it. The file name is
             // refused because it contains folders.
             EXPECT_EQ(c.savePath, L"Quillon Games\\Sugarloft Def");
             EXPECT_EQ(c.saveFile, L"SaveSlots.qz");
         }},
        {"save folder on a drive", "<Config><Game/><Saving path='C:\\Saves' file='sub\\x.qz'/></Config>",
         [](const GameConfig& c, const GameConfig&) {
             // A path with a drive would not lie below the saved-games folder. A file in a
             // subfolder is refused even though it would stay inside, since only a plain name is
             // taken.
             EXPECT_EQ(c.savePath, L"Quillon Games\\Sugarloft Def");
             EXPECT_EQ(c.saveFile, L"SaveSlots.qz");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, or the case without a file would read that one.
        data.Remove("Config.xml");
        c.check(LoadFrom(data, c.file), defaults);
    }
}

// A save folder or file that the file asks for and does not get (missing, leaving
// the saved-games folder, no plain file name: "." too) is noted, a line each, for
// the log; what the file gives as asked, nothing.
TEST(GameConfig, WhatTheSavingAsksAndDoesNotGetIsNoted) {
    ShellTest::DataFolder data;
    const struct {
        const char* saving;
        std::vector<std::string> noted; // parts of each line, in order
    } cases[] = {
        {"<Saving path='Games\\Mine' file='Mine.qz'/>", {}},
        {"", {"names no Saving path; the saves go to the default folder \"Quillon Games\\Sugarloft Def\""}},
        {"<Saving file='Mine.qz'/>", {"names no Saving path"}},
        {"<Saving path='..\\..\\etc'/>",
         {"the Saving path \"..\\..\\etc\" would leave the saved-games folder; the saves go to the default "
          "folder \"Quillon Games\\Sugarloft Def\""}},
        {"<Saving path='Mine' file='.'/>",
         {"the Saving file \".\" is no plain file name; \"SaveSlots.qz\" is used"}},
        {"<Saving path='Mine' file='..'/>", {"the Saving file \"..\" is no plain file name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saving);
        // The joined text is a temporary, but it lives until the end of the full expression, by
        // which time LoadFrom has written and read it.
        const GameConfig config =
            LoadFrom(data, (std::string("<Config><Game/>") + c.saving + "</Config>").c_str());
        // This has to be an assertion that stops the test, since the loop below uses one index for
        // both lists.
        ASSERT_EQ(config.notes.size(), c.noted.size()) << testing::PrintToString(config.notes);
        for (size_t i = 0; i < c.noted.size(); ++i) {
            // Each note must begin with the name of the file, so that a line in the log can be
            // understood on its own.
            EXPECT_EQ(config.notes[i].rfind("Config.xml", 0), 0u) << config.notes[i];
            EXPECT_NE(config.notes[i].find(c.noted[i]), std::string::npos) << config.notes[i];
        }
    }
    EXPECT_EQ(LoadFrom(data, "<Config><Game/><Saving path='Mine' file='.'/></Config>").saveFile,
              L"SaveSlots.qz");
}

TEST(GameConfig, SaveFileStaysBelowTheSavedGamesFolder) {
    GameConfig config;
    // The stored path has backslashes at both ends and the base ends in a slash, yet the result
    // has single forward slashes throughout. The base /s below, without a slash at its end, gets
    // one.
    EXPECT_EQ(config.SaveFilePath("/home/u/Saved Games/"),
              "/home/u/Saved Games/Quillon Games/Sugarloft Def/SaveSlots.qz");
    // Fields set by hand are confined the same way.
    config.savePath = L"..\\..\\..\\tmp";
    config.saveFile = L"..\\evil";
    // Load never saw these values, so the check must also be made when the path is built: both
    // fields are refused and the defaults take their place.
    EXPECT_EQ(config.SaveFilePath("/s"), "/s/Quillon Games/Sugarloft Def/SaveSlots.qz");
    config.savePath = L"Mine\\Games";
    config.saveFile = L"x.qz";
    EXPECT_EQ(config.SaveFilePath("/s"), "/s/Mine/Games/x.qz");
}

TEST(GameConfig, TheSampleConfiguration) {
    GameConfig config;
    // The source folder is built in as a macro, so the sample is found whatever the working
    // directory is.
    config.Load(std::string(KIT_SOURCE_DIR) + "/Data/Resources/Config.xml");
    EXPECT_EQ(config.gameTitle, L"Shop Town");
    // The product name is longer than the title: the 1 after the space is added to it.
    EXPECT_EQ(config.ProductName(), L"Shop Town 1");
    EXPECT_EQ(config.registryKey, L"Quillon Games\\Shop Town");
    EXPECT_FALSE(config.saveDebug);
}
