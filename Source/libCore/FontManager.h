#pragma once

#include "Framework/Graphics/Color.h"

#include <string>

class TiXmlElement;

namespace Kit {

class Font;
class Image;

// Where the core library finds the application's fonts by resource id
// ("FONT_SYSTEM10"). The application installs one at start-up; until then every id
// is unknown. Fonts returned by GetFont stay owned by the application.
class FontProvider {
public:
    virtual ~FontProvider() = default;
    virtual Font* GetFont(const std::string& id) = 0;
    // A private copy that the caller owns and gives back through DeleteFont.
    virtual Font* DuplicateFont(const Font* font) = 0;
    virtual void DeleteFont(Font* font) = 0;
};

void SetFontProvider(FontProvider* provider);
FontProvider* GetFontProvider();

// The application's font of that resource id (narrowed), or null.
Font* GetFontById(const std::wstring& id);

// When the element has text: the font the caller holds is deleted and replaced by
// a private copy of the font with that id (null when there is none); true.
// Otherwise false and the font is left as it is.
bool GetXmlFontText(const TiXmlElement* element, Font*& font);

// The named-colour and named-image lookups of the rich-text markup. Every colour
// name is reported as known and leaves the colour as it was; there are no named
// images.
class FontManager {
public:
    static FontManager& Instance();
    bool GetColor(const std::wstring& name, Color& color) const;
    Image* GetImage(const std::wstring& name) const;
};

} // namespace Kit
