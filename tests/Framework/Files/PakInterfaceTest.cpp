/*
 * Checks reading through the archive interface: how names are matched, when the disk answers
 * instead, how reads, seeks and character calls behave, and what is told when a file or archive is
 * refused, damaged or changed. Most tests build an archive with PakBuilder, write it to a
 * temporary folder, add it to a PakInterface and open entries by name. Tests that need the disk
 * make that folder the working one, since relative names are looked up there. Those that check
 * messages switch the debug log to a file, switch it off again and then read it. The rest cover
 * the scrambler, folder packing and XML loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include "Fixtures/FileFixtures.h"
#include "Framework/Files/PakBuilder.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"

using namespace Kit;
using Kit::Fixtures::Bytes;
using Kit::Fixtures::TempFolder;
using Kit::Fixtures::ToBytes;

namespace {

// A file that cannot be opened gives an empty string, so a log that was never written compares
// equal to "nothing told".
std::string TextOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the test body in another working folder.
class WorkingFolder {
public:
    // The old folder is stored by the initialiser, before the body changes it. The destructor goes
    // back, also when an ASSERT leaves the test early, and so before a TempFolder declared earlier
    // is removed.
    explicit WorkingFolder(const std::string& path) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

// Each test gets its own folder and its own interface without archives, so entries of one test
// cannot answer for another.
class PakTest : public ::testing::Test {
protected:
    // Builds an archive of the given entries and adds it to pak.
    bool AddArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                    const std::string& file = "main.pak") {
        // All entries carry one fixed write time, which the directory search test expects to get
        // back.
        PakBuilder builder;
        for (const auto& entry : entries)
            builder.AddEntry(entry.first, ToBytes(entry.second), 0x01D0000000000000ull);
        return AddBytes(builder.Build(), file);
    }
    bool AddBytes(const Bytes& bytes, const std::string& file = "main.pak") {
        return pak.AddPakFile(temp.Write(file, bytes));
    }
    // Reads in pieces of 7 bytes, so an entry longer than that is put together from several reads,
    // each of which must go on where the last one ended.
    std::string ReadAll(PakHandle* handle) {
        std::string text;
        char buffer[7];
        size_t n;
        while ((n = pak.FRead(buffer, 1, sizeof(buffer), handle)) > 0)
            text.append(buffer, n);
        return text;
    }
    // A name that cannot be opened gives a marker text, which keeps it apart from an entry that
    // exists but is empty.
    std::string ReadEntry(const std::string& name) {
        PakHandle* handle = pak.FOpen(name.c_str(), "rb");
        if (!handle)
            return "<missing>";
        std::string text = ReadAll(handle);
        pak.FClose(handle);
        return text;
    }

    // Declared before pak and therefore destroyed after it: the interface lets go of its archives
    // before their folder is removed.
    TempFolder temp;
    PakInterface pak;
};

TEST_F(PakTest, NameSpellingsOpenTheSameEntry) {
    ASSERT_TRUE(AddArchive({{"data\\Images\\Foo.png", "foo"}, {"DATA\\B.XML", "b"}, {"B.XML", "top b"}}));
    // The same file name lies in DATA and at the top, so the content shows how far ".." went back:
    // Data\A\..\B.xml is the one in DATA, A\..\B.xml the one at the top. A leading "./" is kept,
    // and a folder is no entry.
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"data/Images/Foo.png", "foo"}, {"DATA\\IMAGES\\foo.PNG", "foo"}, {"data//images\\foo.png", "foo"},
        {"Data\\A\\..\\B.xml", "b"},    {"A\\..\\B.xml", "top b"},        {"data\\x\\y\\..\\..\\b.xml", "b"},
        {"./B.xml", "<missing>"},       {"data\\Images", "<missing>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadEntry(c.name), c.content) << c.name;
}

TEST(PakNames, Normalisation) {
    const std::string cwd = std::filesystem::current_path().string();
    // Names become upper case with single backslashes, and a part followed by ".." is dropped with
    // it. A ".." at the start has nothing to cancel and stays. An absolute name loses the working
    // folder's part when it lies below it, and otherwise keeps its leading backslash.
    const struct {
        std::string name, normal;
    } cases[] = {
        {"data/Images/Foo.png", "DATA\\IMAGES\\FOO.PNG"},
        {"a//b\\\\/c", "A\\B\\C"},
        {"Data\\A\\..\\B.xml", "DATA\\B.XML"},
        {"A\\..\\B.xml", "B.XML"},
        {"./x.xml", ".\\X.XML"},
        {"..\\x", "..\\X"},
        {cwd + "/Data/x.xml", "DATA\\X.XML"},
        {"/elsewhere/x.xml", "\\ELSEWHERE\\X.XML"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PakInterface::NormalizeName(c.name), c.normal) << c.name;
}

TEST_F(PakTest, DiskFallbackAndWriteModes) {
    ASSERT_TRUE(AddArchive({{"X.XML", "archive"}}));
    temp.Write("x.xml", std::string("disk"));
    temp.Write("Data/Images/Foo.png", std::string("on disk"));
    // From here on relative names lead into the temporary folder, where x.xml competes with the
    // archive's X.XML.
    WorkingFolder folder(temp.Path());
    EXPECT_EQ(ReadEntry("x.xml"), "archive");
    EXPECT_EQ(ReadEntry("./x.xml"), "disk"); // keeps its dot: not an entry
    // Each component is matched without regard to case on the disk.
    EXPECT_EQ(ReadEntry("DATA\\IMAGES\\foo.PNG"), "on disk");
    EXPECT_EQ(pak.FOpen("missing.xml", "rb"), nullptr);

    // "wb" goes to the disk even though the archive has the name.
    PakHandle* out = pak.FOpen("X.XML", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->IsDiskFile());
    pak.FClose(out);
    // Either spelling is accepted: the write may have reused the existing x.xml or made a new file
    // beside it.
    EXPECT_TRUE(std::filesystem::exists(temp.Path() + "/X.XML") ||
                std::filesystem::exists(temp.Path() + "/x.xml"));
    // Writing does not shadow the entry: for reading, the archive still comes first.
    EXPECT_EQ(ReadEntry("x.xml"), "archive");
}

TEST_F(PakTest, OnlyRegularFilesWithinTheirKindsSizeAreRead) {
    // A pipe would hold the reader until something writes to it, a device may
    // never end, a file of gigabytes take them in memory: none is opened to read
    // whatever kind of file is asked for, reading fails at once, and a line names
    // the file and why.
    temp.Write("plain.json", std::string("{}"));
    const std::string pipe = temp.Path() + "/pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The name is a link, so the refusal must judge what it leads to and not the link itself.
    std::filesystem::create_symlink("/dev/zero", temp.Path() + "/zero.ogg");
    std::filesystem::create_directory(temp.Path() + "/folder.xml");
    const std::string logFile = temp.Path() + "/log.txt";
    WorkingFolder folder(temp.Path());
    for (FileKind kind : {FileKind::Save, FileKind::Data, FileKind::Picture, FileKind::Sound, FileKind::Font,
                          FileKind::Movie, FileKind::Demo}) {
        const std::string kindName = Platform::NameOf(kind);
        temp.Write("huge.bin", std::string("x"));
        // Each kind has its own limit, so the size is set anew to one byte beyond it. Changing the
        // size spares writing that many bytes.
        std::filesystem::resize_file(temp.Path() + "/huge.bin", Platform::LargestFileOf(kind) + 1);
        std::vector<uint8_t> bytes;
        // The counter-check: a plain small file is read for every kind, so the refusals below come
        // from the file and not from the kind.
        EXPECT_TRUE(ReadWholeFile("plain.json", bytes, kind)) << kindName;
        const struct {
            const char* name;
            const char* reason;
        } cases[] = {
            {"pipe.json", "it is a pipe"},     {"zero.ogg", "it is a device"},
            {"/dev/null", "it is a device"},   {"folder.xml", "it is a folder"},
            {"huge.bin", "it is larger than"},
        };
        for (const auto& c : cases) {
            // Each case gets a log of its own. It is closed before it is read, and removed so that
            // the next case cannot find an old line in it.
            ASSERT_TRUE(SetDebugLogFile(logFile));
            // Both ways in are tried, the whole-file helper and the interface's own open, and
            // neither may wait on the pipe or run on with the device.
            EXPECT_FALSE(ReadWholeFile(c.name, bytes, kind)) << kindName << ": " << c.name;
            EXPECT_EQ(pak.FOpen(c.name, "rb", kind), nullptr) << kindName << ": " << c.name;
            SetDebugLogFile("");
            const std::string log = TextOf(logFile);
            std::filesystem::remove(logFile);
            EXPECT_NE(log.find(std::string(c.name) + " is not read as a " + kindName + ": " + c.reason),
                      std::string::npos)
                << log;
        }
        // What is not there is no refusal: nothing is told.
        ASSERT_TRUE(SetDebugLogFile(logFile));
        EXPECT_FALSE(ReadWholeFile("missing.xml", bytes, kind));
        SetDebugLogFile("");
        EXPECT_EQ(TextOf(logFile), "");
    }
    // Writing is unchanged: a new file is made as before.
    PakHandle* out = pak.FOpen("new.txt", "wb");
    ASSERT_NE(out, nullptr);
    pak.FClose(out);
}

TEST_F(PakTest, AnArchiveEntryLargerThanItsKindAllowsIsRefused) {
    // One byte over the limit for movies, built in memory since an entry's bytes must really be in
    // the archive.
    const std::string movie(size_t(Platform::LargestFileOf(FileKind::Movie)) + 1, '{');
    ASSERT_TRUE(AddArchive({{"Data\\Movies\\big.json", movie}, {"Data\\small.xml", "<a/>"}}));
    PakHandle* handle = pak.FOpen("Data/Movies/big.json", "rb", FileKind::Movie);
    EXPECT_EQ(handle, nullptr);
    handle = pak.FOpen("Data/Movies/big.json", "rb", FileKind::Data); // a data file may be that large
    ASSERT_NE(handle, nullptr);
    pak.FClose(handle);
    // The kind sets a limit on the size and does not judge the content: a small XML file opens as
    // a movie.
    handle = pak.FOpen("Data/small.xml", "rb", FileKind::Movie);
    ASSERT_NE(handle, nullptr);
    pak.FClose(handle);
}

TEST_F(PakTest, ReadCountsSeekAndTell) {
    ASSERT_TRUE(AddArchive({{"ten", "0123456789"}}));
    PakHandle* h = pak.FOpen("ten", "r");
    ASSERT_NE(h, nullptr);
    char buffer[12] = {};
    // The result counts whole elements, 10 / 4 = 2, although the two bytes of the unfinished third
    // are copied as well.
    EXPECT_EQ(pak.FRead(buffer, 4, 3, h), 2u); // 10 bytes copied, 2 whole elements
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_TRUE(pak.FEof(h));
    EXPECT_EQ(pak.FRead(buffer, 1, 5, h), 0u);
    // SIZE_MAX times 2 does not fit size_t. The call must report no elements instead of working
    // with the wrapped product.
    EXPECT_EQ(pak.FRead(buffer, SIZE_MAX, 2, h), 0u);

    // The steps run on one handle, so a relative one starts where the last ended: 2 from position
    // 0 gives 2, then -5 stops at 0. Positions are held between 0 and the size of 10, seeking
    // succeeds even with the unknown origin 7, and LONG_MAX ends at 10.
    const struct {
        long offset;
        int origin;
        int position;
    } seeks[] = {{0, SEEK_END, 10}, {-4, SEEK_END, 6}, {50, SEEK_SET, 10}, {-3, SEEK_SET, 0},
                 {2, SEEK_CUR, 2},  {-5, SEEK_CUR, 0}, {3, 7, 0},          {LONG_MAX, SEEK_CUR, 10}};
    for (const auto& s : seeks) {
        EXPECT_EQ(pak.FSeek(h, s.offset, s.origin), 0);
        EXPECT_EQ(pak.FTell(h), s.position) << s.offset << " from " << s.origin;
    }
    pak.FSeek(h, 7, SEEK_SET);
    EXPECT_EQ(pak.FGetC(h), '7'); // the keystream follows the seek
    pak.FClose(h);
}

TEST_F(PakTest, CharactersLinesAndPushBack) {
    ASSERT_TRUE(AddArchive({{"crlf", "A\r\n"}, {"lines", "ab\r\nc"}, {"cr", "x\r\r"}, {"abc", "abc"}}));
    // For an archive entry FGetC drops carriage returns even in "rb" mode, so "A\r\n" arrives as
    // 65, 10 and then -1 for the end.
    PakHandle* h = pak.FOpen("crlf", "rb");
    EXPECT_EQ(pak.FGetC(h), 65);
    EXPECT_EQ(pak.FGetC(h), 10);
    EXPECT_EQ(pak.FGetC(h), -1);
    pak.FClose(h);

    h = pak.FOpen("cr", "rb");
    EXPECT_EQ(pak.FGetC(h), 'x');
    EXPECT_EQ(pak.FGetC(h), -1); // only carriage returns remain
    pak.FClose(h);

    h = pak.FOpen("lines", "rb");
    char line[10];
    ASSERT_NE(pak.FGetS(line, 10, h), nullptr);
    // FGetS drops the carriage return too and keeps the line feed. The last line comes without
    // one, and null follows once nothing is left.
    EXPECT_STREQ(line, "ab\n");
    ASSERT_NE(pak.FGetS(line, 10, h), nullptr);
    EXPECT_STREQ(line, "c");
    EXPECT_EQ(pak.FGetS(line, 10, h), nullptr);
    pak.FSeek(h, 0, SEEK_SET);
    // The size counts the closing zero, so 2 leaves room for one character and the line is split
    // there.
    ASSERT_NE(pak.FGetS(line, 2, h), nullptr); // room for one character
    EXPECT_STREQ(line, "a");
    pak.FClose(h);

    h = pak.FOpen("abc", "rb");
    // At the start there is nothing to step back over: the call still returns its character, but
    // the position stays 0 and the next read gives 'a', not 'z'.
    EXPECT_EQ(pak.UnGetC('z', h), 'z');
    EXPECT_EQ(pak.FTell(h), 0);
    for (char expected : std::string("abc"))
        EXPECT_EQ(pak.FGetC(h), expected);
    // Three characters were read, so three calls lead back to position 0. Pushing back just moves
    // the position.
    for (int i = 0; i < 3; ++i)
        pak.UnGetC('?', h);
    EXPECT_EQ(pak.FTell(h), 0);
    EXPECT_EQ(pak.FGetC(h), 'a'); // the stored byte, not the pushed character
    pak.FClose(h);
}

TEST_F(PakTest, DiskFilesInTextModeDropCarriageReturns) {
    const std::string name = temp.Write("crlf.txt", std::string("A\r\nB"));
    // On the disk the mode decides: "r" drops carriage returns and "rb" keeps them. An archive
    // entry loses them in character reads under either.
    for (const char* mode : {"r", "rb"}) {
        PakHandle* h = pak.FOpen(name.c_str(), mode);
        ASSERT_NE(h, nullptr);
        std::string read;
        for (int c; (c = pak.FGetC(h)) >= 0;)
            read += char(c);
        EXPECT_EQ(read, std::string(mode) == "r" ? "A\nB" : "A\r\nB") << mode;
        pak.FClose(h);
    }
}

TEST_F(PakTest, TwoHandlesOnOneEntryKeepTheirOwnPlace) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += char('a' + i % 26);
    ASSERT_TRUE(AddArchive({{"shared", text}}));
    PakHandle* first = pak.FOpen("shared", "rb");
    PakHandle* second = pak.FOpen("shared", "rb");
    std::string a, b;
    char chunk[13];
    pak.FSeek(second, 100, SEEK_SET);
    // Each round moves the first handle by 13 bytes and the second by one, since its character is
    // read, pushed back and read again. After 15 rounds they have covered bytes 0 to 194 and 100
    // to 114, so the ranges overlap and a shared position would show.
    for (int i = 0; i < 15; ++i) {
        a.append(chunk, pak.FRead(chunk, 1, 13, first));
        b += char(pak.FGetC(second));
        pak.UnGetC(0, second);
        b.back() = char(pak.FGetC(second));
    }
    EXPECT_EQ(a, text.substr(0, a.size()));
    EXPECT_EQ(b, text.substr(100, b.size()));
    pak.FClose(first);
    pak.FClose(second);
}

TEST_F(PakTest, LaterDuplicateWins) {
    // The last entry wins within one archive, and the archive added last wins over earlier ones.
    // Names that the later archive lacks are still served by the earlier.
    ASSERT_TRUE(AddArchive({{"dup.txt", "first"}, {"other", "x"}, {"DUP.TXT", "second"}}, "one.pak"));
    EXPECT_EQ(ReadEntry("dup.txt"), "second");
    ASSERT_TRUE(AddArchive({{"Dup.Txt", "third"}}, "two.pak"));
    EXPECT_EQ(ReadEntry("dup.txt"), "third");
    EXPECT_EQ(ReadEntry("other"), "x");
}

TEST_F(PakTest, BadArchivesAreRefusedAndTheDiskIsUsed) {
    PakBuilder builder;
    builder.AddEntry("a.txt", ToBytes("archive a"));
    builder.AddEntry("b.txt", ToBytes("archive b"));
    const Bytes good = builder.Build();
    // "archive a" and "archive b" take 9 bytes each and stand behind the directory, so it ends 18
    // bytes before the end of the file.
    const size_t directoryEnd = good.size() - 18; // the two entries' data

    auto withVersion2 = good;
    withVersion2[4] = 2;
    auto badMagic = good;
    badMagic[0] ^= 1;
    auto cutData = good;
    cutData.resize(good.size() - 1);
    auto cutDirectory = good;
    // Ends inside the first entry's name: 8 bytes of header, the flags, the length and two
    // characters.
    cutDirectory.resize(12);
    auto hugeSize = good; // first entry's size field (after flags, length, name)
    // Skips the header of 8, flags and length of one byte each, and the 5 characters of "a.txt",
    // then goes 3 further to the highest byte of the size. Bit 0x40 there adds 2 to the power of
    // 30; bit 0x80 in the next case is the sign.
    hugeSize[8 + 2 + 5 + 3] ^= 0x40;
    auto negativeSize = good;
    negativeSize[8 + 2 + 5 + 3] ^= 0x80;
    // Drops the data and one byte more, the flag that closes the directory. The entries are
    // complete, but nothing says that they are all.
    auto noEndFlag = Bytes(good.begin(), good.begin() + long(directoryEnd) - 1);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"version 2", withVersion2},
        {"bad magic", badMagic},
        {"data cut short", cutData},
        {"directory cut", cutDirectory},
        {"size past end", hugeSize},
        {"negative size", negativeSize},
        {"no end flag", noEndFlag},
        {"empty", Bytes()},
        {"header only", Bytes(good.begin(), good.begin() + 6)},
    };
    temp.Write("a.txt", std::string("disk a"));
    WorkingFolder folder(temp.Path());
    for (const auto& c : cases) {
        // A new interface for each case, so that no entry or error text from the last one can make
        // the checks pass or fail.
        PakInterface fresh;
        EXPECT_FALSE(fresh.AddPakFile(temp.Write("bad.pak", c.bytes))) << c.what;
        EXPECT_FALSE(fresh.LastError().empty()) << c.what;
        EXPECT_TRUE(fresh.Entries().empty()) << c.what;
        PakHandle* h = fresh.FOpen("a.txt", "rb");
        ASSERT_NE(h, nullptr);
        // After a refusal none of the archive's names may remain, so a.txt comes from the disk.
        EXPECT_TRUE(h->IsDiskFile()) << c.what;
        fresh.FClose(h);
    }
    EXPECT_FALSE(pak.AddPakFile(temp.Path() + "/none.pak"));
    // This interface has just failed to add a missing archive, which must not keep it from taking
    // a good one.
    ASSERT_TRUE(AddBytes(good));
    EXPECT_EQ(ReadEntry("b.txt"), "archive b");
}

TEST_F(PakTest, AnArchiveThatIsNotARegularFileIsToldNotWaitedOn) {
    // main.pak as a pipe once held the start until something wrote to it; a device,
    // a folder or a file beyond the format's 2 GiB was passed over without a word.
    const std::string pipe = temp.Path() + "/pipe.pak";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", temp.Path() + "/zero.pak");
    std::filesystem::create_directory(temp.Path() + "/folder.pak");
    temp.Write("huge.pak", std::string("x"));
    // The value is widened before 1 is added, since INT_MAX + 1 would overflow an int. The file is
    // one byte larger than the largest archive accepted.
    std::filesystem::resize_file(temp.Path() + "/huge.pak", uint64_t(INT_MAX) + 1);
    temp.Write("empty.pak", std::string());
    temp.Write("text.pak", std::string("<ResourceManifest/>"));
    const std::string logFile = temp.Path() + "/log.txt";
    const struct {
        const char* name;
        const char* line; // empty: nothing told
    } cases[] = {
        {"pipe.pak", "pipe.pak is not read as a data archive: it is a pipe"},
        {"zero.pak", "zero.pak is not read as a data archive: it is a device"},
        {"folder.pak", "folder.pak is not read as a data archive: it is a folder"},
        {"huge.pak", "huge.pak is not read as a data archive: it is larger than 2147483647 bytes"},
        {"empty.pak", "empty.pak is not read as a data archive: it is empty"},
        {"text.pak", "not an archive: "},
        {"missing.pak", ""},
    };
    for (const auto& c : cases) {
        PakInterface fresh;
        ASSERT_TRUE(SetDebugLogFile(logFile));
        EXPECT_FALSE(fresh.AddPakFile(temp.Path() + "/" + c.name)) << c.name;
        SetDebugLogFile("");
        const std::string log = TextOf(logFile);
        std::filesystem::remove(logFile);
        EXPECT_TRUE(fresh.Entries().empty()) << c.name;
        // An empty line in the table means that silence is expected: a missing archive fails
        // without a message, unlike one that is there and cannot be used.
        if (*c.line) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
            // Checked apart from the line, because the expected text for text.pak does not hold
            // the file's name.
            EXPECT_NE(log.find(c.name), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "") << c.name;
        }
    }
}

// The archive cut short or written over while the game runs: read from a mapping,
// a page past the new end ended the game with SIGBUS. Now a read it cuts short is
// told with the entry's name, the change once with the archive's, and from then on
// its entries fall back to the disk.
TEST_F(PakTest, AnArchiveChangedWhileTheGameRunsIsToldAndReadNoMore) {
    const std::string big(20000, 'a'); // its pages lie past a cut at 100 bytes
    const struct {
        const char* what;
        std::function<void(const std::string& archive)> change;
        const char* changed;
    } cases[] = {
        {"cut short", [](const std::string& archive) { std::filesystem::resize_file(archive, 100); },
         "main.pak changed while the game ran (its size 100 bytes, "},
        {"written over with as many other bytes",
         [&](const std::string& archive) {
             // The size stays the same in this case, so the write time is all that can give the
             // change away. It is set one second ahead because a quick write might otherwise leave
             // the same time as before.
             const auto time = std::filesystem::last_write_time(archive);
             const uintmax_t size = std::filesystem::file_size(archive);
             // Opened for reading and writing, the file is not emptied first, so it keeps its size
             // and is overwritten in place.
             std::fstream(archive, std::ios::in | std::ios::out | std::ios::binary)
                 << std::string(size_t(size), 'z');
             std::filesystem::last_write_time(archive, time + std::chrono::seconds(1));
         },
         "main.pak changed while the game ran (written since it was opened)"},
    };
    temp.Write("a.txt", std::string("disk a"));
    WorkingFolder folder(temp.Path());
    const std::string logFile = temp.Path() + "/log.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PakBuilder builder;
        builder.AddEntry("a.txt", ToBytes(big));
        builder.AddEntry("b.txt", ToBytes("archive b"));
        // Written anew for each case, because the one before has spoiled the archive.
        const std::string archive = temp.Write("main.pak", builder.Build());
        PakInterface fresh;
        ASSERT_TRUE(fresh.AddPakFile(archive));
        PakHandle* open = fresh.FOpen("a.txt", "rb");
        ASSERT_NE(open, nullptr);
        char first[10];
        // The handle works before the change, so the failure that follows is due to the change and
        // not to the opening.
        ASSERT_EQ(fresh.FRead(first, 1, sizeof first, open), sizeof first);

        c.change(archive);
        ASSERT_TRUE(SetDebugLogFile(logFile));
        std::string rest(big.size(), '\0');
        // A read cut short gives 0 elements rather than part of the data, the next one gives 0
        // again, and the handle then stands at the end. A loop that reads until 0 therefore stops.
        EXPECT_EQ(fresh.FRead(rest.data(), 1, rest.size(), open), 0u);
        EXPECT_EQ(fresh.FRead(rest.data(), 1, rest.size(), open), 0u);
        EXPECT_TRUE(fresh.FEof(open));
        fresh.FClose(open);
        PakHandle* again = fresh.FOpen("a.txt", "rb");
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->IsDiskFile());
        fresh.FClose(again);
        // b.txt has no copy on the disk, so giving up the archive leaves it without any source and
        // the open fails.
        EXPECT_EQ(fresh.FOpen("b.txt", "rb"), nullptr);
        SetDebugLogFile("");
        const std::string log = TextOf(logFile);
        std::filesystem::remove(logFile);
        EXPECT_NE(log.find(c.changed), std::string::npos) << log;
        EXPECT_NE(log.find("; its entries are not read from now on\n"), std::string::npos) << log;
        EXPECT_NE(log.find("File a.txt cannot be read from " + archive +
                           ": the archive changed while the game ran"),
                  std::string::npos)
            << log;
        // Two lines in all, one for the archive and one for the entry being read. The second read
        // and the later opens add none.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    }
}

// A bit flipped in a name of the archive's index: the entry is asked for under its
// right name and found nowhere, which is told, naming the damaged entry; a file
// the disk has, and a miss no entry's name is near (the game's optional files),
// are not.
TEST_F(PakTest, AFileFoundNowhereWhoseNameAnEntryHoldsButForOneBitIsTold) {
    // The comparison must bear with case and still count bits: 'i' is 0x69 and ')' is 0x29, one
    // bit apart, but the upper-case 'I' is 0x49 and two bits from ')'. Comparing names in upper
    // case alone would miss that entry.
    const struct {
        const char* stored; // the name in the damaged index
        const char* asked;
        bool told;
    } cases[] = {
        {"Data\\Sounds\\ding.ogg", "Data/Sounds/ding.ogg", false},  // undamaged
        {"Data\\Sounds\\dhng.ogg", "data/sounds/DING.ogg", true},   // 'i' ^ 0x01
        {"Data\\Sounds\\d)ng.ogg", "Data/Sounds/ding.ogg", true},   // 'i' ^ 0x40
        {"Data\\Sounds]ding.ogg", "Data/Sounds/ding.ogg", true},    // '\\' ^ 0x01
        {"Data\\Sounds\\dhsk.ogg", "Data/Sounds/disk.ogg", false},  // on the disk
        {"Data\\Sounds\\dxng.ogg", "Data/Sounds/ding.ogg", false},  // two bits apart
        {"Data\\Sounds\\ding.ogg", "Data/Sounds/_ding.ogg", false}, // a companion looked for
        {"Data\\Sounds\\dhng.ogg", "Data/Sounds/ding.wav", false},  // another extension
    };
    temp.Write("Data/Sounds/disk.ogg", std::string("disk"));
    WorkingFolder folder(temp.Path());
    const std::string logFile = temp.Path() + "/log.txt";
    for (const auto& c : cases) {
        PakBuilder builder;
        builder.AddEntry(c.stored, ToBytes("archive"));
        PakInterface fresh;
        ASSERT_TRUE(fresh.AddPakFile(temp.Write("main.pak", builder.Build())));
        ASSERT_TRUE(SetDebugLogFile(logFile));
        PakHandle* handle = fresh.FOpen(c.asked, "rb");
        fresh.FClose(handle);
        // The same miss a second time must add no line, which the comparison with the whole log
        // below makes sure of.
        fresh.FClose(fresh.FOpen(c.asked, "rb")); // told once
        SetDebugLogFile("");
        const std::string log = TextOf(logFile);
        std::filesystem::remove(logFile);
        // The line repeats the name as the caller spelled it and the damaged one as the archive
        // stores it, so a reader can see where they differ.
        const std::string line = std::string("File ") + c.asked + " is found neither in " + temp.Path() +
                                 "/main.pak nor on the disk; the archive holds " + c.stored +
                                 ", its name but for one bit: the archive's index is damaged\n";
        EXPECT_EQ(log, c.told ? line : "") << c.stored << " asked as " << c.asked;
    }
}

TEST_F(PakTest, DirectorySearchListsArchiveThenDisk) {
    ASSERT_TRUE(AddArchive({{"Data\\Levels\\b.XML", "b"},
                            {"Data\\Levels\\a.xml", "a"},
                            {"Data\\Levels\\notes.txt", "n"},
                            {"Data\\Levels\\deeper\\c.xml", "c"},
                            {"Data\\Other\\d.xml", "d"}}));
    // The disk's folder is spelled in lower case while the patterns use other spellings, so this
    // part of the search has to ignore case as well.
    temp.Write("data/levels/e.xml", std::string("e"));
    temp.Write("data/levels/f.txt", std::string("f"));
    WorkingFolder folder(temp.Path());

    auto list = [&](const std::string& pattern) {
        std::vector<std::string> names;
        PakFindData data;
        PakFindHandle* find = pak.FindFirstFile(pattern, &data);
        if (!find)
            return names;
        // FindFirstFile already fills in the first match, so the name is taken before the next one
        // is asked for; a plain while loop would lose it.
        do
            names.push_back(data.fileName);
        while (pak.FindNextFile(find, &data));
        EXPECT_EQ(pak.FindClose(find), 1);
        return names;
    };
    using Names = std::vector<std::string>;
    // Archive entries come first, in the order of their names and not of their adding, then the
    // disk's files. The star also spans folders inside the archive, so deeper\c.xml matches and is
    // listed by its last part.
    EXPECT_EQ(list("DATA\\LEVELS\\*.XML"), (Names{"a.xml", "b.XML", "c.xml", "e.xml"}));
    EXPECT_EQ(list("data/levels/*"), (Names{"a.xml", "b.XML", "c.xml", "notes.txt", "e.xml", "f.txt"}));
    EXPECT_EQ(list("Data\\Levels\\*.*").size(), 6u);
    EXPECT_EQ(list("Data\\Levels\\a.xml"), Names{}); // no '*': the disk only
    EXPECT_EQ(list("Data\\Levels\\e.xml"), Names{"e.xml"});
    EXPECT_EQ(list("nothing\\*.xml"), Names{});

    PakFindData data;
    // The sole match is the entry a.xml with its one byte of data, so size and time can be checked
    // against what AddArchive stored.
    PakFindHandle* find = pak.FindFirstFile("data\\levels\\a*", &data);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(data.fileSizeLow, 1u);
    EXPECT_EQ(data.lastWriteTime, 0x01D0000000000000ull);
    EXPECT_EQ(data.attributes, 0u);
    pak.FindClose(find);
}

TEST(PakScrambler, CounterBasedAndSymmetric) {
    std::vector<uint8_t> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 7);
    std::vector<uint8_t> whole(plain.size());
    PakKeyState key;
    PakScramble(plain.data(), whole.data(), whole.size(), key);
    // The call moves the key state on by the number of bytes it handled, which lets a later call
    // continue the stream.
    EXPECT_EQ(key.Position(), 1000u);
    EXPECT_NE(whole, plain);

    // Any split, each piece starting from its own position, gives the same bytes.
    for (size_t split : {1u, 3u, 8u, 13u, 999u}) {
        std::vector<uint8_t> pieces(plain.size());
        // Every piece starts from a state made for its own offset, with nothing carried over. The
        // last piece is shortened to what is left: with a split of 999 it is a single byte.
        for (size_t at = 0; at < plain.size(); at += split) {
            PakKeyState state = PakKeyState::AtPosition(at);
            PakScramble(plain.data() + at, pieces.data() + at, std::min(split, plain.size() - at), state);
        }
        EXPECT_EQ(pieces, whole) << split;
    }
    PakKeyState back;
    // Scrambling a second time from position 0 restores the text. Source and target are the same
    // buffer, and the call goes through the interface, so both ways in must agree.
    GetSharedPakInterface().Scramble(whole.data(), whole.data(), int(whole.size()), back);
    EXPECT_EQ(whole, plain);
}

TEST(PakScrambler, EveryFormGivesTheKeystreamOfTheFormat) {
    // The keystream at two positions, as archives and save files hold it.
    const std::vector<uint8_t> atStart = {0x3E, 0x56, 0xDB, 0x12, 0x5E, 0x99, 0xDA, 0x24,
                                          0x27, 0x4C, 0x07, 0xF1, 0x96, 0x48, 0xA1, 0x1D};
    const std::vector<uint8_t> farOn = {0xC6, 0x4B, 0xBB, 0xDD, 0xFB, 0x81, 0xF3, 0x92,
                                        0xA4, 0xA8, 0xBF, 0xEA, 0x8E, 0xBD, 0xCD, 0x96};
    std::vector<uint8_t> plain(3000);
    // Without the added i >> 8 the bytes would repeat every 256, and a form that read from an
    // offset wrong by 256 would go unnoticed.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 13 + (i >> 8));
    for (PakScrambleForm form :
         {PakScrambleForm::Scalar, PakScrambleForm::Sse2, PakScrambleForm::Avx2, PakScrambleForm::Avx512}) {
        // Forms that this machine cannot run are skipped; running their instructions would end the
        // test program.
        if (!PakScrambleFormAvailable(form))
            continue;
        // The second position needs more than 32 bits and is no multiple of 8, so a counter cut to
        // 32 bits or a start rounded down gives other bytes.
        for (auto [position, expected] :
             {std::pair{uint64_t{0}, atStart}, std::pair{(uint64_t{1} << 40) + 3, farOn}}) {
            std::vector<uint8_t> zeros(expected.size());
            PakKeyState state = PakKeyState::AtPosition(position);
            // Scrambling zeros yields the keystream itself, which can be compared with the fixed
            // bytes above.
            PakScrambleWith(form, zeros.data(), zeros.data(), zeros.size(), state);
            EXPECT_EQ(zeros, expected) << int(form);
        }
        // Ragged starts and lengths around the vector widths, against the scalar form.
        for (size_t start : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{61}})
            for (size_t length : {size_t{0}, size_t{9}, size_t{63}, size_t{64}, size_t{65}, size_t{2000}}) {
                std::vector<uint8_t> want(length), got(length);
                // The added 5 keeps the stream position out of step with the offset in the data. b
                // is a copy because each call moves its own state on.
                PakKeyState a = PakKeyState::AtPosition(start + 5), b = a;
                PakScrambleWith(PakScrambleForm::Scalar, plain.data() + start, want.data(), length, a);
                PakScrambleWith(form, plain.data() + start, got.data(), length, b);
                ASSERT_EQ(got, want) << int(form) << " at " << start << ", " << length;
                // The position must advance by exactly the length, also for 0 and for lengths that
                // end inside a vector.
                EXPECT_EQ(b.Position(), start + 5 + length);
            }
    }
}

TEST(PakMemory, OpenMemoryReadsPlainBytes) {
    const std::string text = "in\r\nmemory";
    PakHandle* h = ThePakInterface->OpenMemory(text.data(), text.size());
    char line[16];
    EXPECT_STREQ(ThePakInterface->FGetS(line, 16, h), "in\n");
    // Four bytes are used up although the line has three characters: the dropped carriage return
    // still counts. The memory is read as it stands, without the archive's keystream.
    EXPECT_EQ(TellPakOrDiskFile(h), 4);
    ClosePakOrDiskFile(h);
}

TEST(TinyXmlThroughArchive, LoadsFromArchiveAndDisk) {
    TempFolder temp;
    PakBuilder builder;
    builder.AddEntry("KitTinyXmlTest\\InPak.xml", ToBytes("<root a=\"1\"><child/></root>"));
    // The shared interface is used because LoadXmlDocument takes no interface of its own; the
    // folder name is one that other tests do not use.
    ASSERT_TRUE(GetSharedPakInterface().AddPakFile(temp.Write("tiny.pak", builder.Build())));
    const std::string onDisk = temp.Write("disk.xml", std::string("<disk/>"));
    const std::string empty = temp.Write("empty.xml", std::string());
    const std::string broken = temp.Write("broken.xml", std::string("<a><b></a>"));

    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocument(document, "kittinyxmltest/inpak.XML"));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_STREQ(document.RootElement()->Attribute("a"), "1");
    // The document is used again after the first load, and the root must be the new one, so
    // loading replaces what was there.
    EXPECT_TRUE(LoadXmlDocument(document, onDisk));
    EXPECT_STREQ(document.RootElement()->Value(), "disk");
    // All three failures are reported alike: no file, a file without any element, and a closing
    // tag that does not match the open one.
    EXPECT_FALSE(LoadXmlDocument(document, temp.Path() + "/missing.xml"));
    EXPECT_FALSE(LoadXmlDocument(document, empty));
    EXPECT_FALSE(LoadXmlDocument(document, broken));
}

} // namespace

namespace {

TEST(PakBuilderFolder, ArchiveOfAFolderReadsLikeTheFolder) {
    TempFolder temp;
    temp.Write("Data/Resources/Config.xml", std::string("<config/>\r\n"));
    // Holds a zero byte and a carriage return with line feed, which packing must carry over
    // unchanged.
    temp.Write("Data/Images/logo.png", Bytes{0x89, 'P', 'N', 'G', 0, 13, 10});
    temp.Write("Data/empty.txt", Bytes());
    PakBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.AddFolder(temp.Path() + "/Data", "Data", error)) << error;
    // Written as every file is: not through a link someone left at the temporary name
    // (it goes aside), no temporary file left behind, and nothing written when the
    // folder is missing.
    temp.Write("victim.txt", std::string("keep"));
    // The archive is written under a temporary name first. A link waiting at that name must not be
    // followed, or victim.txt would be overwritten.
    std::filesystem::create_symlink(temp.Path() + "/victim.txt", temp.Path() + "/main.pak.tmp");
    ASSERT_TRUE(builder.Write(temp.Path() + "/main.pak", error)) << error;
    EXPECT_EQ(TextOf(temp.Path() + "/victim.txt"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.Path() + "/main.pak.tmp.unreadable"));
    // Its name contains ".tmp", so it has to go before the loop below looks for leftovers.
    std::filesystem::remove(temp.Path() + "/main.pak.tmp.unreadable");
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_FALSE(builder.Write(temp.Path() + "/none/main.pak", error));
    EXPECT_NE(error.find("none/main.pak"), std::string::npos) << error;
    EXPECT_FALSE(builder.AddFolder(temp.Path() + "/none", "x", error));

    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(temp.Path() + "/main.pak"));
    ASSERT_EQ(pak.Entries().size(), 3u);
    WorkingFolder folder(temp.Path());
    for (const char* name : {"Data\\Resources\\Config.xml", "data/images/LOGO.PNG", "Data/empty.txt"}) {
        std::vector<uint8_t> fromArchive, fromDisk;
        PakHandle* archived = pak.FOpen(name, "rb");
        ASSERT_NE(archived, nullptr);
        EXPECT_FALSE(archived->IsDiskFile());
        fromArchive.resize(size_t(archived->size));
        pak.FRead(fromArchive.data(), 1, fromArchive.size(), archived);
        pak.FClose(archived);
        // An interface without archives can answer from the disk alone, which gives the content to
        // compare with.
        PakInterface diskOnly;
        PakHandle* disk = diskOnly.FOpen(name, "rb");
        ASSERT_NE(disk, nullptr);
        EXPECT_TRUE(disk->IsDiskFile());
        // 64 bytes hold the largest of the three files, Config.xml with its 11 bytes, in one read;
        // the count returned sets the size to compare.
        uint8_t buffer[64];
        fromDisk.resize(diskOnly.FRead(buffer, 1, sizeof(buffer), disk));
        std::copy(buffer, buffer + fromDisk.size(), fromDisk.begin());
        diskOnly.FClose(disk);
        EXPECT_EQ(fromArchive, fromDisk) << name;
    }
}

} // namespace

namespace {

// Everything a reader sees of a file, through bulk reads and character reads.
std::string ReadTwoWays(PakInterface& pak, const std::string& name) {
    std::string seen;
    // Text mode makes the two sources comparable: in "rb" a disk file would keep its carriage
    // returns in FGetC, while an archive entry drops them.
    PakHandle* h = pak.FOpen(name.c_str(), "r");
    if (!h)
        return "<missing>";
    char buffer[512];
    for (size_t n; (n = pak.FRead(buffer, 1, sizeof(buffer), h)) > 0;)
        seen.append(buffer, n);
    // Goes back to the start, so the character reads cover the same bytes again. The bar keeps the
    // two halves apart, so that a byte missing from one cannot be made up by the other.
    pak.FSeek(h, 0, SEEK_SET);
    seen += "|";
    for (int c; (c = pak.FGetC(h)) >= 0;)
        seen += char(c);
    pak.FClose(h);
    return seen;
}

TEST(SampleData, ReadsTheSameFromTheArchiveAsFromTheFolder) {
    const std::string data = std::string(KIT_SOURCE_DIR) + "/Data";
    if (!std::filesystem::is_directory(data))
        GTEST_SKIP() << "no sample data";
    TempFolder temp;
    PakBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.AddFolder(data, "Data", error)) << error;
    ASSERT_TRUE(builder.Write(temp.Path() + "/main.pak", error)) << error;
    // loose gets no archive and therefore reads from the disk, while packed finds each name in its
    // archive first.
    PakInterface packed, loose;
    ASSERT_TRUE(packed.AddPakFile(temp.Path() + "/main.pak"));
    // The entry names begin with Data, so the folder above it must be the working one for loose to
    // find them.
    WorkingFolder folder(KIT_SOURCE_DIR);
    for (const PakBuilder::Entry& entry : builder.Entries()) {
        std::string upper = entry.name;
        // Asking in upper case makes both sides match without regard to case. The cast is needed
        // because toupper is undefined for negative values, which a plain char can have.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(ReadTwoWays(packed, upper), ReadTwoWays(loose, upper)) << entry.name;
    }
}

} // namespace
