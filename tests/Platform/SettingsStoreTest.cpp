#include "Platform/SettingsStore.h"
#include "Platform/Doubles/CountingSettingsStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    FileStoreTest()
        : root(std::filesystem::temp_directory_path() /
               ("kit_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          store(root.string()) {}
    ~FileStoreTest() override {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    static Platform::SettingValue Dword(uint32_t v) {
        return {Platform::SettingDword,
                {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)}};
    }

    std::filesystem::path root;
    Platform::FileSettingsStore store;
};

TEST_F(FileStoreTest, ValuesOfEveryTypeRoundTripAndSubkeysAreSeparate) {
    const std::string key = "SOFTWARE\\Vendor\\Game";
    Platform::SettingValue text{Platform::SettingString, {'a', '=', '%', '\n', 0xE9, ':'}};
    Platform::SettingValue blob{Platform::SettingBinary, {0, 1, 2, 255}};
    Platform::SettingValue odd{Platform::SettingDword, {1, 2}};
    ASSERT_TRUE(store.Write(key, "Number", Dword(0xFFFFFFFFu)));
    ASSERT_TRUE(store.Write(key, "Text", text));
    ASSERT_TRUE(store.Write(key, "Blob", blob));
    ASSERT_TRUE(store.Write(key, "Odd=Name%", odd));
    ASSERT_TRUE(store.Write(key + "\\Test3D", "Number", Dword(3)));

    Platform::FileSettingsStore reopened(root.string());
    Platform::SettingValue v;
    ASSERT_TRUE(reopened.Read(key, "Number", v));
    EXPECT_EQ(v.data, Dword(0xFFFFFFFFu).data);
    ASSERT_TRUE(reopened.Read(key, "Text", v));
    EXPECT_EQ(v.type, Platform::SettingString);
    EXPECT_EQ(v.data, text.data);
    ASSERT_TRUE(reopened.Read(key, "Blob", v));
    EXPECT_EQ(v.data, blob.data);
    ASSERT_TRUE(reopened.Read(key, "Odd=Name%", v));
    EXPECT_EQ(v.data, odd.data);
    ASSERT_TRUE(reopened.Read(key + "/Test3D", "Number", v));
    EXPECT_EQ(v.data, Dword(3).data);
    EXPECT_FALSE(reopened.Read(key, "Missing", v));

    EXPECT_TRUE(reopened.Erase(key, "Text"));
    EXPECT_FALSE(reopened.Read(key, "Text", v));
    EXPECT_TRUE(reopened.Read(key, "Blob", v));
    // No temporary files are left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FileStoreTest, KeysLiveInLowerCaseFoldersOfTheConfigurationFolder) {
    const std::string key = "SOFTWARE\\Quillon Games\\ShopTown Play";
    ASSERT_TRUE(store.Write(key, "Volume", Dword(7)));
    ASSERT_TRUE(store.Write(key + "\\Test3D", "Result", Dword(1)));
    ASSERT_TRUE(store.Write("Other Place", "N", Dword(2)));
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "quillon-games/shoptown-play/settings.ini"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "quillon-games/shoptown-play/test3d/settings.ini"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "other-place/settings.ini"));
    EXPECT_FALSE(std::filesystem::exists(root / "SOFTWARE"));
}

TEST_F(FileStoreTest, AKeyWithoutAFileIsReadOnceFromWhereEarlierVersionsKeptIt) {
    const std::string key = "SOFTWARE\\Quillon Games\\ShopTown Play";
    const std::filesystem::path legacy = root / "SOFTWARE/Quillon Games/ShopTown Play/.values";
    std::filesystem::create_directories(legacy.parent_path());
    std::ofstream(legacy) << Platform::FormatSettingsText({{"Volume", Dword(40)}, {"Muted", Dword(1)}});
    EXPECT_EQ(store.LegacyFileOf(key), legacy.string());

    Platform::SettingValue v;
    ASSERT_TRUE(store.Read(key, "Volume", v));
    EXPECT_EQ(v.data, Dword(40).data);
    // From now on the new file holds the key; the old one is left as it was.
    std::ofstream(legacy) << Platform::FormatSettingsText({{"Volume", Dword(99)}});
    ASSERT_TRUE(store.Write(key, "Volume", Dword(41)));
    ASSERT_TRUE(store.Read(key, "Volume", v));
    EXPECT_EQ(v.data, Dword(41).data);
    ASSERT_TRUE(store.Read(key, "Muted", v));
    EXPECT_TRUE(std::filesystem::exists(legacy));
    // Without either file there is nothing to read.
    EXPECT_FALSE(store.Read("SOFTWARE\\Nobody", "Volume", v));
}

