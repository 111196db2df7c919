// The fashion shop's cursor of lifted clothes and its hint animation.

#include "Game/Scene/SceneTestSupport.h"
#include "Game/Screens/Fashion/HintAnimation.h"
#include "Game/Screens/Fashion/MultyCursor.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace Kit {
namespace {

// Each P element becomes one place of the cursor, so five of them give a capacity of 5. A failed
// load is only reported by EXPECT, and the caller still gets the cursor.
MultyCursor CursorWith(const char* places) {
    TiXmlDocument document;
    document.Parse((std::string("<MultyCursor>") + places + "</MultyCursor>").c_str());
    MultyCursor cursor;
    EXPECT_TRUE(cursor.LoadOffsets(document.RootElement()));
    return cursor;
}

ClotheRef Piece(const wchar_t* name) {
    auto clothe = std::make_shared<Clothe>();
    clothe->SetClotheName(name);
    return clothe;
}

TEST(MultyCursor, TheNewestClotheIsAtTheMouseAndTheOthersFanOut) {
    MultyCursor cursor = CursorWith(R"(<P x="0" y="0"/><P x="20" y="10"/><P x="40" y="20"/><P/><P/>)");
    EXPECT_EQ(cursor.GetCapacity(), 5);
    const ClotheRef older = Piece(L"old"), newer = Piece(L"new");
    cursor.AddClothe(older);
    cursor.AddClothe(newer);
    // Places go by age, and each is an offset from the mouse. The newest takes the first, (100+0,
    // 200+0), and the one before it the second, (100+20, 200+10).
    cursor.MoveTo(100, 200);
    EXPECT_EQ(newer->GetPosition(), Point(100, 200));
    EXPECT_EQ(older->GetPosition(), Point(120, 210));
    EXPECT_EQ(cursor.GetClothes(), (ClotheList{newer, older}));
}

TEST(MultyCursor, AFullCursorPushesTheOldestOut) {
    MultyCursor cursor = CursorWith(R"(<P/><P x="5"/>)");
    const ClotheRef first = Piece(L"1"), second = Piece(L"2"), third = Piece(L"3");
    // The glow is set beforehand so that the check after AddClothe can show it being taken off.
    first->AddDrawBits(SceneDraw::Glow);
    EXPECT_FALSE(cursor.AddClothe(first));
    EXPECT_FALSE(first->GetDrawMode() & SceneDraw::Glow); // no highlight while carried
    EXPECT_FALSE(cursor.AddClothe(second));
    // With two places the third clothe pushes out the first, which AddClothe hands back to the
    // caller. An empty result means that nothing had to leave.
    EXPECT_EQ(cursor.AddClothe(third), first);
    EXPECT_EQ(cursor.GetCount(), 2);
    // Without a file a clothe is pushed out at once.
    MultyCursor none;
    EXPECT_FALSE(none.Load(L"no such file.xml"));
    EXPECT_EQ(none.AddClothe(first), first);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(HintAnimation, ItsFramesAndItsCopiesOverTheWantedClothes) {
    SceneTest::MapSceneImages images;
    images.images["HINT"] = SceneTest::MakeSolidSheet(1, 6, 20, 20);
    EXPECT_EQ(HintAnimation::ReadNumbers(L"0 1 2 3 2 1"), (std::vector<int>{0, 1, 2, 3, 2, 1}));
    // Commas, semicolons, blanks and letters all separate numbers. A minus counts only with a
    // digit behind it, so the last one adds nothing.
    EXPECT_EQ(HintAnimation::ReadNumbers(L"4,-2;x7 -"), (std::vector<int>{4, -2, 7}));
    TiXmlDocument document;
    document.Parse(
        R"(<Hint x="2" y="3" hintTime="4"><Animation>HINT</Animation><Sequence>0 1 2</Sequence></Hint>)");
    HintAnimation hint;
    ASSERT_TRUE(hint.LoadFromXml(document.RootElement()));
    EXPECT_FLOAT_EQ(hint.GetHintTime(), 4.0f);
    EXPECT_EQ(hint.GetFrames(), (std::vector<int>{0, 1, 2}));
    hint.CreateImage();
    hint.ShowAt({Point(100, 100), Point(300, 50)});
    ASSERT_EQ(hint.GetShown().size(), 2u);
    // The points given to ShowAt are centres and a position is the top left corner, hence half the
    // size is taken off.
    EXPECT_EQ(hint.GetShown()[0]->GetPosition(),
              Point(100 - hint.GetShown()[0]->GetWidth() / 2, 100 - hint.GetShown()[0]->GetHeight() / 2));
    for (int i = 0; i < 100; ++i)
        hint.Update();
    EXPECT_TRUE(hint.GetShown()[1]->IsAnimationPlaying()); // it loops
    // Each call replaces the copies shown before, so an empty list clears them.
    hint.ShowAt({});
    EXPECT_TRUE(hint.GetShown().empty());
}

} // namespace
} // namespace Kit
