// The player list, the save file on disk (backup, damaged files, permissions), the
// registration of save children, concurrent saves and the commands.
#include "Game/Progress/PlayerManager.h"
#include "Fixtures/ProgressFixtures.h"
#include "Fixtures/SavedManager.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/AtomicFile.h"
#include "libCore/CommandListener.h"
#include "libCore/WriteTestFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace Kit;

namespace {

// A path that cannot be read gives 0, which matches none of the modes expected below, so a missing
// file fails the comparison. The mask drops the file type bits and keeps the nine permission bits.
unsigned PermissionsOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

} // namespace

TEST(PlayerManager, EightPlayersAndANinthRefused) {
    HSDB scores;
    PlayerManager manager(scores);
    // An empty list has its own answer; a wrong name in a filled list gives NoSuchPlayer, as
    // further down.
    EXPECT_EQ(manager.SelectPlayer(L"x"), PlayerManager::NoPlayers);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(manager.CreatePlayer(L"P" + std::to_wstring(i)), PlayerManager::Done);
    EXPECT_EQ(manager.CreatePlayer(L"P9"), PlayerManager::ListFull);
    EXPECT_EQ(manager.GetPlayerCount(), 8u);
    EXPECT_EQ(manager.GetCurrentPlayerName(), L"P7"); // each added player becomes current

    // Makes room first: with the list full, the next call could be refused for that reason and
    // would not show that the name is taken.
    EXPECT_EQ(manager.DeletePlayer(L"P3"), PlayerManager::Done);
    EXPECT_EQ(manager.CreatePlayer(L"P1"), PlayerManager::NameTaken);
    EXPECT_EQ(manager.CreatePlayer(L"p1"), PlayerManager::Done); // letter case makes another name
    EXPECT_EQ(manager.SelectPlayer(L"nobody"), PlayerManager::NoSuchPlayer);
    // The failed selection just before must leave the current player as it was.
    EXPECT_EQ(manager.GetCurrentPlayerName(), L"p1");
    EXPECT_FALSE(manager.RenameCurrentPlayer(L"P2"));
    EXPECT_TRUE(manager.RenameCurrentPlayer(L"p1")); // its own name
    EXPECT_TRUE(manager.SelectPlayerAt(0));
    // Seven players were left after the deletion and p1 made eight again, so the indexes run from
    // 0 to 7 and 8 is the first one outside. The refused index must not move the selection away
    // from P0.
    EXPECT_FALSE(manager.SelectPlayerAt(8));
    EXPECT_EQ(manager.GetCurrentPlayerName(), L"P0");
}

TEST(PlayerManager, DeletingTheLastPlayerLeavesNoCurrentPlayer) {
    TemporaryFolder folder("progress_delete");
    SavedManager saved(folder);
    PlayerManager& manager = saved.manager;
    manager.CreatePlayer(L"Only");
    manager.SetSublevelResult(0, 1, 5, 5, false);
    // NoPlayers here means that the deletion worked and emptied the list. The same call on the
    // empty list below answers NoSuchPlayer, so callers can tell the two apart.
    EXPECT_EQ(manager.DeleteCurrentPlayer(), PlayerManager::NoPlayers);
    EXPECT_EQ(manager.GetCurrentPlayer(), nullptr);
    // Forwarding finds no player and changes nothing.
    manager.SetSublevelResult(0, 1, 50, 50, false);
    EXPECT_EQ(manager.GetPoints(), 0.0f);
    EXPECT_EQ(manager.DeleteCurrentPlayer(), PlayerManager::NoSuchPlayer);

    // Saving an empty list is no error. Loading that file answers false all the same, because
    // there is no player to go on with.
    ASSERT_TRUE(manager.SavePlayers());
    std::string written;
    // With false the bytes are plain XML text, which is what lets these tests search them.
    ASSERT_TRUE(manager.BuildFileBytes(written, false));
    EXPECT_EQ(written.find("currentPlayer"), std::string::npos);
    EXPECT_FALSE(manager.LoadPlayers()); // a file without players
}

