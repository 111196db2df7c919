#pragma once
// The start screens look their fonts up while reading, not while drawing: drawing
// holds the display's lock, which the loading thread may wait for while it holds
// the resources'. This font provider counts the look-ups.

#include "Framework/Widgets/StockWidgetSupport.h"
#include "libCore/FontManager.h"

namespace Kit::StartTest {

// Fonts by id, each look-up counted; installed while it lives.
class CountingFonts : public FontProvider {
public:
    CountingFonts() { SetFontProvider(this); }
    ~CountingFonts() override { SetFontProvider(nullptr); }
    Font* GetFont(const std::string&) override {
        ++lookUps;
        return &font;
    }
    Font* DuplicateFont(const Font* f) override { return f ? f->Duplicate().release() : nullptr; }
    void DeleteFont(Font* f) override { delete f; }

    FixedFont font;
    int lookUps = 0;
};

} // namespace Kit::StartTest
