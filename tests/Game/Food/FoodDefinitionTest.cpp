/*
 * Parses small food elements and checks what the Food then holds: its picture slots, attributes,
 * child elements and kind, and the slot it shows once cooked. A slot number is also the animation
 * index, so the id that was read, the picture behind it and the index shown have to agree. The
 * tests that need pictures create FoodImages first, because an id that cannot be looked up counts
 * as missing. A cooked food redirects some requested slots to cooked ones, so it matters whether a
 * slot has its own picture or a default.
 */
#include "FoodTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace FoodTest;

TEST(FoodDefinition, ImageSlotsAndTheirDefaults) {
    FoodImages images;
    // The second row shows the defaults best: the cooked drag slot takes the drag picture, the
    // cooked icon slot takes the icon, and the remaining empty slots take the raw picture.
    struct Case {
        const char* images; // children of <Images>
        // Picture ids of the ten slots, in slot order.
        std::array<const char*, 10> slots;
        // True when the food names a cooked drag picture of its own. In the second row that slot
        // holds DRAG by default and the flag stays false.
        bool cookedDrag;
    } cases[] = {
        {R"(<RawImage id="RAW"/>)",
         {"RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW"},
         false},
        {R"(<RawImage id="RAW"/><DragImage id="DRAG"/><CookedImage id="COOKED"/><IconImage id="ICON"/>)",
         {"RAW", "DRAG", "DRAG", "COOKED", "RAW", "ICON", "ICON", "RAW", "RAW", "RAW"},
         false},
        {R"(<RawImage id="RAW"/><DragImage id="DRAG"/><CookedDragImage id="COOKED_DRAG"/>
            <PreparingImage id="BAKING"/><IconImage id="ICON"/><IconImageCooked id="ICON_COOKED"/>
            <BubblePictogram id="BUBBLE"/><PresentImage id="PRESENT"/><POvenImage id="OVEN"/>)",
         {"RAW", "DRAG", "COOKED_DRAG", "RAW", "BAKING", "ICON", "ICON_COOKED", "BUBBLE", "PRESENT", "OVEN"},
         true},
        // A slot whose picture is unknown keeps its default.
        {R"(<RawImage id="RAW"/><CookedImage id="NOWHERE"/><DragImage/>)",
         {"RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW"},
         false},
    };
    for (const Case& c : cases) {
        FoodRef food = FoodFromXml(std::string("<Bun><Images>") + c.images + "</Images></Bun>");
        ASSERT_TRUE(food);
        // Ten even when a single picture is given, so a food with a raw picture can be indexed by
        // slot number.
        EXPECT_EQ(food->GetAnimationCount(), 10) << c.images;
        for (int slot = 0; slot < 10; ++slot) {
            EXPECT_EQ(food->GetImageRef(slot).id, c.slots[static_cast<size_t>(slot)])
                << c.images << " slot " << slot;
            // Slot n is animation n, with its own picture.
            EXPECT_EQ(food->GetAnimationImage(slot), images.images[c.slots[static_cast<size_t>(slot)]].get());
        }
        EXPECT_EQ(food->HasCookedDragImage(), c.cookedDrag);
        EXPECT_EQ(food->GetAnimationIndex(), Food::RawImage);
    }
}

TEST(FoodDefinition, WithoutARawPictureTheFoodHasNone) {
    FoodImages images;
    // Three ways to lack a raw picture: no Images element, an empty one, and a raw id that is
    // unknown. In the last one the known cooked picture does not help, since without a raw picture
    // no slots are set up.
    for (const char* text : {"<Bun/>", "<Bun><Images/></Bun>", R"(<Bun><Images><RawImage id="NOWHERE"/>
                                 <CookedImage id="COOKED"/></Images></Bun>)"}) {
        FoodRef food = FoodFromXml(text);
        EXPECT_EQ(food->GetId(), L"Bun");
        EXPECT_EQ(food->GetAnimationCount(), 0) << text;
        EXPECT_EQ(food->GetImage(), nullptr);
        // It shows the (missing) preparing picture and never cooks.
        EXPECT_TRUE(food->StartCooking(1.0f));
        // This is 2 s, twice the cook time; a food that could cook would be done at update 101.
        for (int i = 0; i < 200; ++i)
            food->Update();
        EXPECT_FALSE(food->IsCooked());
        EXPECT_FALSE(food->IsCooking());
    }
}