TEST(PlayerManager, ReadingSelectsAndDropsAsTheFileSays) {
    // The players are spread over several Players elements on purpose: all groups are read into
    // one list, in file order.
    std::string file =
        R"(<PlayerManagerDocument currentPlayer="nobody"><Players>)"
        R"(<Player name="B"><Settings points="1" curLocationID="0" curSubLevelID="1" /></Player>)"
        R"(<Player name=""><Settings points="2" curLocationID="0" curSubLevelID="1" /></Player>)"
        R"(<Player><Settings points="3" curLocationID="0" curSubLevelID="1" /></Player>)"
        R"(<Player name="B"><Settings points="4" curLocationID="0" curSubLevelID="1" /></Player>)"
        R"(</Players><Players><Player name="C" /></Players><Players>)";
    // B and C hold two places, so P3 to P8 fill the remaining six and P9 is the ninth.
    for (int i = 3; i <= 9; ++i)
        file += "<Player name=\"P" + std::to_string(i) + "\" />";
    file += "</Players></PlayerManagerDocument>";
    HSDB scores;
    PlayerManager manager(scores);
    TemporaryFolder folder("reading_players");
    const std::string logFile = folder.Join("debug.log");
    ASSERT_TRUE(SetDebugLogFile(logFile));
    // The result is only asserted after the log has been switched away: a failing ASSERT returns
    // at once and would leave the log set to a file in a folder that is about to be removed.
    const bool read = manager.ReadPlayersText(file, false);
    SetDebugLogFile("");
    ASSERT_TRUE(read);
    ASSERT_EQ(manager.GetPlayerCount(), 8u); // the unnamed, the repeated name and the ninth dropped
    // One point belongs to the first B; the repeated B has four, so this shows which of the two
    // was kept.
    EXPECT_EQ(manager.GetPlayerAt(0)->GetPoints(), 1.0f);
    EXPECT_EQ(manager.GetPlayerAt(1)->GetName(), L"C");
    EXPECT_EQ(manager.GetCurrentPlayerName(), L"B"); // unknown current: the first
    // Each one dropped is told.
    const std::string log = ReadWholeDiskFile(logFile);
    for (const char* line : {"the player \"\" has no name", "the player \"B\" comes a second time",
                             "the player \"P9\" is one more than the 8 a save holds"})
        EXPECT_NE(log.find(std::string("Save file: ") + line + "; it is left out"), std::string::npos)
            << line << " in\n"
            << log;
    EXPECT_NE(log.find("Save file: the current player \"nobody\" is out of range; \"B\" (no player has that "
                       "name) is used"),
              std::string::npos)
        << log;
    // Two lines for the players without a name, one for the second B, one for P9 and one for the
    // unknown current player make five.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;

    // A file that does not parse leaves the players as they were.
    EXPECT_FALSE(manager.ReadPlayersText("<PlayerManagerDocument><Players>", false));
    // Parsing has to succeed before the list is replaced, so the eight players read earlier are
    // still there.
    EXPECT_EQ(manager.GetPlayerCount(), 8u);
}

