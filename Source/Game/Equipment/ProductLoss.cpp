#include "Game/Equipment/ProductLoss.h"

#include "Game/Equipment/Offsets.h"
#include "libCore/CommandListener.h"

#include <cwchar>

namespace Kit {

std::wstring MakeLossCommand(const Product& product) {
    // The centre of the current picture: position plus half the cel, each half
    // truncated, held within the int range.
    const int x = AddOffset(product.GetX(), product.GetWidth() / 2);
    const int y = AddOffset(product.GetY(), product.GetHeight() / 2);
    return MakeLossCommand(product.GetPrice(), x, y);
}

std::wstring MakeLossCommand(float price, int x, int y) {
    // A price from data may be huge; "%f" of the largest float needs 47 characters.
    wchar_t text[128];
    std::swprintf(text, sizeof text / sizeof text[0], L"mirel_command( -%f,loose_money,%d,%d )",
                  static_cast<double>(price), x, y);
    return text;
}

void PostProductLoss(const Product& product) {
    CommandListener::Instance().PostCommand(MakeLossCommand(product));
}

} // namespace Kit
