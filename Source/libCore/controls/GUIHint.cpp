/*
 * Paints a tooltip box in layers (fill, picture, wrapped text, outline) and reads its settings
 * from XML. The setters just store a value and mark the layout stale; the next Draw calls
 * Relayout, which supplies a missing font and derives the text margins from it. LoadHint fixes the
 * widget's size before it sets the layout rectangle, since the picture is stretched over that
 * rectangle.
 */
#include "libCore/controls/GUIHint.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/TextCacher.h"

#include <tinyxml.h>

namespace Kit {
namespace {

const int HintColors[][4] = {{128, 128, 128, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};

} // namespace

GUIHint::GUIHint(int id) : id(id) {
    SetColorsRgba(HintColors, 3);
    visible = false;
}

// Defined here because the header only forward-declares Font, and unique_ptr needs the complete
// type to delete it.
GUIHint::~GUIHint() = default;

void GUIHint::SetTextById(const std::wstring& textId) {
    text = TextCacher::Instance().GetText(textId);
    dirty = true;
}

void GUIHint::SetLayoutRect(const Rect& rect) {
    layoutRect = rect;
    dirty = true;
}

void GUIHint::SetFont(std::unique_ptr<Font> newFont) {
    font = std::move(newFont);
    dirty = true;
}

// Asks for a redraw on every tick, whether or not anything changed. This is separate from the
// dirty flag, which concerns the text layout alone.
void GUIHint::Update() {
    ActionContext::Update();
    MarkDirty();
}

void GUIHint::Relayout() {
    if (!dirty)
        return;
    if (!font)
        font = WidgetServices::CreateSystemFont(WidgetServices::StockFontFace, 10, 0, false, false, false);
    if (font && !text.empty()) {
        // The ascent serves as the margin on both sides: with an ascent of 12 and a width of 200
        // the text starts at x 12, has its first baseline at 16 and wraps at 176.
        textMargin = font->GetAscent();
        textBaseline = font->GetAscent() + 4;
    }
    dirty = false;
}

void GUIHint::Draw(Graphics* g) {
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    if (backgroundImage) {
        // An empty layout rectangle gives nothing to stretch over, so the picture is drawn at the
        // origin instead.
        if (layoutRect.width != 0 && layoutRect.height != 0)
            g->DrawImageBoxWhole(layoutRect, backgroundImage);
        else
            g->DrawImage(backgroundImage, 0, 0);
    }
    // Has to precede the font test below, because it may create the font.
    Relayout();
    if (font && !text.empty()) {
        g->SetFont(font.get());
        g->SetColor(GetColor(2));
        DrawStringWordWrapped(*g, text, textMargin, textBaseline, width - 2 * textMargin, -1, JustifyLeft);
    }
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void CreateHint(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIHint>(control->id);
}

bool LoadHint(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* hint = control->WidgetAs<GUIHint>();
    if (!hint)
        return false;
    std::unique_ptr<Font> font;
    if (ReadFontElement(element->FirstChildElement("Font"), font))
        hint->SetFont(std::move(font));
    ReadImageElement(element->FirstChildElement("Normal"), hint->backgroundImage, hint->backgroundRect);
    int w = 0;
    int h = 0;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    ReadBoolChild(element, "DrawOutline", hint->drawOutline);
    hint->SetTextById(ReadLabelText(element->FirstChildElement("Text")));
    ReadBoolChild(element, "SymbolBySymbol", hint->symbolBySymbol);
    // An explicit size counts when both sides are given; a Width of 200 without a Height falls
    // back to the background rectangle.
    if (w != 0 && h != 0)
        SizeFromImage(*hint, hint->backgroundImage, Rect(0, 0, w, h));
    else
        SizeFromImage(*hint, hint->backgroundImage, hint->backgroundRect);
    hint->SetLayoutRect(Rect(0, 0, hint->width, hint->height));
    ReadLabelColors(element->FirstChildElement("Colors"), hint);
    LoadActions(element->FirstChildElement("Action"), hint);
    ReadPassiveSettings(element, *hint);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

} // namespace Kit