// A name of a million characters in a save, a player's or a high score's, is cut to
// the longest a player can type, with a line.
TEST(PlayerManager, NamesReadAreCutToTheLongestAPlayerTypes) {
    // 1 shifted left by 20 is 1048576, the length that the log lines below must report.
    const std::string name(1u << 20, 'N');
    const std::string file = "<PlayerManagerDocument><Players><Player name=\"" + name +
                             "\"><Settings points=\"1\" curLocationID=\"0\" curSubLevelID=\"1\" />"
                             "</Player></Players><HighScores><CareerMode><Score playerName=\"" +
                             name + "\" scores=\"5\" /></CareerMode></HighScores></PlayerManagerDocument>";
    HSDB scores;
    PlayerManager manager(scores);
    TemporaryFolder folder("long_names");
    const std::string logFile = folder.Join("debug.log");
    ASSERT_TRUE(SetDebugLogFile(logFile));
    const bool read = manager.ReadPlayersText(file, false);
    SetDebugLogFile("");
    ASSERT_TRUE(read);
    const std::wstring cut(kMostPlayerNameLength, L'N');
    EXPECT_EQ(manager.GetCurrentPlayerName(), cut);
    // The CareerMode score arrives in local list 0, with its name cut by the same limit as the
    // player's.
    ASSERT_EQ(scores.GetLocalList(0).size(), 1u);
    EXPECT_EQ(scores.GetLocalList(0)[0]->playerName, cut);
    const std::string log = ReadWholeDiskFile(logFile);
    // Each line tells the length found and the name used in its place, not the long text itself.
    for (const char* what : {"the player name", "the high score's name"})
        EXPECT_NE(log.find(std::string("Save file: ") + what + " of 1048576 characters is out of range; \"" +
                           std::string(kMostPlayerNameLength, 'N') + "\" is used"),
                  std::string::npos)
            << what << " in\n"
            << log.substr(0, 1000);
}

TEST(PlayerManager, ATruncatedFileFallsBackToTheBackupAndIsKept) {
    TemporaryFolder folder("progress_backup");
    SavedManager saved(folder);
    // The generation number goes into the sample points, so the two saves differ and a later load
    // shows which one it read.
    FillWithSamplePlayers(saved.manager, 2, 3, 1);
    ASSERT_TRUE(saved.manager.SavePlayers()); // generation 1
    FillWithSamplePlayers(saved.manager, 2, 3, 2);
    ASSERT_TRUE(saved.manager.SavePlayers()); // generation 2; generation 1 is the backup
    const std::string path = saved.manager.GetSaveFilePath();
    const std::string second = ReadWholeDiskFile(path);
    const std::string first = ReadWholeDiskFile(BackupPathOf(path));
    ASSERT_FALSE(first.empty());
    // If both files were equal, the checks below could not tell the backup from the newer save.
    ASSERT_NE(first, second);

    // Private from the start: the folders made for the save and the files.
    EXPECT_EQ(PermissionsOf(folder.Join("data")), 0700u);
    EXPECT_EQ(PermissionsOf(saved.manager.GetSaveFolder()), 0700u);
    EXPECT_EQ(PermissionsOf(path), 0600u);
    EXPECT_EQ(PermissionsOf(BackupPathOf(path)), 0600u);

    // The file cut in half: the load reads the backup and says so.
    ASSERT_TRUE(WriteTestFile(path, second.substr(0, second.size() / 2), 0600));
    SavedManager reader(folder);
    ASSERT_TRUE(reader.manager.LoadPlayers());
    ASSERT_EQ(reader.log.size(), 1u);
    EXPECT_NE(reader.log[0].find("damaged"), std::string::npos) << reader.log[0];
    HSDB expectedScores;
    PlayerManager expected(expectedScores);
    // Generation 1 is expected, the backup's content, and not the generation 2 that was cut.
    FillWithSamplePlayers(expected, 2, 3, 1);
    EXPECT_EQ(*reader.manager.GetPlayerAt(1), *expected.GetPlayerAt(1));

    // The next save keeps the damaged file beside and leaves the good backup alone.
    ASSERT_TRUE(reader.manager.SavePlayers());
    EXPECT_EQ(ReadWholeDiskFile(DamagedPathOf(path)), second.substr(0, second.size() / 2));
    // Had the save moved the damaged file into the backup's place as usual, the only good copy on
    // disk would have been lost.
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(path)), first);

    // Neither file readable: false, the players untouched, and a message.
    ASSERT_TRUE(WriteTestFile(path, "garbage", 0600));
    ASSERT_TRUE(WriteTestFile(BackupPathOf(path), "", 0600));
    // Emptied so that the count below covers this load alone.
    reader.log.clear();
    EXPECT_FALSE(reader.manager.LoadPlayers());
    // The two players loaded from the backup stay in memory when a later load finds nothing to
    // read.
    EXPECT_EQ(reader.manager.GetPlayerCount(), 2u);
    EXPECT_EQ(reader.log.size(), 1u);
}

