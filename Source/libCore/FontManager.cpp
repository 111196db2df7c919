/*
 * Connects the core library to the application's fonts through one global provider pointer, and
 * answers the markup's colour and image names. Lookups go through whatever provider is set at that
 * moment.
 */
#include "libCore/FontManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/XmlHelpers.h"

#include <atomic>

namespace Kit {

namespace {

std::atomic<FontProvider*> theFontProvider{nullptr};

} // namespace

void SetFontProvider(FontProvider* provider) {
    theFontProvider = provider;
}
FontProvider* GetFontProvider() {
    return theFontProvider;
}

Font* GetFontById(const std::wstring& id) {
    // The pointer is read once, so the null test and the call use the same provider even if
    // another thread swaps it.
    FontProvider* provider = theFontProvider;
    return provider ? provider->GetFont(NarrowString(id)) : nullptr;
}

bool GetXmlFontText(const TiXmlElement* element, Font*& font) {
    std::wstring id;
    if (!element || !GetXmlText(element, id) || id.empty())
        return false;
    FontProvider* provider = theFontProvider;
    if (!provider)
        return true; // no fonts at all; a held font could not be freed either
    if (font)
        provider->DeleteFont(font);
    font = nullptr;
    // The caller gets a duplicate because it will delete the font it holds, while the one found
    // still belongs to the application.
    if (Font* found = provider->GetFont(NarrowString(id)))
        font = provider->DuplicateFont(found);
    return true;
}

FontManager& FontManager::Instance() {
    return GameSession::Current().Get<FontManager>([] { return new FontManager(); });
}

bool FontManager::GetColor(const std::wstring& /*name*/, Color& /*color*/) const {
    return true;
}

Image* FontManager::GetImage(const std::wstring& /*name*/) const {
    return nullptr;
}

} // namespace Kit