TEST(FoodDefinition, AttributesAndChildren) {
    FoodImages images;
    FoodRef food = FoodFromXml(R"(
        <Pizza cooked="TRUE" price="7.5" mouseXOffset="-3" mouseYOffset="4.5">
          <Images><RawImage id="RAW"/><TransformColor red="10" alpha="128"/></Images>
          <FoodTrayOffset x="6" y="-2"/>
          <ExchangeGroup>bases</ExchangeGroup>
          <DoneAnimationPos x="12" y="-30"/>
          <PizzaShopType readyImage="IMAGE_READY" x="40" y="50">Round</PizzaShopType>
          <ShopScreenDetails unlockAfter="3" shopPrice="25">
            <ShopScreenName>Pizza</ShopScreenName><ShopScreenDesc>Hot</ShopScreenDesc>
          </ShopScreenDetails>
        </Pizza>)");
    EXPECT_TRUE(food->IsCooked());
    EXPECT_EQ(food->GetPrice(), 7.5f);
    EXPECT_EQ(food->GetMouseXOffset(), -3.0f);
    EXPECT_EQ(food->GetMouseYOffset(), 4.5f);
    EXPECT_EQ(food->GetKind(), Food::PlainFood);
    EXPECT_TRUE(food->HasTransformColor());
    // Channels left out of TransformColor count as 255.
    EXPECT_EQ(food->GetTransformColor(), Color(10, 255, 255, 128));
    EXPECT_EQ(food->GetFoodTrayOffset(), Point(6, -2));
    EXPECT_EQ(food->GetExchangeGroup(), L"bases");
    EXPECT_EQ(food->GetDoneAnimationPos(), Point(12, -30));
    // The type is the text of the element, while its attributes carry the ready picture and its
    // place.
    EXPECT_EQ(food->GetPizzaShopType(), L"Round");
    EXPECT_EQ(food->GetReadyImage(), L"IMAGE_READY");
    EXPECT_EQ(food->GetReadyImagePos(), Point(40, 50));
    EXPECT_EQ(food->GetUnlockAfter(), 3);
    EXPECT_EQ(food->GetShopPrice(), 25.0f);
    EXPECT_EQ(food->GetShopScreenName(), L"Pizza");
    EXPECT_EQ(food->GetShopScreenDesc(), L"Hot");
}

TEST(FoodDefinition, KindsAndHolders) {
    // The value true is accepted in capitals or small letters. Another word and a missing
    // attribute both mean a plain food.
    struct Case {
        const char* text;
        int kind;
    } cases[] = {
        {R"(<Cola itDrink="TRUE"/>)", Food::Drink},
        {R"(<Cola itDrink="true"/>)", Food::Drink},
        {R"(<Cola itDrink="yes"/>)", Food::PlainFood},
        {"<Bun/>", Food::PlainFood},
    };
    for (const Case& c : cases) {
        FoodRef food = FoodFromXml(c.text);
        EXPECT_EQ(food->GetKind(), c.kind) << c.text;
        EXPECT_EQ(food->IsDrink(), c.kind == Food::Drink) << c.text;
        EXPECT_EQ(food->IsPlainFood(), c.kind == Food::PlainFood) << c.text;
    }
    // A food never defined is a holder: it answers for what it carries.
    auto holder = std::make_shared<Food>(L"Combo");
    // With nothing attached there is no food to answer for, so both kind questions are false.
    EXPECT_EQ(holder->GetKind(), Food::Holder);
    EXPECT_FALSE(holder->IsDrink());
    EXPECT_FALSE(holder->IsPlainFood());
    AttachFood(holder, MakeFood(L"Cola", 1, Food::Drink));
    EXPECT_EQ(holder->GetKind(), Food::Drink);
    EXPECT_TRUE(holder->IsDrink());
    // IsHolder looks at the food's own kind, GetKind and IsDrink at the attached cola, so a food
    // can be holder and drink at once.
    EXPECT_TRUE(holder->IsHolder());
    holder->SetKind(3); // out of range: ignored
    EXPECT_TRUE(holder->IsHolder());
}