TEST(PlayerManager, FirstStartAndDebugSaving) {
    TemporaryFolder folder("progress_first");
    CommandListener registry;
    SavedManager saved(folder);
    saved.manager.Init(registry);
    // No file yet: nothing read, nothing said, a new player asked for.
    EXPECT_FALSE(saved.manager.LoadPlayersOrAskCreate());
    EXPECT_TRUE(saved.log.empty());
    EXPECT_EQ(registry.PendingCount(), 2u); // show_dlg(CreatePlayer); focus_player_dialog()

    // Debug saving writes the plain file below the working folder, whose folder
    // must exist.
    SaveFileSettings debug;
    debug.debug = true;
    saved.manager.SetSaveFileSettings(debug);
    saved.manager.CreatePlayer(L"Dee");
    // The working folder is shared by the whole process. Until it is set back only EXPECT is used,
    // because a failing ASSERT would return early and leave later tests in the temporary folder.
    auto working = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // The debug save does not make its folder, so it fails until SaveSlots exists.
    EXPECT_FALSE(saved.manager.SavePlayers());
    std::filesystem::create_directory("SaveSlots");
    EXPECT_TRUE(saved.manager.SavePlayers());
    std::string plain = ReadWholeDiskFile("SaveSlots/saveslots.xml");
    std::filesystem::current_path(working);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file begins with readable XML.
    EXPECT_EQ(plain.rfind("<PlayerManagerDocument currentPlayer=\"Dee\">", 0), 0u) << plain;
}

TEST(PlayerManager, SaveLocationComesFromSafeSettingsOnly) {
    HSDB scores;
    SaveFileSettings settings;
    // The root is taken as given, and its closing slash is not doubled in the path. The folder and
    // the file name both climb out with dots, so the defaults Saves and SaveSlots.qz replace them.
    settings.rootFolder = "/root/of/data/";
    settings.folder = "../../elsewhere";
    settings.fileName = "../evil";
    PlayerManager manager(scores, settings);
    EXPECT_EQ(manager.GetSaveFilePath(), "/root/of/data/Saves/SaveSlots.qz");
}

// The lock that keeps a second copy of the game off the saves lies beside the save
// file, wherever the settings put it.
TEST(PlayerManager, TheSaveLockLiesBesideTheSaveFile) {
    TemporaryFolder folder("progress_lock_place");
    SavedManager saved(folder);
    EXPECT_EQ(SaveLockFileOf(SavedManager::Settings(folder), "/elsewhere/"),
              saved.manager.GetSaveFilePath() + ".lock");
    SaveFileSettings inDataFolder;
    inDataFolder.fileName = "Slots.qz";
    // The settings name no root here, so the data folder passed in is used, with the default Saves
    // folder below it.
    EXPECT_EQ(SaveLockFileOf(inDataFolder, "/data/Game/"), "/data/Game/Saves/Slots.qz.lock");
    EXPECT_EQ(SaveLockFileOf(inDataFolder, ""), "");
    SaveFileSettings debug;
    debug.debug = true;
    // In debug mode the data folder plays no part: the lock's path is relative to the working
    // folder, as the plain save file's is.
    EXPECT_EQ(SaveLockFileOf(debug, "/data/Game/"), "SaveSlots/saveslots.xml.lock");

    // Settings the manager mends name the lock as they name the file.
    const struct {
        const char* folder;
        const char* file;
    } mended[] = {{"Saves", "."}, {"Saves", ".."}, {"Saves", "a/b"}, {"..", "Slots.qz"}, {"x/../..", ""}};
    // The lock is compared with the path the manager itself arrives at, not with fixed text, so
    // the two must mend each bad part in the same way. If they differed, two copies of the game
    // could hold different locks for one save.
    for (const auto& m : mended) {
        SCOPED_TRACE(std::string(m.folder) + " " + m.file);
        SaveFileSettings settings;
        settings.rootFolder = folder.Join("data");
        settings.folder = m.folder;
        settings.fileName = m.file;
        HSDB scores;
        PlayerManager manager(scores, settings);
        EXPECT_EQ(SaveLockFileOf(settings, "/elsewhere/"), manager.GetSaveFilePath() + ".lock");
    }
}

