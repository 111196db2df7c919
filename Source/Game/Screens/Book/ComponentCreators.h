#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Equipment;
class Food;
class Font;
class Graphics;
class ImageObject;

// One positioned text of a page creator, read from one element: "TextRect" (a
// word-wrapped box) or "TextPos" (one line), "TextColor", "Font", "Text" (a text
// id or literal text) and "TextAlign" ("center", "right", anything else left).
struct TextBlock {
    enum Align : int { Left = 0, Center = 1, Right = 2 };
    Point pos;
    Rect rect;
    bool hasRect = false;
    Color color{0, 0, 0, 255};
    std::wstring fontId;
    std::wstring text;
    int align = Left;

    // Reads the children that are present; the others stay.
    void Load(const TiXmlElement* element);
    // Nothing without a font of that id.
    void Draw(Graphics* g) const;
};

// A picture turned grey in place: L = 0.299 red + 0.587 green + 0.114 blue
// (truncated) in every colour channel, alpha kept.
void MakeGrey(MemoryImage& picture);

// Turns one shop item into what a book page shows: a recipe block (the recipe's
// name and the pictures of its parts with plus signs between them, coloured by
// the block's state and by hover and selection). The shop keeps one loaded
// template and copies it for every item it lays out.
class RecipeComponentCreator {
public:
    // Colour indices: 0 locked; 1, 2, 3 purchasable normal, hovered, selected;
    // 4, 5, 6 the same inactive; 7, 8, 9 bought.
    static constexpr int kColorCount = 10;
    enum State : int { Purchasable = 0, Locked = 1, Bought = 2 };

    RecipeComponentCreator() = default;
    RecipeComponentCreator(const RecipeComponentCreator& other) { CopyFrom(other); }
    RecipeComponentCreator& operator=(const RecipeComponentCreator&) = delete;
    virtual ~RecipeComponentCreator() = default;

    // Every setting; the recipe is built anew from its name and its parts cloned.
    void CopyFrom(const RecipeComponentCreator& other);
    bool IsPointInside(int x, int y) const { return HitTest(x, y); }
    virtual void SetPosition(int x, int y);
    const Rect& GetRect() const { return rect; }
    void SetRect(const Rect& r) { rect = r; }
    // "ComponentCreator": false for none, or without "maxLenght", "RecipeText" or its "font".
    virtual bool Load(const TiXmlElement* element);
    virtual void Draw(Graphics* g, int colorIndex);
    void DrawLockedTitle(Graphics* g);
    // The recipe of that name from the food manager, its state, parts and size.
    void SetRecipe(const std::wstring& name);
    virtual std::wstring GetRecipeName() const { return recipeName; }
    // Kept only above 0.
    void SetMaxLength(int n) {
        if (n > 0)
            maxLength = n;
    }
    int GetMaxLength() const { return maxLength; }
    void SetRecipeFont(const std::wstring& id);
    void SetDescriptionFont(const std::wstring& id);
    void LayoutImages();
    int GetHeight() const { return height; }
    int GetShiftHeight() const { return shiftHeight; }
    void SetPlusImage(const SharedImageRef& image) { plusImage = image; }
    void Reset();
    // Values above 2 are ignored; 1 (locked) also picks the locked colour.
    void SetState(int s);
    int GetState() const { return state; }
    Font* GetDescriptionFont() const { return descriptionFont; }
    Font* GetRecipeFont() const { return recipeFont; }
    // Locked without a recipe, bought when the player bought it, otherwise
    // locked before its day and purchasable from it.
    void UpdateState(const Food* recipe);
    // Edges included.
    bool HitTest(int x, int y) const;
    void FillBackground(Graphics* g) const;
    virtual void DrawText(Graphics* g, int colorIndex);
    void DrawPartImages(Graphics* g, bool grey);
    void DrawPlusImages(Graphics* g, bool grey);
    virtual void ComputeSize();
    void ComputeLockedSize();

    const Color& GetColor(int index) const { return colors[index]; }
    const std::vector<std::shared_ptr<Food>>& GetPartImages() const { return partImages; }
    const std::vector<Rect>& GetUsedPlusPositions() const { return usedPlusPositions; }
    const std::shared_ptr<Food>& GetRecipe() const { return recipe; }
    const std::wstring& GetTitle() const { return title; }
    const Point& GetTextOffset() const { return textOffset; }

protected:
    // Reads "RecipeText" with its offset, font and the colours of `names` (index, element).
    bool LoadRecipeText(const TiXmlElement* element, const std::vector<std::pair<int, const char*>>& names);
    void DrawUnderlinedText(Graphics* g, const std::wstring& text, int colorIndex);
    // Where the title starts across the block: its offset's x.
    virtual int TitleX() const { return textOffset.x; }
    static SharedImageRef PartPicture(const Food& part);
    static int ColorSlot(int index) { return index < 0 ? 0 : index >= kColorCount ? kColorCount - 1 : index; }