// Refused, and told once each: a key whose settings are never stored is no silent
// loss of them.
TEST_F(FileStoreTest, KeysThatWouldLeaveTheRootAreRefused) {
    std::vector<std::string> told;
    store.SetReporter([&told](const std::string& line) { told.push_back(line); });
    const std::vector<std::string> keys = {"..\\outside", "a/../../b", "", "\\\\", ".hidden", "a\x01"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store.Write(key, "v", Dword(1)));
        Platform::SettingValue value;
        EXPECT_FALSE(store.Read(key, "v", value));
        EXPECT_FALSE(store.Write(key, "w", Dword(2)));
    }
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "outside"));
    ASSERT_EQ(told.size(), keys.size()) << testing::PrintToString(told);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(told[i],
                  "Settings: the key \"" + keys[i] +
                      "\" is refused (it names nothing, or a part of it starts with a dot or holds a "
                      "control character); its settings are neither read nor stored");
}

TEST_F(FileStoreTest, DamagedLinesAreSkippedAndTheRestStaysReadable) {
    ASSERT_TRUE(store.Write("K", "Good", Dword(5)));
    std::string file = store.FileOf("K");
    {
        std::ofstream out(file, std::ios::app);
        out << "garbage without equals\nBad=dword:12x\nBad2=string:%zz\nAlsoGood=dword:7\n";
    }
    // The file is parsed once, whatever is read or written: each skipped line is
    // told once.
    std::vector<std::string> told;
    Platform::FileSettingsStore reopened(root.string());
    reopened.SetReporter([&told](const std::string& line) { told.push_back(line); });
    Platform::SettingValue v;
    EXPECT_TRUE(reopened.Read("K", "Good", v));
    EXPECT_TRUE(reopened.Read("K", "AlsoGood", v));
    EXPECT_EQ(v.data, Dword(7).data);
    EXPECT_FALSE(reopened.Read("K", "Bad", v));
    EXPECT_FALSE(reopened.Read("K", "Bad2", v));
    EXPECT_TRUE(reopened.Write("K", "Good", Dword(6)));
    EXPECT_TRUE(reopened.Read("K", "Good", v));
    const std::vector<std::string> expected = {
        "Settings: " + file + ", line 3 is not a setting; it is skipped",
        "Settings: " + file + ", line 4 is not a setting; it is skipped",
        "Settings: " + file + ", line 5 is not a setting; it is skipped",
    };
    EXPECT_EQ(told, expected);
}

// A settings file that is not a regular file, or is too large, is refused with a
// line at once (a pipe would hold the start for ever, /dev/zero never end), and a
// write leaves it as it is.
TEST_F(FileStoreTest, ASettingsFileThatIsNoFileIsRefusedWithALine) {
    std::vector<std::string> told;
    const std::string file = store.FileOf("K");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a pipe"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); },
         "it is a device"},
        {"a folder", [&] { std::filesystem::create_directory(file); }, "it is a folder"},
        {"a sparse file of 2 GiB",
         [&] {
             std::ofstream(file) << "Good=dword:1\n";
             std::filesystem::resize_file(file, uint64_t(2) << 30);
         },
         "it is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        told.clear();
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        c.make();
        Platform::FileSettingsStore opened(root.string());
        opened.SetReporter([&told](const std::string& line) { told.push_back(line); });
        Platform::SettingValue v;
        EXPECT_FALSE(opened.Read("K", "Good", v)) << c.what;
        EXPECT_FALSE(opened.Write("K", "Good", Dword(2))) << c.what;
        opened.BeginWrites();
        EXPECT_FALSE(opened.Write("K", "Good", Dword(2))) << c.what;
        EXPECT_TRUE(opened.EndWrites()) << c.what;
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_EQ(told[0].rfind("Settings: " + file + " is not read (" + c.reason, 0), 0u) << told[0];
        std::filesystem::remove(file);
    }
}

// A pipe at the settings file's temporary name held the write (the exit's with it)
// until a reader came: it goes aside, told, and the settings are written; so does
// whatever comes there later, never over what went aside before.
TEST_F(FileStoreTest, APipeAtTheTemporaryNameGoesAsideToldAndTheWriteGoesOn) {
    std::vector<std::string> told;
    const std::string file = store.FileOf("K");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_EQ(::mkfifo((file + ".tmp").c_str(), 0600), 0);
    const int reader = ::open((file + ".tmp").c_str(), O_RDONLY | O_NONBLOCK); // no wait if it is opened
    store.SetReporter([&told](const std::string& line) { told.push_back(line); });
    EXPECT_TRUE(store.Write("K", "Good", Dword(2)));
    ::close(reader);
    Platform::FileSettingsStore reopened(root.string());
    Platform::SettingValue v;
    ASSERT_TRUE(reopened.Read("K", "Good", v));
    EXPECT_EQ(v.data, Dword(2).data);
    const std::vector<std::string> expected = {
        "Settings: " + file + ".tmp is a pipe in the way of the write; it is moved aside to " + file +
        ".tmp.unreadable"};
    EXPECT_EQ(told, expected);

    // A second one, on a later run, with the first still aside: it takes the next
    // aside name, and the first stays.
    std::filesystem::create_directory(file + ".tmp");
    told.clear();
    EXPECT_TRUE(store.Write("K", "Good", Dword(3)));
    EXPECT_EQ(told,
              std::vector<std::string>{"Settings: " + file +
                                       ".tmp is a folder in the way of the write; it is moved aside to " +
                                       file + ".tmp.unreadable.2"});
    EXPECT_TRUE(std::filesystem::is_fifo(file + ".tmp.unreadable"));
}

