#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"

#include <string>

namespace Kit {

class GUIDialog;

// Filling the controls of a shop's trade dialogs (the bakery's and the book
// shops' buy, sell and upgrade dialogs). A control the dialog has not is left out.
namespace ShopDialogs {

// The label's text, from a text id (or the text itself).
void SetLabel(GUIDialog& dialog, const std::wstring& name, const std::wstring& textId);
// The image control shows the whole picture and takes its size.
void SetPicture(GUIDialog& dialog, const std::wstring& name, const SharedImageRef& picture);
// The price in the text of "ID_TEXT__PRICE_PLUS_VALUE" (from data: one number at
// most, never a printf format), red when the cash does not reach it; `own` keeps
// the label's own colour from its first use.
void SetPriceLabel(GUIDialog& dialog, const std::wstring& name, int price, bool shortOfCash, Color& own);

} // namespace ShopDialogs
} // namespace Kit
