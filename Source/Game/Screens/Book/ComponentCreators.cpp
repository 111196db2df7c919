/*
 * Lays out and paints the blocks of the book's lists (recipes and equipment) and renders whole
 * page pictures for a food or a collection. For a list block, Load reads fonts, colours, offsets
 * and slot rectangles; SetRecipe or SetEquipment then brings the content, SetPosition places the
 * block, and Draw paints it in a numbered draw state. Load comes first because the size is worked
 * out from the fonts and slots. Slots are kept relative to the corner of rect, so a recipe block
 * can move without a new layout. The food and collection creators fill TextBlocks and return
 * finished pictures instead.
 */
#include "Game/Screens/Book/ComponentCreators.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Book/BookXml.h"
#include "libCore/FontManager.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cwctype>
#include <functional>

namespace Kit {

namespace {

const Color kWhite(255, 255, 255, 255);
const Color kMissingChannels(255, 255, 255, 255);

// Every element child is a row; a row's "Rect" children are rectangles.
std::vector<std::vector<Rect>> ReadRectMatrix(const TiXmlElement* element) {
    // A null element gives no rows. A row without "Rect" children stays as an empty row, which
    // adds nothing once InReadingOrder flattens the matrix.
    std::vector<std::vector<Rect>> rows;
    for (const TiXmlElement* row = element ? element->FirstChildElement() : nullptr; row;
         row = row->NextSiblingElement()) {
        std::vector<Rect> rects;
        for (const TiXmlElement* r = row->FirstChildElement("Rect"); r; r = r->NextSiblingElement("Rect")) {
            std::wstring text;
            GetXmlText(r, text);
            Rect parsed;
            ParseRect(text, parsed);
            rects.push_back(parsed);
        }
        rows.push_back(std::move(rects));
    }
    return rows;
}

// The rectangles in reading order: row after row.
std::vector<Rect> InReadingOrder(const std::vector<std::vector<Rect>>& rows) {
    std::vector<Rect> all;
    for (const auto& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

int JustificationOf(int align) {
    return align == TextBlock::Center  ? JustifyCenter
           : align == TextBlock::Right ? JustifyRight
                                       : JustifyLeft;
}

// Draws through a scratch picture of the area, turned grey before it is copied
// out: a grey copy of whatever `draw` paints there.
void DrawGreyed(Graphics* g, const Rect& area, const std::function<void(Graphics*)>& draw) {
    if (area.width <= 0 || area.height <= 0)
        return;
    // NewBookPicture limits each side to kMaxBookPictureSide, so whatever lies beyond that in a
    // larger area is cut off.
    SharedImageRef scratch = NewBookPicture(area.width, area.height);
    if (!scratch)
        return;
    Graphics sg(scratch.get());
    // The scratch takes over the caller's colour and colorizing, so a tint or fade is applied
    // while `draw` paints into it.
    sg.SetColor(g->GetColor());
    sg.SetColorizeImages(g->GetColorizeImages());
    // Moves the area's corner to (0, 0) of the scratch, so `draw` can go on using the coordinates
    // it would use on g.
    sg.Translate(-area.x, -area.y);
    draw(&sg);
    MakeGrey(*scratch);
    const Color saved = g->GetColor();
    // White for the copy: the caller's colour already went into the scratch, and its alpha would
    // otherwise fade the picture twice.
    g->SetColor(kWhite);
    g->DrawImage(scratch.get(), area.x, area.y);
    g->SetColor(saved);
}

} // namespace

void MakeGrey(MemoryImage& picture) {
    // Replaces each pixel's colour by its weighted brightness and keeps its alpha. Pure opaque red
    // 0xFFFF0000 gives 0.299 * 255 = 76.2, cut to 76 (0x4C), so it becomes 0xFF4C4C4C. The picture
    // is changed in place; a caller that shares it has to pass a copy.
    uint32_t* bits = picture.GetBits();
    if (!bits)
        return;
    const size_t count =
        static_cast<size_t>(std::max(picture.width, 0)) * static_cast<size_t>(std::max(picture.height, 0));
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = bits[i];
        const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
        const uint32_t l = static_cast<uint32_t>(0.299 * red + 0.587 * green + 0.114 * blue);
        bits[i] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
    }
    picture.CommitBits();
}

// --- TextBlock ----------------------------------------------------------------------

void TextBlock::Load(const TiXmlElement* element) {
    // Each child is optional, and a missing one leaves its field as it was, so loading twice lays
    // the second element over the first.
    if (!element)
        return;
    if (const TiXmlElement* box = element->FirstChildElement("TextRect")) {
        std::wstring text;
        GetXmlText(box, text);
        Rect parsed;
        ParseRect(text, parsed);
        rect = parsed;
        // A rectangle of four zeros counts as none, and Draw then places the text by pos instead.
        hasRect =
            !text.empty() && (parsed.width != 0 || parsed.height != 0 || parsed.x != 0 || parsed.y != 0);
    }
    if (const TiXmlElement* at = element->FirstChildElement("TextPos"))
        GetXmlPoint(at, pos.x, pos.y);
    ReadBookColor(element->FirstChildElement("TextColor"), color, kMissingChannels);
    if (const TiXmlElement* font = element->FirstChildElement("Font"))
        GetXmlText(font, fontId);
    if (const TiXmlElement* words = element->FirstChildElement("Text"))
        GetXmlText(words, text);
    if (const TiXmlElement* alignment = element->FirstChildElement("TextAlign")) {
        std::wstring value;
        GetXmlText(alignment, value);
        std::transform(value.begin(), value.end(), value.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
        // Compared in lower case, so "Center" and "CENTER" both match; an unknown word means left.
        align = value == L"center" ? Center : value == L"right" ? Right : Left;
    }
}

void TextBlock::Draw(Graphics* g) const {
    // Without a font nothing is drawn. The block's text goes through the Texts() lookup here, at
    // draw time. The colour, font and colorizing set on g stay set afterwards.
    Font* font = GetFontById(fontId);
    if (!g || !font)
        return;
    g->SetColorizeImages(true);
    g->SetColor(color);
    g->SetFont(font);
    const std::wstring shown = Texts().GetText(text);
    if (hasRect) {
        // With a rectangle the text wraps inside it and pos is not used.
        WriteWordWrapped(*g, rect, shown, font->GetLineSpacing(), JustificationOf(align));
        return;
    }
    const int width = font->StringWidth(shown);
    // pos.x is the left edge, the middle or the right edge of the line, depending on the
    // alignment. With pos.x 200 and a text 80 wide, the line starts at 200, 160 or 120.
    const int dx = align == Center ? -width / 2 : align == Right ? -width : 0;
    DrawString(*g, shown, pos.x + dx, pos.y);
}

// --- RecipeComponentCreator ----------------------------------------------------------

void RecipeComponentCreator::CopyFrom(const RecipeComponentCreator& other) {
    // Needed because partImages is cleared below before the other's parts are read: a self-copy
    // would lose them.
    if (&other == this)
        return;
    maxLength = other.maxLength;
    height = other.height;
    shiftHeight = other.shiftHeight;
    rect = other.rect;
    foodPositions = other.foodPositions;
    plusPositions = other.plusPositions;
    recipeFontName = other.recipeFontName;
    descriptionFontName = other.descriptionFontName;
    recipeFont = other.recipeFont;
    descriptionFont = other.descriptionFont;
    std::copy(std::begin(other.colors), std::end(other.colors), std::begin(colors));
    recipeName = other.recipeName;
    // The recipe is cloned again by name and the parts are copied one by one, so moving or
    // restyling them in one block leaves the other alone. Fonts and the plus picture stay shared.
    // Size, state and slots are taken over as they are, with no new layout.
    recipe = recipeName.empty() ? nullptr : CloneFood(FoodManager::Instance().FindRecipe(recipeName));
    partImages.clear();
    for (const auto& part : other.partImages)
        partImages.push_back(part ? std::make_shared<Food>(*part) : nullptr);
    partSlots = other.partSlots;
    textOffset = other.textOffset;
    colorIndex = other.colorIndex;
    plusImage = other.plusImage;
    state = other.state;
    usedPlusPositions = other.usedPlusPositions;
    lockedText = other.lockedText;
    title = other.title;
}

void RecipeComponentCreator::SetPosition(int x, int y) {
    // Only the corner moves. The drawing code adds it to the slot offsets each time, so the layout
    // stays valid.
    rect.x = x;
    rect.y = y;
}

bool RecipeComponentCreator::LoadRecipeText(const TiXmlElement* element,
                                            const std::vector<std::pair<int, const char*>>& names) {
    // The element must not be null, and each index in names must be a valid index of colors. The
    // offset and the colours are already stored when a missing "font" attribute makes this return
    // false.
    const TiXmlElement* text = element->FirstChildElement("RecipeText");
    if (!text)
        return false;
    GetXmlPoint(text, textOffset.x, textOffset.y);
    for (const auto& [index, name] : names)
        ReadBookColor(text->FirstChildElement(name), colors[index], kMissingChannels);
    std::wstring fontId;
    if (!GetXmlStringAttr(text, "font", fontId))
        return false;
    SetRecipeFont(fontId);
    return true;
}

bool RecipeComponentCreator::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    int length = 0;
    // The attribute is looked up with exactly this spelling; changing it here alone would make
    // Load fail on data that uses it.
    if (!GetXmlIntAttr(element, "maxLenght", length))
        return false;
    maxLength = length;
    GetXmlStringAttr(element, "lockedText", lockedText);
    GetXmlIntAttr(element, "shiftHeight", shiftHeight);
    if (const TiXmlElement* description = element->FirstChildElement("DescriptionFont")) {
        std::wstring fontId;
        if (GetXmlStringAttr(description, "font", fontId))
            SetDescriptionFont(fontId);
    }
    // The indexes follow the draw states that BookPages asks for: 1 to 3 for a block on sale, 7 to
    // 9 for a bought one. Index 0 belongs to the locked title, which is why SetState sets
    // colorIndex to 0 for Locked.
    static const std::vector<std::pair<int, const char*>> kColorNames = {
        {0, "LockedColor"},
        {1, "UnlockedColor"},
        {2, "UnlockedOverColor"},
        {3, "UnlockedSelectedColor"},
        {4, "UnlockedInactiveColor"},
        {5, "UnlockedInactiveOverColor"},
        {6, "UnlockedInactiveSelectedColor"},
        {7, "BoughtColor"},
        {8, "BoughtOverColor"},
        {9, "BoughtSelectedColor"},
    };
    if (!LoadRecipeText(element, kColorNames))
        return false;
    // Reached only once the font and colours are read; after an earlier failure both matrices keep
    // their former contents.
    foodPositions = ReadRectMatrix(element->FirstChildElement("FoodPositionMatrix"));
    plusPositions = ReadRectMatrix(element->FirstChildElement("PlusPositionMatrix"));
    return true;
}

void RecipeComponentCreator::SetRecipeFont(const std::wstring& id) {
    // An unknown id leaves the font null, and the methods that measure or draw with it check for
    // that. The stored name changes only when a font was found.
    recipeFont = GetFontById(id);
    if (recipeFont)
        recipeFontName = id;
}

void RecipeComponentCreator::SetDescriptionFont(const std::wstring& id) {
    descriptionFont = GetFontById(id);
    if (descriptionFont)
        descriptionFontName = id;
}

void RecipeComponentCreator::SetRecipe(const std::wstring& name) {
    recipeName = name;
    // A private copy of the recipe. If the name is unknown the method stops below, and the title,
    // state and size stay those of the previous recipe.
    recipe = CloneFood(FoodManager::Instance().FindRecipe(name));
    if (!recipe)
        return;
    title = Texts().GetText(recipe->GetRecipeBookName());
    // The order matters: the state decides which way ComputeSize measures, and LayoutImages
    // chooses the slots and plus signs that it measures.
    UpdateState(recipe.get());
    LayoutImages();
    ComputeSize();
}

void RecipeComponentCreator::UpdateState(const Food* food) {
    if (!food) {
        SetState(Locked);
        return;
    }
    // Ownership is checked before the day, so a bought recipe stays Bought even if its unlock day
    // has not come.
    const std::vector<std::wstring>& bought = PlayerManager::Instance().GetBoughtRecipes();
    if (std::find(bought.begin(), bought.end(), food->GetId()) != bought.end()) {
        SetState(Bought);
        return;
    }
    const int day = PlayerManager::Instance().GetCurrentSublevelId();
    // The unlock day itself already counts as open: with unlockSublevel 5 the recipe is Locked on
    // day 4 and Purchasable on day 5.
    SetState(day < FoodManager::Instance().GetRecipeRecord(food->GetId()).unlockSublevel ? Locked
                                                                                         : Purchasable);
}

void RecipeComponentCreator::SetState(int s) {
    // Values above 2 are ignored and the former state stays.
    if (s > 2)
        return;
    if (s == Locked)
        colorIndex = 0;
    state = s;
}

void RecipeComponentCreator::LayoutImages() {
    if (!recipe)
        return;
    usedPlusPositions.clear();
    if (foodPositions.empty())
        return;
    // The recipe's parts: the foods of its stack, each alone; the holder a recipe
    // stands on is no part.
    partImages.clear();
    // Copies, because the image state and position set below belong to this block's parts and must
    // not change the recipe itself.
    if (!recipe->IsHolder())
        partImages.push_back(std::make_shared<Food>(*recipe));
    for (const FoodRef& addon : recipe->GetAddonList())
        if (addon)
            partImages.push_back(std::make_shared<Food>(*addon));
    const std::vector<Rect> slots = InReadingOrder(foodPositions);
    // Parts and slots pair up by index, and whichever list is shorter sets the limit: four parts
    // with three slots place three parts, and the fourth is dropped by the resize below. That
    // keeps partImages and partSlots the same length.
    const size_t placed = std::min(slots.size(), partImages.size());
    partSlots.clear();
    for (size_t i = 0; i < placed; ++i) {
        Food& part = *partImages[i];
        // A part without an icon (a sauce, a topping) shows its own picture.
        part.SetImageState(part.GetImageRef(Food::IconImage).Lock() ? Food::IconImage : Food::RawImage);
        part.SetPosition(rect.x + slots[i].x, rect.y + slots[i].y, true);
        partSlots.push_back(slots[i]);
    }
    partImages.resize(placed);
    const std::vector<Rect> pluses = InReadingOrder(plusPositions);
    // A plus sign stands between neighbouring parts, so there is at most one fewer than parts. The
    // empty case is tested first because size() - 1 is unsigned and would wrap round to a huge
    // number.
    const size_t plusCount = partImages.empty() ? 0 : std::min(pluses.size(), partImages.size() - 1);
    usedPlusPositions.assign(pluses.begin(), pluses.begin() + static_cast<std::ptrdiff_t>(plusCount));
}

void RecipeComponentCreator::ComputeSize() {
    if (state == Locked) {
        ComputeLockedSize();
        return;
    }
    // Finds the lowest edge of the title, slots and plus signs, then adds shiftHeight. A title
    // ending at 30, a slot ending at 90 and a plus sign ending at 66 give 90; with a shiftHeight
    // of 12 the block is 102 high. The max with 0 keeps a negative text offset from making it
    // negative.
    int bottom = recipeFont ? std::max(recipeFont->GetHeight() + textOffset.y, 0) : std::max(textOffset.y, 0);
    int right = 0;
    for (const Rect& slot : partSlots) {
        right = std::max(right, slot.x + slot.width);
        bottom = std::max(bottom, slot.y + slot.height);
    }
    // Without a plus picture only height is updated; rect keeps the size it had.
    if (!plusImage) {
        height = shiftHeight + bottom;
        return;
    }
    // Only the corner of a plus rectangle is used: the sign is drawn at its picture's own size, so
    // that size is measured.
    for (const Rect& plus : usedPlusPositions) {
        right = std::max(right, plus.x + plusImage->width);
        bottom = std::max(bottom, plus.y + plusImage->height);
    }
    rect.width = right;
    rect.height = shiftHeight + bottom;
    height = rect.height;
}

void RecipeComponentCreator::ComputeLockedSize() {
    // Sets only the rectangle and leaves height alone, so a locked block's height has to be read
    // from rect. Without a font the former size stays.
    if (!recipeFont)
        return;
    rect.width = recipeFont->StringWidth(lockedText) + textOffset.x;
    rect.height = recipeFont->GetHeight() + textOffset.y + shiftHeight;
}

void RecipeComponentCreator::Reset() {
    // Forgets the recipe and its layout but keeps what Load read (fonts, colours, offsets,
    // matrices), so SetRecipe can fill the block again without another Load.
    rect = Rect();
    recipeName.clear();
    partImages.clear();
    partSlots.clear();
    usedPlusPositions.clear();
    recipe.reset();
}

bool RecipeComponentCreator::HitTest(int x, int y) const {
    // Summed in long long so that a large corner plus a large size cannot overflow int. Both far
    // edges count as inside: x 10 with width 100 hits from 10 to 110, so two blocks that touch
    // both report a hit on their common edge.
    const long long right = static_cast<long long>(rect.x) + rect.width;
    const long long bottom = static_cast<long long>(rect.y) + rect.height;
    return rect.x <= x && x <= right && rect.y <= y && y <= bottom;
}

void RecipeComponentCreator::FillBackground(Graphics* g) const {
    // This nearly transparent white stays set on g, so the caller has to choose its own colour
    // before drawing further.
    g->SetColor(Color(255, 255, 255, 1));
    g->FillRectFromRect(rect);
}

void RecipeComponentCreator::DrawUnderlinedText(Graphics* g, const std::wstring& text, int index) {
    if (!recipeFont)
        return;
    // The colour is put back at the end, but recipeFont stays selected on g.
    const Color saved = g->GetColor();
    g->SetFont(recipeFont);
    g->SetColor(colors[ColorSlot(index)]);
    const int x = rect.x + TitleX(), y = rect.y + textOffset.y;
    DrawString(*g, text, x, y);
    // A system font has no underlined face: the selected title gets a bar.
    if ((index == 3 || index == 6) && dynamic_cast<SysFont*>(recipeFont))
        g->FillRect(x, y + 4, recipeFont->StringWidth(text), 4);
    g->SetColor(saved);
}

void RecipeComponentCreator::DrawText(Graphics* g, int index) {
    DrawUnderlinedText(g, title, index);
}

void RecipeComponentCreator::DrawLockedTitle(Graphics* g) {
    // The colour comes from colorIndex and not from a draw state, so a locked block looks the same
    // in every state; BookPages relies on this when it uses one picture for all looks.
    if (!recipeFont || !recipe)
        return;
    const Color saved = g->GetColor();
    g->SetFont(recipeFont);
    g->SetColor(colors[ColorSlot(colorIndex)]);
    DrawString(*g, Texts().GetText(recipe->GetRecipeBookName()), rect.x + textOffset.x,
               rect.y + textOffset.y);
    g->SetColor(saved);
}

void RecipeComponentCreator::Draw(Graphics* g, int index) {
    if (!g)
        return;
    g->SetColor(kWhite);
    if (state == Locked) {
        DrawLockedTitle(g);
        return;
    }
    // The title comes before the fade is set: it uses its own colour from colors and is not
    // affected by the alpha chosen below.
    DrawText(g, index);
    const bool owned = index >= 7 && index <= 9;
    // With colorizing on, this alpha fades the part and plus pictures: 120 in the normal state,
    // 150 in the owned ones (7 to 9), full in the others. Owned pictures are turned grey as well.
    g->SetColor(Color(255, 255, 255, index == 1 ? 120 : owned ? 150 : 255));
    g->SetColorizeImages(true);
    DrawPartImages(g, owned);
    DrawPlusImages(g, owned);
    g->SetColor(kWhite);
    // Colorizing is off on return, even if the caller had it on.
    g->SetColorizeImages(false);
}

SharedImageRef RecipeComponentCreator::PartPicture(const Food& part) {
    // Prefers the icon, as LayoutImages does, and falls back to the raw picture; null if the part
    // has neither, and DrawPartImages then leaves its slot empty.
    const SharedImageRef icon = part.GetImageRef(Food::IconImage).Lock();
    return icon ? icon : part.GetImageRef(Food::RawImage).Lock();
}

void RecipeComponentCreator::DrawPartImages(Graphics* g, bool grey) {
    // Each part's picture (its first cel) in its slot, shrunk to fit a smaller slot
    // and centred in it.
    for (size_t i = 0; i < partImages.size() && i < partSlots.size(); ++i) {
        const SharedImageRef picture = PartPicture(*partImages[i]);
        if (!picture)
            continue;
        const Rect& slot = partSlots[i];
        // At least 1, since both sizes are divisors below.
        const int celWidth = std::max(picture->GetCelWidth(), 1),
                  celHeight = std::max(picture->GetCelHeight(), 1);
        // Never enlarges. A cel of 100 x 80 in a slot of 50 x 60 gets min(1, 0.5, 0.75) = 0.5, so
        // it is drawn 50 x 40, 10 below the slot's top. A slot without a size keeps the factor at
        // 1, and the picture is then centred on the slot's corner.
        float fit = 1.0f;
        if (slot.width > 0 && slot.height > 0)
            fit = std::min({1.0f, static_cast<float>(slot.width) / static_cast<float>(celWidth),
                            static_cast<float>(slot.height) / static_cast<float>(celHeight)});
        const int w = std::max(static_cast<int>(static_cast<float>(celWidth) * fit), 1);
        const int h = std::max(static_cast<int>(static_cast<float>(celHeight) * fit), 1);
        const Rect at(rect.x + slot.x + (slot.width - w) / 2, rect.y + slot.y + (slot.height - h) / 2, w, h);
        // The captured references are good only within this pass of the loop; both branches below
        // run the lambda at once.
        auto draw = [&picture, &at](Graphics* target) {
            target->DrawImageStretchSrc(picture.get(), at, picture->GetCelRect(0));
        };
        if (grey)
            DrawGreyed(g, at, draw);
        else
            draw(g);
    }
}

void RecipeComponentCreator::DrawPlusImages(Graphics* g, bool grey) {
    if (!plusImage)
        return;
    SharedImageRef shown = plusImage;
    if (grey) {
        // The copy matters because plusImage is shared with the blocks copied from this one, and
        // MakeGrey works in place.
        shown = CopySceneImage(plusImage.get()); // one grey copy for every plus sign
        if (!shown)
            return;
        MakeGrey(*shown);
    }
    for (const Rect& plus : usedPlusPositions)
        g->DrawImage(shown.get(), rect.x + plus.x, rect.y + plus.y);
}

// --- EquipmentComponentCreator -------------------------------------------------------

void EquipmentComponentCreator::CopyFrom(const EquipmentComponentCreator& other) {
    RecipeComponentCreator::CopyFrom(other);
    // Both blocks now hold the same Equipment object, so positioning one block also moves the
    // picture the other draws.
    equipment = other.equipment;
    paramsOffset = other.paramsOffset;
}

void EquipmentComponentCreator::SetEquipment(const std::shared_ptr<Equipment>& value) {
    equipment = value;
    // Placed as if the block stood at (0, 0), and the size is not updated here. A SetPosition call
    // has to follow to add the block's corner and compute the size.
    if (equipment)
        equipment->SetPosition(paramsOffset.x, paramsOffset.y, true);
}

void EquipmentComponentCreator::SetPosition(int x, int y) {
    rect.x = x;
    rect.y = y;
    // The equipment draws itself at its own position, so it must move along with the block.
    if (equipment)
        equipment->SetPosition(x + paramsOffset.x, y + paramsOffset.y, true);
    ComputeSize();
}

void EquipmentComponentCreator::ComputeSize() {
    if (!equipment)
        return;
    // The taller of picture and text decides: a picture ending at 95 and a title ending at 54 give
    // 95, plus a shiftHeight of 10 makes 105. The width is always maxLength, however long the
    // title is.
    const int pictureBottom = std::max(equipment->GetHeight() + paramsOffset.y, 0);
    const int textBottom = (recipeFont ? recipeFont->GetHeight() : 0) + textOffset.y;
    height = std::max(pictureBottom, textBottom) + shiftHeight;
    rect.width = maxLength;
    rect.height = height;
}

int EquipmentComponentCreator::TitleX() const {
    // The room left between a picture and its title.
    constexpr int kTitleGap = 8;
    const int pictureEnd = equipment ? paramsOffset.x + equipment->GetWidth() + kTitleGap : 0;
    // The title keeps its loaded offset unless the picture would reach it: an offset of 10 and a
    // picture 90 wide end at 108 with the gap, so a textOffset.x of 100 becomes 108 while 120
    // stays.
    return std::max(textOffset.x, pictureEnd);
}

std::wstring EquipmentComponentCreator::GetRecipeName() const {
    // The equipment's id stands in for a recipe name; empty without equipment.
    return equipment ? equipment->GetId() : std::wstring();
}

void EquipmentComponentCreator::DrawText(Graphics* g, int index) {
    if (equipment)
        DrawUnderlinedText(g, Texts().GetText(equipment->GetExtraName()), index);
}

void EquipmentComponentCreator::DrawEquipment(Graphics* g) {
    if (equipment)
        equipment->DrawPlain(g);
}

void EquipmentComponentCreator::Draw(Graphics* g, int index) {
    if (!g)
        return;
    // The state is not consulted, so there is no locked, faded or grey look: the index changes
    // only how the title is drawn. The picture appears where SetPosition last put the equipment.
    g->SetColor(kWhite);
    DrawText(g, index);
    DrawEquipment(g);
}

bool EquipmentComponentCreator::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    int length = 0;
    if (!GetXmlIntAttr(element, "maxLenght", length))
        return false;
    maxLength = length;
    GetXmlIntAttr(element, "shiftHeight", shiftHeight);
    if (!LoadRecipeText(element, {{1, "UnlockedColor"}, {2, "UnlockedOverColor"}}))
        return false;
    // Reads the remaining colours, the fonts and the matrices. Its result needs no check, because
    // the attributes and the element it insists on were already found above.
    RecipeComponentCreator::Load(element);
    return LoadParams(element);
}

bool EquipmentComponentCreator::LoadParams(const TiXmlElement* element) {
    const TiXmlElement* params = element ? element->FirstChildElement("EquipmentParams") : nullptr;
    // Without "EquipmentParams" the whole Load reports failure, although the fields read before it
    // are already set.
    if (!params)
        return false;
    GetXmlPoint(params, paramsOffset.x, paramsOffset.y);
    return true;
}

// --- FoodComponentCreator ------------------------------------------------------------

bool FoodComponentCreator::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    // The base class's Load is not called, so no list fonts, colours or slots are read here. Every
    // child is optional, and a missing one keeps the former value.
    if (const TiXmlElement* r = element->FirstChildElement("LeftImageRect"))
        GetXmlRectText(r, leftImageRect);
    if (const TiXmlElement* r = element->FirstChildElement("RightImageRect"))
        GetXmlRectText(r, rightImageRect);
    if (const TiXmlElement* at = element->FirstChildElement("PicturePos"))
        GetXmlPoint(at, picturePos.x, picturePos.y);
    descriptionBlock.Load(element->FirstChildElement("Description"));
    titleBlock.Load(element->FirstChildElement("Title"));
    nameBlocks[0].Load(element->FirstChildElement("ComponentName0"));
    nameBlocks[1].Load(element->FirstChildElement("ComponentName1"));
    return true;
}

