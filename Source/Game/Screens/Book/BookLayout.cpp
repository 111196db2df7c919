/*
 * Reads a shop book's layout from XML into plain fields and passes child elements on to the block
 * creators and the price paper. Load opens the document and LoadDocument does the work, in order:
 * button texts, rectangles and positions, page shapes, creators, price. A missing "MaxPageSize" or
 * a page that fails to load ends it before the creators are reached, whereas a failing creator
 * only turns the result false.
 */
#include "Game/Screens/Book/BookLayout.h"

#include "Game/Screens/Book/ComponentCreators.h"
#include "Game/Screens/Book/ItemPrice.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// An absent element leaves the point at its earlier value.
void ReadPoint(const TiXmlElement* root, const char* name, Point& out) {
    if (const TiXmlElement* element = root->FirstChildElement(name))
        GetXmlPoint(element, out.x, out.y);
}

// The result tells only whether the element is there; a null parent counts as absent.
bool ReadRect(const TiXmlElement* parent, const char* name, Rect& out) {
    const TiXmlElement* element = parent ? parent->FirstChildElement(name) : nullptr;
    if (!element)
        return false;
    std::wstring text;
    GetXmlText(element, text);
    ParseRect(text, out);
    return true;
}

} // namespace

bool BookLayout::Load(const std::wstring& path, RecipeComponentCreator& recipeCreator,
                      EquipmentComponentCreator* equipmentCreator, ItemPrice* price) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadDocument(document, recipeCreator, equipmentCreator, price);
}

bool BookLayout::LoadDocument(const TiXmlDocument& document, RecipeComponentCreator& recipeCreator,
                              EquipmentComponentCreator* equipmentCreator, ItemPrice* price) {
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "BookPages")
        return false;

    if (const TiXmlElement* texts = root->FirstChildElement("ModeButtonTexts")) {
        std::wstring id;
        GetXmlStringAttr(texts, "recipeButtonText", id);
        recipeModeText = Texts().GetText(id);
        GetXmlStringAttr(texts, "equipmentButtonText", id);
        equipmentModeText = Texts().GetText(id);
    }
    // Reset first, so loading again from a document without these sizes does not keep the old
    // rectangles.
    leftPageRect = rightPageRect = Rect();
    if (const TiXmlElement* sizes = root->FirstChildElement("PageImageSize")) {
        ReadRect(sizes, "LeftPage", leftPageRect);
        ReadRect(sizes, "RightPage", rightPageRect);
        // Without a rectangle of its own, the description takes the right page's, which must
        // therefore be read before this.
        if (!ReadRect(sizes, "DescriptionTextRect", descriptionTextRect))
            descriptionTextRect = rightPageRect;
    } else {
        descriptionTextRect = Rect();
    }
    ReadPoint(root, "LeftStartPos", leftStartPos);
    ReadPoint(root, "RightStartPos", rightStartPos);
    ReadPoint(root, "DescriptionTextPos", descriptionTextPos);
    if (!ReadRect(root, "MaxPageSize", maxPageSize))
        return false;

    const TiXmlElement* page = root->FirstChildElement("Page");
    // The first three "Page" elements fill the shapes in document order. Further ones are ignored,
    // and with fewer the remaining shapes stay as they were.
    for (BookPage& shape : pages) {
        if (!page)
            break;
        if (!shape.LoadFromXml(page))
            return false;
        shape.BuildMesh();
        page = page->NextSiblingElement("Page");
    }

    bool ok = true;
    if (equipmentCreator)
        ok = equipmentCreator->Load(root->FirstChildElement("EquipmentCreator")) && ok;
    // The call stands to the left of ok, so the recipe creator loads even when the equipment
    // creator has failed.
    ok = recipeCreator.Load(root->FirstChildElement("ComponentCreator")) && ok;
    if (price)
        price->LoadFromXml(root->FirstChildElement("ItemPrice"));
    return ok;
}

} // namespace Kit