    int maxLength = 0;
    int height = 0;
    int shiftHeight = 0;
    Rect rect;
    std::vector<std::vector<Rect>> foodPositions;
    std::vector<std::vector<Rect>> plusPositions;
    std::wstring recipeFontName;
    std::wstring descriptionFontName;
    Font* recipeFont = nullptr;
    Font* descriptionFont = nullptr;
    Color colors[kColorCount];
    std::wstring recipeName;
    std::shared_ptr<Food> recipe;
    std::vector<std::shared_ptr<Food>> partImages;
    std::vector<Rect> partSlots; // the slot of each part, relative to the block
    Point textOffset;
    int colorIndex = 1;
    SharedImageRef plusImage;
    int state = Purchasable;
    std::vector<Rect> usedPlusPositions;
    std::wstring lockedText;
    std::wstring title;
};

// An equipment block: the equipment's name and its picture.
class EquipmentComponentCreator : public RecipeComponentCreator {
public:
    EquipmentComponentCreator() = default;
    EquipmentComponentCreator(const EquipmentComponentCreator& other) : RecipeComponentCreator() {
        CopyFrom(other);
    }

    // The equipment is shared: the shop gives every copy an equipment of its own.
    void CopyFrom(const EquipmentComponentCreator& other);
    void SetPosition(int x, int y) override;
    void Draw(Graphics* g, int colorIndex) override;
    std::wstring GetRecipeName() const override;
    void DrawText(Graphics* g, int colorIndex) override;
    void SetEquipment(const std::shared_ptr<Equipment>& value);
    const std::shared_ptr<Equipment>& GetEquipment() const { return equipment; }
    // "EquipmentCreator": false without "maxLenght", "RecipeText", its "font" or "EquipmentParams".
    bool Load(const TiXmlElement* element) override;
    void ComputeSize() override;
    void DrawEquipment(Graphics* g);
    bool LoadParams(const TiXmlElement* element);
    const Point& GetParamsOffset() const { return paramsOffset; }
    // The title's offset, or just after the picture where a wide picture (an
    // oven) reaches past it.
    int TitleX() const override;

private:
    std::shared_ptr<Equipment> equipment;
    Point paramsOffset;
};

// The two whole page pictures of one shop component: a picture with the name on
// the left page, a title and a description on the right page.
class FoodComponentCreator : public RecipeComponentCreator {
public:
    FoodComponentCreator() = default;
    FoodComponentCreator(const FoodComponentCreator& other) : RecipeComponentCreator() { CopyFrom(other); }

    // "ComponentCreator" of a component shop: false only for none.
    bool Load(const TiXmlElement* element) override;
    void CopyFrom(const FoodComponentCreator& other);
    void SetFood(const std::shared_ptr<Food>& value) { food = value; }
    const std::shared_ptr<Food>& GetFood() const { return food; }
    // New pictures of the left and right image rectangles' sizes; the caller owns them.
    virtual SharedImageRef RenderLeftImage();
    virtual SharedImageRef RenderRightImage();
    // A right page in this book's words: the title block with `title`, the
    // description block with `text` (an equipment item's page of the same book).
    SharedImageRef RenderTextPage(const std::wstring& title, const std::wstring& text) const;

    const TextBlock& GetNameBlock(int i) const { return nameBlocks[i]; }
    const TextBlock& GetTitleBlock() const { return titleBlock; }
    const TextBlock& GetDescriptionBlock() const { return descriptionBlock; }
    const Rect& GetLeftImageRect() const { return leftImageRect; }
    const Rect& GetRightImageRect() const { return rightImageRect; }

protected:
    TextBlock nameBlocks[2];
    Point picturePos;
    TextBlock titleBlock;
    TextBlock descriptionBlock;
    std::shared_ptr<Food> food;
    Rect leftImageRect;
    Rect rightImageRect;
};

// What a collection creator needs of a clothes collection.
class BookCollection {
public:
    virtual ~BookCollection() = default;
    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetText() const = 0;
    virtual std::wstring GetShopImageId() const = 0;
    virtual Point GetImageOffset() const = 0;
    // The clothes in the order of their names.
    virtual std::vector<std::shared_ptr<ImageObject>> GetClothes() const = 0;
};

// The two page pictures of one clothes collection: names and description on the
// left page, the collection's picture or its clothes on the right page.
class CollComponentCreator : public FoodComponentCreator {
public:
    CollComponentCreator() = default;
    CollComponentCreator(const CollComponentCreator& other) : FoodComponentCreator() { CopyFrom(other); }

    bool Load(const TiXmlElement* element) override;
    SharedImageRef RenderLeftImage() override;
    SharedImageRef RenderRightImage() override;
    void CopyFrom(const CollComponentCreator& other);
    void LoadSpecialPositions(const TiXmlElement* element);
    void SetCollection(const std::shared_ptr<BookCollection>& value) { collection = value; }
    // The positions the clothes take: those stored for their number, else "ClothesPos".
    const std::vector<Point>& PositionsFor(size_t clothes) const;

private:
    std::vector<Point> clothesPositions;
    std::shared_ptr<BookCollection> collection;
    std::map<size_t, std::vector<Point>> specialPositions;
};

} // namespace Kit