TEST(PlayerManager, RegisteredChildrenAndUnknownOnesRoundTrip) {
    // A subsystem that lands later registers its child; until then its element
    // is kept untouched. One that owns a known child replaces its writer.
    const char* file =
        R"(<PlayerManagerDocument currentPlayer="A"><Players><Player name="A">)"
        R"(<Settings points="1" curLocationID="0" curSubLevelID="1"><Levels open="1,2" /><Note>a&#32; b</Note>)"
        R"(<Location ID="0"><Sublevel ID="1"><Hints seen="3"><h /></Hints></Sublevel></Location>)"
        R"(</Settings><Notes /></Player></Players><HighScores /><Extra x="1" /></PlayerManagerDocument>)";
    // No child is registered yet, so Levels, Hints, Notes and Extra are unknown at four different
    // depths of the file and must all come through the first write.
    HSDB scores;
    PlayerManager manager(scores);
    ASSERT_TRUE(manager.ReadPlayersText(file, false));
    std::string once;
    ASSERT_TRUE(manager.BuildFileBytes(once, false));
    for (const char* kept :
         {R"(<Levels open="1,2" />)", R"(<Hints seen="3">)", "<Notes />", R"(<Extra x="1" />)"})
        EXPECT_NE(once.find(kept), std::string::npos) << kept;
    // Kept as it reads back: every later save writes the same bytes.
    std::string again;
    ASSERT_TRUE(manager.ReadPlayersText(once, false));
    ASSERT_TRUE(manager.BuildFileBytes(again, false));
    // The second write is compared with the first and not with the input, whose layout the writer
    // need not reproduce.
    EXPECT_EQ(again, once);

    std::wstring levels;
    // The handlers catch the local `levels` by reference and go into a registry that outlives this
    // test, so they have to be removed before the function returns.
    SettingsChildren().Register({"Levels",
                                 [&](TiXmlElement& parent, const PlayerProgress&) {
                                     TiXmlElement element("Levels");
                                     // The added 9 proves that this writer ran: an element merely
                                     // kept from the file would still say 1,2, while the value
                                     // read and written here becomes 1,2,9.
                                     SetTextAttribute(element, "open", levels + L",9");
                                     parent.InsertEndChild(element);
                                 },
                                 [&](const TiXmlElement& parent, PlayerProgress&) {
                                     const TiXmlElement* element = parent.FirstChildElement("Levels");
                                     // The reader gets the parent and looks for its own child, so
                                     // it also has to cope with a file that lacks it.
                                     levels = element ? TextAttribute(*element, "open") : L"";
                                 }});
    // ShopExpences is a child the sublevel already writes by itself. Registering the same name
    // with a writer that does nothing takes its place, so the element vanishes from the output.
    SublevelChildren().Register({"ShopExpences", [](TiXmlElement&, const SublevelProgress&) {},
                                 [](const TiXmlElement&, SublevelProgress&) {}});
    ASSERT_TRUE(manager.ReadPlayersText(once, false));
    std::string twice;
    manager.BuildFileBytes(twice, false);
    // Both resets stand before the checks, so the handlers are gone whatever the checks find.
    SettingsChildren().Reset();
    SublevelChildren().Reset();
    EXPECT_EQ(levels, L"1,2");
    EXPECT_NE(twice.find(R"(<Levels open="1,2,9" />)"), std::string::npos) << twice;
    EXPECT_EQ(twice.find("ShopExpences"), std::string::npos);
    // Registered children are written in their place: after the known ones,
    // before the locations.
    EXPECT_LT(twice.find("<Levels"), twice.find("<Location"));
}

