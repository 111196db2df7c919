#include "Framework/Widgets/WidgetServices.h"
#include "Framework/Fonts/Font.h"
#include "Platform/SystemFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using Kit::WidgetServices::CreateSystemFont;
using Kit::WidgetServices::StockFontFace;

uint64_t FontsOpened() {
    return Platform::SystemFont::OpenedOnThisThread();
}

// A widget's own font is opened once for the process and copied for each widget
// after: every button opened its own as it was first drawn, most of a millisecond
// in a screen's first frame. Once a private font has come or gone the face's name
// may open another font, so that it is opened again. (Point sizes no other test
// asks for, as the fonts are kept for the process.)
TEST(WidgetServices, AWidgetsOwnFontIsOpenedOnceUntilThePrivateFontsChange) {
    std::unique_ptr<Platform::SystemFont> stock =
        Platform::SystemFont::Open("DejaVu Sans", 12, false, false, false);
    ASSERT_TRUE(stock);
    std::ifstream file(stock->GetFilePath(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    const uint64_t before = FontsOpened();
    const std::unique_ptr<Kit::Font> first = CreateSystemFont(StockFontFace, 23, 0, false, false, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(FontsOpened() - before, 1u);
    const std::unique_ptr<Kit::Font> copy = CreateSystemFont(StockFontFace, 23, 0, false, false, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(FontsOpened() - before, 1u);
    EXPECT_EQ(copy->GetHeight(), first->GetHeight());
    EXPECT_EQ(copy->StringWidth(L"Play"), first->StringWidth(L"Play"));
    // Another size or style is another font.
    CreateSystemFont(StockFontFace, 23, 0, true, false, false);
    CreateSystemFont(StockFontFace, 25, 0, false, false, false);
    EXPECT_EQ(FontsOpened() - before, 3u);

    const int handle = Platform::AddPrivateFontMemory(bytes);
    ASSERT_GT(handle, 0);
    CreateSystemFont(StockFontFace, 23, 0, false, false, false);
    EXPECT_EQ(FontsOpened() - before, 4u);
    CreateSystemFont(StockFontFace, 23, 0, false, false, false);
    EXPECT_EQ(FontsOpened() - before, 4u);
    Platform::RemovePrivateFontMemory(handle);
    CreateSystemFont(StockFontFace, 23, 0, false, false, false);
    EXPECT_EQ(FontsOpened() - before, 5u);
}

} // namespace