void FoodComponentCreator::CopyFrom(const FoodComponentCreator& other) {
    RecipeComponentCreator::CopyFrom(other);
    nameBlocks[0] = other.nameBlocks[0];
    nameBlocks[1] = other.nameBlocks[1];
    picturePos = other.picturePos;
    titleBlock = other.titleBlock;
    descriptionBlock = other.descriptionBlock;
    // The same Food object, not a clone: RenderLeftImage sets its image state and position again
    // before each drawing.
    food = other.food;
    leftImageRect = other.leftImageRect;
    rightImageRect = other.rightImageRect;
}

namespace {

SharedImageRef NewPagePicture(const Rect& size) {
    // Only the size of the rectangle counts, not its corner. An empty one still gives a 1 x 1
    // picture through NewBookPicture.
    return NewBookPicture(size.width, size.height);
}

} // namespace

SharedImageRef FoodComponentCreator::RenderLeftImage() {
    SharedImageRef picture = NewPagePicture(leftImageRect);
    // Without a food the page is returned blank, not null.
    if (!picture || !food)
        return picture;
    Graphics g(picture.get());
    food->SetImageState(Food::PresentImage);
    food->SetPosition(picturePos.x, picturePos.y, true);
    food->Draw(&g);
    for (TextBlock& block : nameBlocks) {
        // Both blocks show the same name, each with its own place, font and colour. This replaces
        // any text loaded from the XML.
        block.text = Texts().GetText(food->GetShopScreenName());
        block.Draw(&g);
    }
    return picture;
}