TEST_F(FileStoreTest, AFailedWriteSaysSo) {
    std::filesystem::create_directories(root);
    // A file where the key's folder should be makes the write impossible.
    std::ofstream(root / "blocked") << "x";
    EXPECT_FALSE(store.Write("Blocked", "v", Dword(1)));
}

// A file that cannot be written is told with its path and why, once however often
// the game stores its settings (it did so three times in a run, with neither), and
// again only after a write went through.
TEST_F(FileStoreTest, AFileThatCannotBeWrittenIsToldOnceWithItsPathAndWhy) {
    std::vector<std::string> told;
    store.SetReporter([&told](const std::string& line) { told.push_back(line); });
    std::filesystem::create_directories(root);
    std::ofstream(root / "blocked") << "x";
    const std::string file = store.FileOf("Blocked");
    const std::vector<std::string> once = {"Settings: " + file + " cannot be written (" +
                                           std::strerror(ENOTDIR) +
                                           "); the settings changed stay in memory for the next write"};
    EXPECT_FALSE(store.Write("Blocked", "v", Dword(1)));
    for (int i = 0; i < 3; ++i) {
        store.BeginWrites();
        store.Write("Blocked", "v", Dword(2 + i));
        EXPECT_FALSE(store.EndWrites());
    }
    EXPECT_EQ(told, once);

    std::filesystem::remove(root / "blocked");
    EXPECT_TRUE(store.Write("Blocked", "v", Dword(5)));
    std::filesystem::remove_all(root / "blocked");
    std::ofstream(root / "blocked") << "x";
    EXPECT_FALSE(store.Write("Blocked", "v", Dword(6)));
    EXPECT_EQ(told.size(), 2u);
}

// A key's file is read and parsed once, however many values are read or written;
// the writes of a batch replace it once, a batch that changes nothing not at all,
// and a write outside a batch at once.
TEST_F(FileStoreTest, AKeyFileIsParsedOnceAndABatchOfWritesStoresItOnce) {
    const std::string key = "SOFTWARE\\Vendor\\Game";
    std::filesystem::create_directories(std::filesystem::path(store.FileOf(key)).parent_path());
    std::ofstream(store.FileOf(key)) << Platform::FormatSettingsText({{"A", Dword(1)}, {"B", Dword(2)}});
    PlatformTest::CountingSettingsStore counted(root.string());
    Platform::SettingValue v;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(counted.Read(key, i % 2 ? "A" : "B", v));
    EXPECT_EQ(counted.fileReads, 1);

    counted.BeginWrites();
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_TRUE(counted.Write(key, "N" + std::to_string(i % 6), Dword(i)));
    EXPECT_TRUE(counted.Erase(key, "B"));
    EXPECT_EQ(counted.fileReplacements, 0);
    EXPECT_TRUE(counted.EndWrites());
    EXPECT_EQ(counted.fileReplacements, 1);

    counted.BeginWrites();
    EXPECT_TRUE(counted.Write(key, "A", Dword(1)));
    EXPECT_TRUE(counted.EndWrites());
    EXPECT_EQ(counted.fileReplacements, 1);
    EXPECT_TRUE(counted.Write(key, "A", Dword(3)));
    EXPECT_EQ(counted.fileReplacements, 2);
    EXPECT_EQ(counted.fileReads, 1);

    Platform::FileSettingsStore reopened(root.string());
    ASSERT_TRUE(reopened.Read(key, "A", v));
    EXPECT_EQ(v.data, Dword(3).data);
    ASSERT_TRUE(reopened.Read(key, "N5", v));
    EXPECT_EQ(v.data, Dword(11).data);
    EXPECT_FALSE(reopened.Read(key, "B", v));
}

// A batch whose file cannot be written says so at its end, and its values stay
// to be stored by the next write.
TEST_F(FileStoreTest, ABatchThatCannotBeStoredSaysSoAtItsEnd) {
    std::filesystem::create_directories(root);
    std::ofstream(root / "blocked") << "x";
    store.BeginWrites();
    EXPECT_TRUE(store.Write("Blocked", "v", Dword(1)));
    EXPECT_FALSE(store.EndWrites());
    std::filesystem::remove(root / "blocked");
    EXPECT_TRUE(store.Write("Blocked", "w", Dword(2)));
    Platform::FileSettingsStore reopened(root.string());
    Platform::SettingValue v;
    EXPECT_TRUE(reopened.Read("Blocked", "v", v));
}

} // namespace