TEST(PlayerManager, SavesFromTwoThreadsWhileTheGameChangesThePlayer) {
    TemporaryFolder folder("progress_threads");
    SavedManager saved(folder);
    PlayerManager& manager = saved.manager;
    FillWithSamplePlayers(manager, 3, 2, 5);
    // A current location and sublevel are chosen first, since the results set in the loop go to
    // whichever is current.
    manager.SetCurrentLocationId(0);
    manager.SetCurrentSublevelId(1);
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> saves{0};
    auto saver = [&] {
        while (!done) {
            // Failures are only counted on the saving threads; the test thread checks the number
            // once both have ended.
            if (!manager.SavePlayers())
                ++failures;
            ++saves;
        }
    };
    std::thread first(saver), second(saver);
    // The loop ends by the number of saves and not by its own counter, so the player keeps
    // changing until the two threads together have saved 40 times, however fast the machine is.
    for (int i = 0; saves < 40; ++i) {
        manager.SetCurrentSublevelResult(static_cast<float>(i), static_cast<float>(i), i % 2 == 0);
        manager.SetBoughtComponents({L"c" + std::to_wstring(i % 7)});
        manager.SetTownUpgrades({{L"park", i % 3}}); // a level the town map has
    }
    done = true;
    // Each thread finishes the save it is in before it sees the flag, so the total may end a
    // little above 40.
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    // The last save of a thread may have come before the last changes. This one runs with nothing
    // else going on, so the file must match the manager exactly.
    ASSERT_TRUE(manager.SavePlayers());

    SavedManager reader(folder);
    ASSERT_TRUE(reader.manager.LoadPlayers());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*reader.manager.GetPlayerAt(i), *manager.GetPlayerAt(i));
}

TEST(PlayerManager, CommandsOpenOnlyTheHelpFile) {
    TemporaryFolder folder("progress_help");
    std::filesystem::create_directories(folder.Path() / "Help");
    std::ofstream(folder.Path() / "Help" / "Help.htm") << "<html></html>";
    CommandListener registry;
    SavedManager saved(folder);
    std::vector<std::string> opened;
    PlayerManagerServices services;
    // Stands in for the system's viewer: it notes the path and claims success, so nothing is
    // really opened.
    services.openDocument = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    // SetServices gets a whole new set, so the log has to be given again for lines to keep
    // arriving in `saved.log`.
    services.log = [&](const std::string& line) { saved.log.push_back(line); };
    saved.manager.SetServices(services);
    saved.manager.Init(registry);

    auto working = std::filesystem::current_path();
    // The help file is looked for below the working folder. It is set back before the next ASSERT,
    // which could otherwise return with the folder still changed.
    std::filesystem::current_path(folder.Path());
    // The refused ones cover absolute paths, a climb to the parent folder, text added after the
    // right name, another file in the same folder and no argument.
    for (const wchar_t* refused :
         {L"execute(/bin/sh)", L"execute(..\\help\\help.htm)", L"execute(help/help.htm;rm)",
          L"execute(help/other.htm)", L"execute(/etc/passwd)", L"execute()"})
        registry.ExecuteCommand(refused);
    EXPECT_TRUE(opened.empty());
    // Backslashes, a leading one and lower case are accepted, although the file on disk is
    // Help/Help.htm.
    registry.ExecuteCommand(L"execute(\\help\\help.htm)");
    registry.ExecuteCommand(L"show_help()");
    std::filesystem::current_path(working);
    ASSERT_EQ(opened.size(), 2u);
    // What reaches the opener is the full path in the spelling found on disk, not the text of the
    // command.
    EXPECT_EQ(std::filesystem::path(opened[0]), folder.Path() / "Help" / "Help.htm");
    EXPECT_EQ(opened[1], opened[0]);
}