SharedImageRef FoodComponentCreator::RenderRightImage() {
    SharedImageRef picture = NewPagePicture(rightImageRect);
    if (!picture)
        return picture;
    Graphics g(picture.get());
    // The heading keeps its loaded text and is drawn even without a food.
    titleBlock.Draw(&g);
    if (food) {
        // Passed on without a lookup, since TextBlock::Draw does that itself.
        descriptionBlock.text = food->GetShopScreenDesc();
        descriptionBlock.Draw(&g);
    }
    return picture;
}

SharedImageRef FoodComponentCreator::RenderTextPage(const std::wstring& title,
                                                    const std::wstring& text) const {
    SharedImageRef picture = NewPagePicture(rightImageRect);
    if (!picture)
        return picture;
    Graphics g(picture.get());
    // Works on copies, so the loaded heading and description survive for RenderRightImage and the
    // method can stay const.
    TextBlock heading = titleBlock;
    heading.text = title;
    heading.Draw(&g);
    TextBlock body = descriptionBlock;
    body.text = text;
    body.Draw(&g);
    return picture;
}

// --- CollComponentCreator ------------------------------------------------------------

bool CollComponentCreator::Load(const TiXmlElement* element) {
    // Cleared before anything can fail, so a failed load leaves no old positions behind.
    clothesPositions.clear();
    if (!FoodComponentCreator::Load(element))
        return false;
    if (const TiXmlElement* list = element->FirstChildElement("ClothesPos"))
        for (const TiXmlElement* p = list->FirstChildElement(); p; p = p->NextSiblingElement()) {
            Point at;
            GetXmlPoint(p, at.x, at.y);
            clothesPositions.push_back(at);
        }
    LoadSpecialPositions(element);
    return true;
}

