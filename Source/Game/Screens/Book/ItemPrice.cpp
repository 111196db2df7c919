/*
 * Loads a price paper's look from XML, resolves its image and fonts, and draws it with an opacity
 * taken from a fade timer. LoadFromXml must come before LoadResources, which looks up the ids it
 * read, and Draw shows nothing until both fonts are resolved. Show and Hide run the same timer up
 * or down, and only the end of a fade out hands the paper back to the owner. Copies carry the
 * resolved pointers, so a loaded prototype can be copied without loading again.
 */
#include "Game/Screens/Book/ItemPrice.h"

#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Book/BookXml.h"
#include "libCore/CounterFormat.h"
#include "libCore/FontManager.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Kit {

namespace {
constexpr float kDefaultAppearTime = 0.5f;
}

ItemPrice::ItemPrice(ItemPriceOwner& owner) : owner(&owner) {
    BindFade();
}

ItemPrice::ItemPrice(const ItemPrice& other) : owner(other.owner) {
    Assign(other);
}

// The callback captures this, which is why both ways of construction must end up here.
void ItemPrice::BindFade() {
    fadeTimer.SetOnFinish([this] { OnFadeFinished(); });
}

// Copies member by member, so a new field must be added here too, or a copy silently keeps its own
// value.
void ItemPrice::Assign(const ItemPrice& other) {
    if (&other == this)
        return;
    owner = other.owner;
    position = other.position;
    templateId = other.templateId;
    price = other.price;
    textOffset = other.textOffset;
    std::copy(std::begin(other.colors), std::end(other.colors), std::begin(colors));
    state = other.state;
    fontId = other.fontId;
    boughtFontId = other.boughtFontId;
    paperImage = other.paperImage;
    paperImageId = other.paperImageId;
    fadeTimer = other.fadeTimer;
    BindFade(); // the copied callback still addressed the other paper
    paperOffset = other.paperOffset;
    boughtText = other.boughtText;
    font = other.font;
    boughtFont = other.boughtFont;
}

bool ItemPrice::LoadFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    // Looked up before the first write, which is what keeps a failed load from leaving the paper
    // half changed.
    const TiXmlElement* recipeTemplate = element->FirstChildElement("RecipeTemplate");
    const TiXmlElement* colorsElement = element->FirstChildElement("Colors");
    const TiXmlElement* text = element->FirstChildElement("TextAttributes");
    const TiXmlElement* paper = element->FirstChildElement("Paper");
    if (!recipeTemplate || !colorsElement || !text || !paper)
        return false;

    GetXmlPoint(element, position.x, position.y);
    GetXmlText(recipeTemplate, templateId);
    GetXmlPoint(text, textOffset.x, textOffset.y);
    GetXmlStringAttr(text, "font", fontId);
    GetXmlStringAttr(text, "boughtText", boughtText);
    GetXmlStringAttr(text, "boughtTextFont", boughtFontId);
    const Color black(0, 0, 0, 255);
    const char* const names[3] = {"AllowedColor", "DenitedColor", "BoughtColor"};
    for (int i = 0; i < 3; ++i)
        ReadBookColor(colorsElement->FirstChildElement(names[i]), colors[i], black);
    GetXmlStringAttr(paper, "imageID", paperImageId);
    GetXmlPoint(paper, paperOffset.x, paperOffset.y);
    float appearTime = kDefaultAppearTime;
    GetXmlFloatAttr(paper, "appearTime", appearTime);
    if (!std::isfinite(appearTime)) // a fade that would never end
        appearTime = kDefaultAppearTime;
    fadeTimer.SetDuration(appearTime);
    return true;
}

int ItemPrice::SetState(int s) {
    // Unset (3) is clamped as well and becomes Bought; a negative value becomes Affordable.
    state = std::clamp(s, 0, 2);
    return state;
}

void ItemPrice::LoadResources() {
    paperImage = paperImageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(paperImageId));
    font = GetFontById(fontId);
    boughtFont = GetFontById(boughtFontId);
}

void ItemPrice::Show() {
    fadeTimer.Start();
}

void ItemPrice::Hide() {
    fadeTimer.StartCountDown();
}

void ItemPrice::OnFadeFinished() {
    // A finished fade in leaves the paper standing. The call comes last because the owner drops
    // the paper in it, so no member should be used afterwards.
    if (fadeTimer.GetDirection() == ActionTimer::Down && owner)
        owner->RetireItemPrice(this);
}

int ItemPrice::GetAlpha() const {
    // A fade of no time (an "appearTime" of 0) has nothing to divide by: the
    // paper stands at full strength until it is retired.
    const float duration = fadeTimer.GetDuration();
    // Written as a negated comparison so that a NaN duration also ends here.
    if (!(duration > 0.0f))
        return 255;
    // With a duration of 0.5 and a time of 0.25 the share is 0.5, and 127.5 is truncated to 127.
    const float share = std::clamp(fadeTimer.GetTime() / duration, 0.0f, 1.0f);
    return static_cast<int>(255.0f * share);
}

std::wstring ItemPrice::GetPriceText() const {
    return FormatAmount(Texts().GetText(templateId), price);
}

void ItemPrice::Draw(Graphics* g) {
    if (!g || !font || !boughtFont)
        return;
    const Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    // Images take the current colour only while colouring is on; without it the paper would not
    // fade.
    g->SetColorizeImages(true);
    const int alpha = GetAlpha();
    if (paperImage) {
        g->SetColor(Color(255, 255, 255, alpha));
        g->DrawImage(paperImage.get(), position.x + paperOffset.x, position.y + paperOffset.y);
    }
    // A paper shown before its first SetState draws as affordable.
    Color textColor = colors[state >= 0 && state <= 2 ? state : 0];
    // The fade replaces whatever alpha the colour was loaded with, so text and paper fade
    // together.
    textColor.alpha = alpha;
    g->SetColor(textColor);
    if (state == Bought) {
        g->SetFont(boughtFont);
        DrawString(*g, boughtText, position.x + textOffset.x, position.y + textOffset.y);
    } else {
        g->SetFont(font);
        DrawString(*g, GetPriceText(), position.x + textOffset.x, position.y + textOffset.y);
    }
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

} // namespace Kit
