// The component creators: what their elements load, where a recipe's parts and
// plus signs go, how a block's looks colour its pictures, text alignment, and the
// positions a collection's clothes take.
#include "Game/Screens/Book/ComponentCreators.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

const char* const kCreator = R"(<ComponentCreator maxLenght="300" shiftHeight="6" lockedText="Soon">
    <RecipeText x="4" y="2" font="FONT_NONE"><UnlockedColor red="9"/><BoughtColor red="1" green="2" blue="3" alpha="4"/></RecipeText>
    <FoodPositionMatrix><Row><Rect>0,20,10,10</Rect><Rect>40 20 10 10</Rect></Row><Row><Rect>0,60,10,10</Rect><Rect>40,60,10,10</Rect></Row></FoodPositionMatrix>
    <PlusPositionMatrix><Row><Rect>20,20,8,8</Rect><Rect>20,60,8,8</Rect><Rect>60,60,8,8</Rect></Row></PlusPositionMatrix>
  </ComponentCreator>)";

bool LoadInto(RecipeComponentCreator& creator, const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return creator.Load(document.RootElement());
}

SharedImageRef Solid(int width, int height, uint32_t argb) {
    auto picture = std::make_shared<MemoryImage>();
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), argb);
    picture->SetBits(pixels.data(), width, height, true);
    return picture;
}

// A recipe of three foods stacked on each other, known to the food manager.
void AddThreePartRecipe() {
    auto bottom = std::make_shared<Food>(L"Dough");
    bottom->SetKind(Food::PlainFood); // a food of its own, not a holder under the recipe
    auto middle = std::make_shared<Food>(L"Cream");
    auto top = std::make_shared<Food>(L"Cherry");
    bottom->SetAddon(middle);
    middle->SetAddon(top);
    FoodManager::Instance().SetRecipe(L"Trio", bottom, 0, 5, false);
}

} // namespace

TEST(RecipeComponentCreatorTest, LoadNeedsItsLengthAndTitleFont) {
    RecipeComponentCreator creator;
    ASSERT_TRUE(LoadInto(creator, kCreator));
    EXPECT_EQ(creator.GetMaxLength(), 300);
    EXPECT_EQ(creator.GetShiftHeight(), 6);
    EXPECT_EQ(creator.GetTextOffset(), Point(4, 2));
    // A colour element with only red: the other channels 255; a missing one stays black.
    EXPECT_EQ(creator.GetColor(1), Color(9, 255, 255, 255));
    EXPECT_EQ(creator.GetColor(7), Color(1, 2, 3, 4));
    EXPECT_EQ(creator.GetColor(2), Color(0, 0, 0, 255));
    creator.SetMaxLength(0);
    EXPECT_EQ(creator.GetMaxLength(), 300);

    for (const char* broken : {R"(<ComponentCreator><RecipeText font="F"/></ComponentCreator>)",
                               R"(<ComponentCreator maxLenght="3"/>)",
                               R"(<ComponentCreator maxLenght="3"><RecipeText/></ComponentCreator>)"}) {
        RecipeComponentCreator other;
        EXPECT_FALSE(LoadInto(other, broken)) << broken;
    }
    EquipmentComponentCreator equipment;
    EXPECT_FALSE(LoadInto(equipment, kCreator)); // no "EquipmentParams"
    std::string withParams = kCreator;
    withParams.insert(withParams.rfind("</ComponentCreator>"), R"(<EquipmentParams x="7" y="8"/>)");
    EXPECT_TRUE(LoadInto(equipment, withParams));
    EXPECT_EQ(equipment.GetParamsOffset(), Point(7, 8));
}

// An equipment block's title stands at its offset unless the piece's picture
// (an oven) reaches past it: then it starts just after the picture.
TEST(EquipmentComponentCreatorTest, TheTitleStartsAfterAPictureThatReachesPastIt) {
    std::string xml = kCreator;
    xml.replace(xml.find(R"(x="4" y="2")"), 11, R"(x="110" y="2")");
    xml.insert(xml.rfind("</ComponentCreator>"), R"(<EquipmentParams x="12" y="8"/>)");
    for (const auto& [width, titleX] : {std::pair{60, 110}, std::pair{150, 12 + 150 + 8}}) {
        EquipmentComponentCreator block;
        ASSERT_TRUE(LoadInto(block, xml));
        auto piece = std::make_shared<Equipment>(L"Oven");
        piece->AddAnimation(Solid(width, 40, 0xff804020u), "0", 10);
        block.SetEquipment(piece);
        EXPECT_EQ(block.TitleX(), titleX) << "a picture " << width << " wide";
    }
}

