#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Screens/Book/BookPage.h"

#include <string>

class TiXmlDocument;

namespace Kit {

class EquipmentComponentCreator;
class ItemPrice;
class RecipeComponentCreator;

// The layout of a shop book ("BookPages.xml", root "BookPages"): the page picture
// rectangles, where the pages stand on the screen, the three page shapes (the
// first shapes every left page, the second every right page), the block creators'
// templates and the price paper's prototype.
struct BookLayout {
    std::wstring recipeModeText;
    std::wstring equipmentModeText;
    Rect leftPageRect;
    Rect rightPageRect;
    Rect descriptionTextRect;
    Point leftStartPos;
    Point rightStartPos;
    Point descriptionTextPos;
    Rect maxPageSize;
    BookPage pages[3];

    // Reads the file through the archive layer; false when it does not load.
    bool Load(const std::wstring& path, RecipeComponentCreator& recipeCreator,
              EquipmentComponentCreator* equipmentCreator, ItemPrice* price);
    // True when the root is "BookPages", "MaxPageSize" is there, every "Page"
    // loads and both creators load (a creator not given loads nothing). What was
    // read before a failure stays.
    bool LoadDocument(const TiXmlDocument& document, RecipeComponentCreator& recipeCreator,
                      EquipmentComponentCreator* equipmentCreator, ItemPrice* price);

    const BookPage& LeftShape() const { return pages[0]; }
    const BookPage& RightShape() const { return pages[1]; }
};

} // namespace Kit
