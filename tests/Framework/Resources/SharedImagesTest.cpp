// Images shared by file name, path keys and image copies.
#include "Framework/Resources/SharedImages.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Kit {
namespace {

// A folder with capitals and a blank: paths in front of the data keep their case.
const std::string kImagesDir = std::string(KIT_TEST_DATA_DIR) + "/Resource Files/";

TEST(SharedImages, PathKeys) {
    struct Case {
        const char* name;
        bool stripLeading;
        const char* key;
    } cases[] = {
        {"Data\\Images\\Foo.PNG", false, "data/images/foo.png"},
        {"data//images///foo.png/", false, "data/images/foo.png"},
        {"/Images/", false, "/images"},
        {"/Images/", true, "images"},
        {"\\", true, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeImagePath(c.name, c.stripLeading), c.key) << c.name;

    std::wstring path = L"Data//Images/Foo/";
    EXPECT_TRUE(NormalizePathW(path, true, false, true));
    EXPECT_EQ(path, L"data\\images\\foo");
    path = L"/A//B";
    EXPECT_TRUE(NormalizePathW(path, false, true, false));
    EXPECT_EQ(path, L"A\\B");
    path.clear();
    EXPECT_TRUE(NormalizePathW(path, true, true, true));
    EXPECT_EQ(path, L"");
}

TEST(SharedImages, SpellingsOfOneFileShareOneEntry) {
    SharedImageStore store;
    bool isNew = false;
    SharedImageRef first = store.GetSharedImage(kImagesDir + "sheet.png", "", &isNew);
    ASSERT_TRUE(first);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(first->GetWidth(), 8);
    EXPECT_EQ(first->filePath, kImagesDir + "sheet.png");

    std::string other = kImagesDir + "SHEET.png/";
    for (char& c : other)
        if (c == '/')
            c = '\\';
    SharedImageRef second = store.GetSharedImage(other, "variant", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second, first);
    EXPECT_EQ(store.Count(), 1u);

    // An empty name gives an empty reference and leaves isNew alone.
    isNew = true;
    EXPECT_FALSE(store.GetSharedImage("", "", &isNew));
    EXPECT_TRUE(isNew);
}

TEST(SharedImages, NamedBlankImagesAndMissingFilesAreStoredToo) {
    SharedImageStore store;
    bool isNew = false;
    SharedImageRef blank = store.GetSharedImage("!Scratch", "", &isNew);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(blank->GetWidth(), 0);
    EXPECT_EQ(blank->GetHeight(), 0);
    EXPECT_EQ(store.GetSharedImage("!scratch", "", &isNew), blank);
    EXPECT_FALSE(isNew);

    EXPECT_FALSE(store.GetSharedImage(kImagesDir + "absent.png", "", &isNew));
    EXPECT_TRUE(isNew);
    EXPECT_FALSE(store.GetSharedImage(kImagesDir + "absent.png", "", &isNew));
    EXPECT_FALSE(isNew); // the empty entry answers without reading again
    EXPECT_EQ(store.Count(), 2u);
}

TEST(SharedImages, EraseAndClean) {
    SharedImageStore store;
    SharedImageRef kept = store.GetSharedImage("!a", "", nullptr);
    store.GetSharedImage("!b", "", nullptr);
    store.GetSharedImage("!c", "", nullptr);
    store.EraseSharedImages({"!a", "!B"}); // keys as they are: "!B" matches nothing
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_TRUE(store.Contains("!b"));
    EXPECT_EQ(kept.use_count(), 1); // alive while the caller holds it

    store.CleanSharedImages(); // not asked: nothing happens
    EXPECT_EQ(store.Count(), 2u);
    store.RequestClean();
    store.CleanSharedImages();
    EXPECT_EQ(store.Count(), 0u);
}

TEST(SharedImages, TwoThreadsAskingForTheSameFilesGetOneImageEach) {
    SharedImageStore store;
    const std::vector<std::string> names = {"sheet.png", "odd.png", "dot.png", "cel_alpha.png",
                                            "sheet_alpha.png"};
    std::atomic<int> newCount{0};
    auto worker = [&](int round) {
        for (int i = 0; i < 200; ++i) {
            bool isNew = false;
            const std::string& name = names[static_cast<size_t>(i + round) % names.size()];
            SharedImageRef image = store.GetSharedImage(kImagesDir + name + (i % 2 ? "" : "/"), "", &isNew);
            if (isNew)
                ++newCount;
            store.GetSharedImage("!blank" + std::to_string(i % 17), "", nullptr);
        }
    };
    std::thread a(worker, 0);
    std::thread b(worker, 3);
    a.join();
    b.join();
    EXPECT_EQ(newCount.load(), static_cast<int>(names.size()));
    EXPECT_EQ(store.Count(), names.size() + 17);
}

TEST(SharedImages, CleaningWhileAnotherThreadLoads) {
    // The main thread cleans and erases entries while the loading thread adds them.
    SharedImageStore store;
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 300; ++i) {
            SharedImageRef image =
                store.GetSharedImage(kImagesDir + (i % 2 ? "dot.png" : "odd.png"), "", nullptr);
            EXPECT_TRUE(image);
            store.GetSharedImage("!scratch" + std::to_string(i), "", nullptr);
        }
        done = true;
    });
    while (!done) {
        store.RequestClean();
        store.CleanSharedImages();
        store.EraseSharedImages({NormalizeImagePath(kImagesDir + "dot.png", false)});
        store.ReInitImages();
    }
    loader.join();
    EXPECT_LE(store.Count(), 302u);
}

TEST(SharedImages, CopyKeepsPixelsAndCelLayout) {
    SharedImageStore store;
    SharedImageRef sheet = store.GetSharedImage(kImagesDir + "sheet_alpha.png", "", nullptr);
    ASSERT_TRUE(sheet);
    sheet->CommitBits(); // opaque: drawn as a plain copy
    sheet->celRows = 2;
    sheet->celColumns = 4;
    std::unique_ptr<MemoryImage> part(store.CopyImageRect(sheet.get(), Rect(2, 1, 3, 2)));
    ASSERT_EQ(part->GetWidth(), 3);
    ASSERT_EQ(part->GetHeight(), 2);
    EXPECT_EQ(part->celRows, 2);
    EXPECT_EQ(part->celColumns, 4);
    // Opaque grey ramp: pixel (x, y) of the copy is (x + 2, y + 1) of the source,
    // give or take the blend's rounding onto the empty copy.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint32_t copied = part->GetBits()[y * 3 + x];
            uint32_t source = sheet->GetBits()[(y + 1) * 8 + x + 2];
            EXPECT_EQ(copied >> 24, 255u);
            EXPECT_NEAR(static_cast<int>(copied & 0xFF), static_cast<int>(source & 0xFF), 1) << x << "," << y;
        }

    std::unique_ptr<MemoryImage> whole(store.CopyImage(sheet.get()));
    EXPECT_EQ(whole->GetWidth(), 8);
    EXPECT_EQ(whole->GetHeight(), 4);
}

} // namespace
} // namespace Kit