void CollComponentCreator::LoadSpecialPositions(const TiXmlElement* element) {
    specialPositions.clear();
    for (const TiXmlElement* special = element ? element->FirstChildElement("SpecialPosition") : nullptr;
         special; special = special->NextSiblingElement("SpecialPosition")) {
        std::vector<Point> points;
        for (const TiXmlElement* p = special->FirstChildElement(); p; p = p->NextSiblingElement()) {
            Point at;
            GetXmlPoint(p, at.x, at.y);
            points.push_back(at);
        }
        // Filed under the number of points: a list of three serves a collection of exactly three
        // clothes, and a later list of the same length replaces an earlier one. std::move is only
        // a cast, so size() is still read from the full list.
        specialPositions[points.size()] = std::move(points);
    }
}

void CollComponentCreator::CopyFrom(const CollComponentCreator& other) {
    FoodComponentCreator::CopyFrom(other);
    clothesPositions = other.clothesPositions;
    collection = other.collection;
    specialPositions = other.specialPositions;
}

const std::vector<Point>& CollComponentCreator::PositionsFor(size_t clothes) const {
    // An exact match on the count, otherwise the general list. The reference points into this
    // object and must not be kept across a Load or CopyFrom.
    const auto found = specialPositions.find(clothes);
    return found == specialPositions.end() ? clothesPositions : found->second;
}