TEST(FoodDefinition, CookedFoodsShowTheirCookedPictures) {
    FoodImages images;
    // For a cooked food, dragging uses the cooked drag slot if it has its own picture and the
    // cooked picture otherwise. The icon moves to the cooked icon slot, and the present slot stays
    // as it is.
    struct Case {
        const char* extra;
        int shown; // ShowImage(n) -> animation index
        int cookedIndex;
    } cases[] = {
        {"", Food::DragImage, Food::CookedImage},
        {R"(<CookedDragImage id="COOKED_DRAG"/>)", Food::DragImage, Food::CookedDragImage},
        {"", Food::IconImage, Food::IconImageCooked},
        {"", Food::PresentImage, Food::PresentImage},
    };
    for (const Case& c : cases) {
        FoodRef food = FoodFromXml(std::string(R"(<Bun><Images><RawImage id="RAW"/><DragImage id="DRAG"/>)") +
                                   c.extra + "</Images></Bun>");
        food->SetImageState(c.shown);
        EXPECT_EQ(food->GetAnimationIndex(), c.shown);
        // Becoming cooked switches to the cooked picture whatever was shown, so a drag or icon
        // state has to be set again afterwards.
        food->SetCooked();
        EXPECT_EQ(food->GetAnimationIndex(), Food::CookedImage);
        food->SetImageState(c.shown);
        EXPECT_EQ(food->GetAnimationIndex(), c.cookedIndex) << c.extra << " " << c.shown;
        // The state keeps the slot that was asked for, not the one it was mapped to: DragImage
        // here, even while the index is CookedImage.
        EXPECT_EQ(food->GetImageState(), c.shown);
    }
    FoodRef food = FoodFromXml(R"(<Bun><Images><RawImage id="RAW"/></Images></Bun>)");
    food->SetImageState(Food::kNoImageState); // beyond the slots: ignored
    EXPECT_EQ(food->GetImageState(), Food::kNoImageState);
    EXPECT_EQ(food->GetAnimationIndex(), Food::RawImage);
}

TEST(ImageRef, ReadsTheReferenceOrResetsIt) {
    FoodImages images;
    // A missing, empty or unknown id fails the read and drops the other attributes with it, so an
    // ox of 4 is not kept.
    struct Case {
        const char* text;
        bool ok;
        const char* id;
        int ox, oy;
        float scale;
        const char* sequence;
    } cases[] = {
        {R"(<I id="RAW" ox="-3" oy="7" scale="0.5" sequence="0,2"/>)", true, "RAW", -3, 7, 0.5f, "0,2"},
        {R"(<I id="RAW"/>)", true, "RAW", 0, 0, 1.0f, ""},
        {R"(<I ox="4"/>)", false, "", 0, 0, 1.0f, ""},
        {R"(<I id="" ox="4"/>)", false, "", 0, 0, 1.0f, ""},
        {R"(<I id="NOWHERE" ox="4"/>)", false, "", 0, 0, 1.0f, ""},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        ASSERT_TRUE(ParseText(c.text, document));
        ImageRef ref;
        // The stale 99 makes the reset visible: a row without ox must end at 0, and so must the
        // failing rows.
        ref.ox = 99;
        EXPECT_EQ(ReadImageRef(document.RootElement(), ref), c.ok) << c.text;
        EXPECT_EQ(ref.id, c.id);
        EXPECT_EQ(ref.ox, c.ox);
        EXPECT_EQ(ref.oy, c.oy);
        EXPECT_EQ(ref.scale, c.scale);
        EXPECT_EQ(ref.sequence, c.sequence);
        EXPECT_EQ(ref.Lock() != nullptr, c.ok);
    }
    ImageRef ref;
    // A null element is an ordinary miss, so the result of a child lookup can be passed on
    // unchecked.
    EXPECT_FALSE(ReadImageRef(nullptr, ref));
}

} // namespace
} // namespace Kit
