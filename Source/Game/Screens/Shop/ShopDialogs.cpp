/*
 * Looks controls up by name in a dialog and writes texts, pictures and prices into them, so one
 * caller can fill dialogs that hold different controls.
 */
#include "Game/Screens/Shop/ShopDialogs.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Screens/Shop/ShopRules.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/GUIDialog.h"

namespace Kit::ShopDialogs {

namespace {
const Color kShortOfCash{255, 0, 0, 255};
}

void SetLabel(GUIDialog& dialog, const std::wstring& name, const std::wstring& textId) {
    if (GUILabel* label = dialog.GetLabel(name))
        label->SetTextById(textId);
}

void SetPicture(GUIDialog& dialog, const std::wstring& name, const SharedImageRef& picture) {
    GUIImage* image = dialog.GetImage(name);
    if (!image || !picture)
        return;
    // Only the bare pointer goes in, so the picture has to be kept alive elsewhere as long as the
    // control shows it.
    image->normalImage = picture.get();
    image->normalRect = Rect(0, 0, picture->GetWidth(), picture->GetHeight());
    image->Resize(image->x, image->y, picture->GetWidth(), picture->GetHeight());
}

void SetPriceLabel(GUIDialog& dialog, const std::wstring& name, int price, bool shortOfCash, Color& own) {
    GUILabel* label = dialog.GetLabel(name);
    if (!label)
        return;
    // All zeroes mean no colour is kept yet. It is read before the first red goes in, or red would
    // be kept as the label's own.
    if (own == Color(0, 0, 0, 0))
        own = label->GetColor(2);
    label->SetTextById(ShopRules::PriceText(Texts().GetText(L"ID_TEXT__PRICE_PLUS_VALUE"), price));
    label->SetColor(2, shortOfCash ? kShortOfCash : own);
}

} // namespace Kit::ShopDialogs