SharedImageRef CollComponentCreator::RenderLeftImage() {
    SharedImageRef picture = NewPagePicture(leftImageRect);
    if (!picture || !collection)
        return picture;
    Graphics g(picture.get());
    for (TextBlock& block : nameBlocks) {
        block.text = Texts().GetText(collection->GetName());
        block.Draw(&g);
    }
    // A collection's description belongs on the left page, under the same text blocks that a food
    // uses on its right page.
    descriptionBlock.text = Texts().GetText(collection->GetText());
    descriptionBlock.Draw(&g);
    return picture;
}

SharedImageRef CollComponentCreator::RenderRightImage() {
    SharedImageRef picture = NewPagePicture(leftImageRect);
    if (!picture || !collection)
        return picture;
    Graphics g(picture.get());
    const std::wstring imageId = collection->GetShopImageId();
    // A collection that names a shop picture shows just that. If the picture cannot be found the
    // page stays blank; the clothes are not drawn instead.
    if (!imageId.empty()) {
        if (SharedImageRef shopImage = SceneImages().GetImage(NarrowString(imageId))) {
            const Point at = collection->GetImageOffset();
            g.DrawImage(shopImage.get(), at.x, at.y);
        }
        return picture;
    }
    const std::vector<std::shared_ptr<ImageObject>> clothes = collection->GetClothes();
    const std::vector<Point>& positions = PositionsFor(clothes.size());
    // Clothes beyond the last position are left out, and spare positions stay empty. The entries
    // of clothes must not be null.
    for (size_t i = 0; i < clothes.size() && i < positions.size(); ++i) {
        ImageObject& clothe = *clothes[i];
        clothe.SelectAnimation(1);
        // Each position is the middle of its piece: at (200, 150) a piece of 80 x 60 gets its
        // corner at (160, 120).
        clothe.SetPosition(positions[i].x - clothe.GetWidth() / 2, positions[i].y - clothe.GetHeight() / 2,
                           false);
        clothe.Draw(&g);
    }
    return picture;
}

} // namespace Kit