TEST(RecipeComponentCreatorTest, PartsFillTheSlotsInReadingOrderWithPlusSignsBetween) {
    AddThreePartRecipe();
    RecipeComponentCreator prototype;
    ASSERT_TRUE(LoadInto(prototype, kCreator));
    prototype.SetPlusImage(Solid(8, 8, 0xFFFF0000u));
    prototype.SetPosition(100, 200);
    RecipeComponentCreator creator(prototype);
    creator.SetRecipe(L"Trio");
    ASSERT_NE(creator.GetRecipe(), nullptr);
    EXPECT_EQ(creator.GetState(), RecipeComponentCreator::Purchasable);
    const auto& parts = creator.GetPartImages();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->GetId(), L"Dough");
    EXPECT_EQ(parts[2]->GetId(), L"Cherry");
    EXPECT_EQ(parts[1]->GetPosition(), Point(140, 220));
    EXPECT_EQ(parts[2]->GetPosition(), Point(100, 260)); // the second row's first slot
    ASSERT_EQ(creator.GetUsedPlusPositions().size(), 2u);
    EXPECT_EQ(creator.GetUsedPlusPositions()[1], Rect(20, 60, 8, 8));
    EXPECT_EQ(creator.GetRect().width, 50);      // the second part's slot reaches furthest
    EXPECT_EQ(creator.GetRect().height, 6 + 70); // and the third's lowest

    // The plus signs over a white page: at alpha 120 in the purchasable look,
    // grey at 150 when bought, solid when hovered.
    struct Case {
        int colorIndex;
        int red, green, blue;
    } const cases[] = {{1, 255, 135, 135}, {8, 150, 150, 150}, {2, 255, 0, 0}};
    for (const Case& c : cases) {
        MemoryImage target;
        target.Create(300, 300);
        Graphics g(&target);
        g.SetColor(Color(255, 255, 255, 255));
        g.FillRect(0, 0, 300, 300);
        creator.Draw(&g, c.colorIndex);
        const uint32_t pixel = target.GetBits()[(200 + 20 + 2) * 300 + 100 + 20 + 2];
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), c.red, 3) << c.colorIndex;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), c.green, 3) << c.colorIndex;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), c.blue, 3) << c.colorIndex;
    }

    RecipeComponentCreator unknown(prototype);
    unknown.SetRecipe(L"NoSuchRecipe");
    EXPECT_EQ(unknown.GetRecipe(), nullptr);
    EXPECT_TRUE(unknown.GetPartImages().empty());
}

TEST(TextBlockTest, ReadsAlignmentInAnyCaseAndAWrappingBox) {
    TiXmlDocument document;
    document.Parse(R"(<Title><TextPos x="50" y="9"/><TextAlign>Center</TextAlign><Text>ID_T</Text>
                      <TextColor red="3"/><Font>F</Font></Title>)");
    TextBlock block;
    block.Load(document.RootElement());
    EXPECT_EQ(block.align, TextBlock::Center);
    EXPECT_FALSE(block.hasRect);
    EXPECT_EQ(block.pos, Point(50, 9));
    EXPECT_EQ(block.color, Color(3, 255, 255, 255));
    EXPECT_EQ(block.text, L"ID_T");

    for (const auto& [xml, align] : {std::pair{"<B><TextAlign>RIGHT</TextAlign></B>", TextBlock::Right},
                                     std::pair{"<B><TextAlign>middle</TextAlign></B>", TextBlock::Left}}) {
        TiXmlDocument d;
        d.Parse(xml);
        TextBlock b;
        b.Load(d.RootElement());
        EXPECT_EQ(b.align, align) << xml;
    }
    TiXmlDocument boxed;
    boxed.Parse("<B><TextRect>10, 20, 200, 80</TextRect></B>");
    TextBlock wrapped;
    wrapped.Load(boxed.RootElement());
    EXPECT_TRUE(wrapped.hasRect);
    EXPECT_EQ(wrapped.rect, Rect(10, 20, 200, 80));
}

TEST(CollComponentCreatorTest, ClothesTakeThePositionsStoredForTheirNumber) {
    TiXmlDocument document;
    document.Parse(R"(<ComponentCreator><LeftImageRect>0,0,300,400</LeftImageRect>
        <ClothesPos><P x="1" y="1"/><P x="2" y="2"/></ClothesPos>
        <SpecialPosition><P x="10"/><P x="20"/><P x="30"/><P x="40"/></SpecialPosition>
        <SpecialPosition><P x="5"/></SpecialPosition>
        <SpecialPosition><P x="6"/></SpecialPosition></ComponentCreator>)");
    CollComponentCreator creator;
    ASSERT_TRUE(creator.Load(document.RootElement()));
    ASSERT_EQ(creator.PositionsFor(4).size(), 4u);
    EXPECT_EQ(creator.PositionsFor(4)[3], Point(40, 0));
    EXPECT_EQ(creator.PositionsFor(1)[0], Point(6, 0)); // a later list of the same number wins
    EXPECT_EQ(creator.PositionsFor(3).size(), 2u);      // none for three: "ClothesPos"
    // Without a collection both pictures stay empty, of the left rectangle's size.
    const SharedImageRef right = creator.RenderRightImage();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->width, 300);
    EXPECT_EQ(right->height, 400);
}
