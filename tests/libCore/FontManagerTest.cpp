/*
 * Checks font lookup by id, reading a font from an XML element, and the lookups used for rich
 * text. SetUp installs a fake provider for the whole program and TearDown removes it, so a later
 * test never reaches a destroyed fake. The fake records deletions, which lets the tests follow who
 * holds a copy.
 */
#include "libCore/FontManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>

using namespace Kit;

namespace {

// Hands out addresses of its own slots as fonts; only their identity matters here.
struct FakeFonts : FontProvider {
    int slots[4] = {};
    std::map<std::string, Font*> byId{{"FONT_SYSTEM10", Slot(0)}};
    std::vector<Font*> deleted;
    int copies = 0;

    Font* Slot(int i) { return reinterpret_cast<Font*>(&slots[i]); }
    Font* GetFont(const std::string& id) override {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    // Copies cycle through slots 1 to 3, never slot 0, so a copy can't be mistaken for the
    // original font.
    Font* DuplicateFont(const Font*) override { return Slot(1 + copies++ % 3); }
    void DeleteFont(Font* font) override { deleted.push_back(font); }
};

struct FontManagerTest : testing::Test {
    FakeFonts fonts;
    void SetUp() override { SetFontProvider(&fonts); }
    void TearDown() override { SetFontProvider(nullptr); }
};

// Returns the root by value because the document frees its nodes on return; the text must hold a
// root element.
TiXmlElement Parse(const char* xml) {
    TiXmlDocument doc;
    doc.Parse(xml);
    return *doc.RootElement();
}

} // namespace

TEST_F(FontManagerTest, LookupsAndPrivateCopiesFromXml) {
    EXPECT_EQ(GetFontById(L"FONT_SYSTEM10"), fonts.Slot(0));
    EXPECT_EQ(GetFontById(L"FONT_NONE"), nullptr);

    Font* held = nullptr;
    TiXmlElement known = Parse("<Font>FONT_SYSTEM10</Font>");
    EXPECT_TRUE(GetXmlFontText(&known, held));
    EXPECT_EQ(held, fonts.Slot(1));
    EXPECT_TRUE(fonts.deleted.empty());

    TiXmlElement unknown = Parse("<Font>FONT_NONE</Font>");
    // An unknown id still counts as read: the old copy is deleted and the pointer becomes null.
    EXPECT_TRUE(GetXmlFontText(&unknown, held));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(fonts.deleted, std::vector<Font*>{fonts.Slot(1)});

    held = fonts.Slot(2);
    TiXmlElement empty = Parse("<Font/>");
    EXPECT_FALSE(GetXmlFontText(&empty, held));
    EXPECT_FALSE(GetXmlFontText(nullptr, held));
    EXPECT_EQ(held, fonts.Slot(2));
}

TEST_F(FontManagerTest, RichTextLookupsKnowEveryColourAndNoImage) {
    Color color(1, 2, 3, 4);
    EXPECT_TRUE(FontManager::Instance().GetColor(L"anything", color));
    EXPECT_EQ(color, Color(1, 2, 3, 4));
    EXPECT_EQ(FontManager::Instance().GetImage(L"IMAGE_X"), nullptr);
    SetFontProvider(nullptr);
    EXPECT_EQ(GetFontById(L"FONT_SYSTEM10"), nullptr);
}
