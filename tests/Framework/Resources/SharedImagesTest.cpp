// Images shared by file name, the pictures kept once erased, path keys and image
// copies.
#include "Framework/Resources/SharedImages.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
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
    store.GetSharedImage(kImagesDir + "dot.png", "", nullptr);
    store.EraseSharedImages({NormalizeImagePath(kImagesDir + "dot.png", false)});
    EXPECT_EQ(store.KeptCount(), 1u); // a read picture is kept, a "!" image is not
    store.RequestClean();
    store.CleanSharedImages();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.KeptCount(), 0u);
}

// The kept pictures' bytes are counted by what each holds now; a small
// budget in these tests is a number of such pictures.
size_t BytesOf(SharedImageStore& store, const std::string& name) {
    SharedImageRef image = store.GetSharedImage(kImagesDir + name, "", nullptr);
    return image ? image->HeldBytes() : 0;
}

// A picture erased from the map comes back from memory: the same picture, with
// its pixels and the native copy the display made of them, not read again.
TEST(SharedImages, AnErasedPictureComesBackWithItsNativePixels) {
    SharedImageStore store;
    SharedImageRef first = store.GetSharedImage(kImagesDir + "sheet_alpha.png", "", nullptr);
    ASSERT_TRUE(first);
    const std::vector<uint32_t> pixels(first->GetBits(), first->GetBits() + 8 * 4);
    const uint32_t* native = first->GetNativeAlphaData(nullptr);
    ASSERT_NE(native, nullptr);
    const MemoryImage* picture = first.get();
    first.reset();
    // A switch drops the display's copies of the pictures in use before it erases
    // those of the screen left: one that only the store holds keeps its own.
    store.DeleteNativeImageData();
    EXPECT_TRUE(picture->HasNativeData());

    store.EraseSharedImages({NormalizeImagePath(kImagesDir + "sheet_alpha.png", false)});
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.KeptCount(), 1u);
    EXPECT_EQ(store.KeptBytes(), picture->HeldBytes());

    bool isNew = true;
    SharedImageRef again = store.GetSharedImage(kImagesDir + "SHEET_alpha.png", "", &isNew);
    EXPECT_FALSE(isNew);
    ASSERT_EQ(again.get(), picture);
    EXPECT_TRUE(again->HasNativeData());
    EXPECT_EQ(again->GetNativeAlphaData(nullptr), native);
    EXPECT_EQ(std::vector<uint32_t>(again->GetBits(), again->GetBits() + 8 * 4), pixels);
    EXPECT_EQ(store.KeptCount(), 0u);
    EXPECT_TRUE(store.Contains(NormalizeImagePath(kImagesDir + "sheet_alpha.png", false)));
}

// A switch drops the display's copies of the pictures in use, but those of the
// pictures drawn at every switch (the loading fade's), whose copies it would
// otherwise have made again. A new list replaces the one before.
TEST(SharedImages, ThePicturesWhoseCopiesAreKeptKeepThemThroughTheDrop) {
    SharedImageStore store;
    SharedImageRef kept = store.GetSharedImage(kImagesDir + "sheet_alpha.png", "", nullptr);
    SharedImageRef other = store.GetSharedImage(kImagesDir + "sheet.png", "", nullptr);
    ASSERT_TRUE(kept && other);
    store.KeepCopiesOf({kept});
    for (const SharedImageRef& picture : {kept, other})
        ASSERT_NE(picture->GetNativeAlphaData(nullptr), nullptr);
    store.DeleteNativeImageData();
    EXPECT_TRUE(kept->HasNativeData());
    EXPECT_FALSE(other->HasNativeData());

    store.KeepCopiesOf({other});
    ASSERT_NE(other->GetNativeAlphaData(nullptr), nullptr);
    store.DeleteNativeImageData();
    EXPECT_FALSE(kept->HasNativeData());
    EXPECT_TRUE(other->HasNativeData());
}

// Beyond the budget the pictures kept longest without use go, the oldest first;
// a picture taken back and erased again is the newest. Lowering the budget
// trims at once, and so does a picture read into the map; a picture that went is
// read again as a new one.
TEST(SharedImages, BeyondTheBudgetTheLeastRecentlyUsedGoFirst) {
    SharedImageStore store;
    const std::vector<std::string> names = {"sheet.png", "odd.png", "dot.png"};
    std::map<std::string, size_t> bytes;
    for (const std::string& name : names)
        bytes[name] = BytesOf(store, name);
    auto erase = [&](const std::string& name) {
        store.EraseSharedImages({NormalizeImagePath(kImagesDir + name, false)});
    };
    auto isKept = [&](const std::string& name) {
        bool isNew = false;
        store.GetSharedImage(kImagesDir + name, "", &isNew);
        erase(name); // back where it was, the newest now
        return !isNew;
    };
    for (const std::string& name : names)
        erase(name); // sheet the oldest, dot the newest
    EXPECT_EQ(store.KeptCount(), 3u);
    EXPECT_EQ(store.KeptBytes(), bytes["sheet.png"] + bytes["odd.png"] + bytes["dot.png"]);

    EXPECT_TRUE(isKept("sheet.png")); // now the newest: odd the oldest
    // Strictly the oldest: dropping the small dot alone would have been enough.
    store.SetBudget(bytes["sheet.png"] + bytes["odd.png"]);
    EXPECT_EQ(store.KeptCount(), 2u);
    EXPECT_EQ(store.KeptBytes(), bytes["sheet.png"] + bytes["dot.png"]);
    EXPECT_FALSE(isKept("odd.png")); // read again; the oldest, dot, goes for it
    EXPECT_EQ(store.KeptBytes(), bytes["sheet.png"] + bytes["odd.png"]);
    EXPECT_EQ(store.PictureBytes(), store.KeptBytes());
    EXPECT_TRUE(isKept("sheet.png"));
    EXPECT_TRUE(isKept("odd.png"));
    EXPECT_FALSE(isKept("dot.png"));

    store.SetBudget(0);
    EXPECT_EQ(store.KeptCount(), 0u);
    EXPECT_EQ(store.KeptBytes(), 0u);
}

// A picture that something still holds when it is erased is never dropped, at
// any budget: the store gives the same picture back rather than a second copy,
// and it goes once the last holder has let it go and the store trims again.
TEST(SharedImages, APictureInUseIsNeverDropped) {
    SharedImageStore store;
    const std::string key = NormalizeImagePath(kImagesDir + "odd.png", false);
    SharedImageRef held = store.GetSharedImage(kImagesDir + "odd.png", "", nullptr);
    ASSERT_TRUE(held);
    store.SetBudget(0);
    store.EraseSharedImages({key});
    EXPECT_EQ(store.KeptCount(), 1u);
    // Its other forms are its holder's: it counts for its decoded pixels.
    EXPECT_EQ(store.KeptBytes(), 3u * 3 * 4);
    EXPECT_EQ(store.PictureBytes(), 3u * 3 * 4);
    bool isNew = true;
    EXPECT_EQ(store.GetSharedImage(kImagesDir + "odd.png", "", &isNew), held);
    EXPECT_FALSE(isNew);

    store.EraseSharedImages({key});
    std::weak_ptr<MemoryImage> watch = held;
    held.reset();
    EXPECT_FALSE(watch.expired()); // kept until the next trim
    store.SetBudget(0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(store.KeptCount(), 0u);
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
