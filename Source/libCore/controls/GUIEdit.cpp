/*
 * Implements a single-line edit field with character filters and its own drawing of background,
 * text, selection, caret and outline. CreateEdit and LoadEdit set it up from XML; typed characters
 * then pass through KeyChar and AllowChar before the framework's key handling sees them. Draw
 * works from the framework's text, scroll and caret positions.
 */
#include "libCore/controls/GUIEdit.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

// The deny list wins over the allow list, and an empty allow list admits whatever is not denied.
// With deny "a" and allow "ab", 'b' passes while 'a' and 'c' are refused.
bool GUIEdit::AllowChar(wchar_t c) const {
    if (denyChars.find(c) != std::wstring::npos)
        return false;
    return allowChars.empty() || allowChars.find(c) != std::wstring::npos;
}

// A refused character is dropped silently; an accepted one goes on with key code 0, as a character
// and not a key.
void GUIEdit::KeyChar(wchar_t ch) {
    if (AllowChar(ch))
        ProcessKey(0, ch);
}

void GUIEdit::Draw(Graphics* g) {
    // A field without a font gets a stock one at its first draw and keeps it.
    if (!font)
        font = WidgetServices::CreateSystemFont(WidgetServices::StockFontFace, 10, 0, false, false, false);
    if (backgroundImage && backgroundRect.width > 0 && backgroundRect.height > 0) {
        g->DrawImageBox(backgroundRect, Rect(0, 0, width, height), backgroundImage);
    } else {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, width, height);
    }
    if (font) {
        const std::wstring& display = GetDisplayString();
        const int size = static_cast<int>(display.size());
        // The scroll position may lie beyond a text that has become shorter; substr would throw
        // for a start past the end.
        const int left = std::clamp(leftPos, 0, size);
        const std::wstring shown = display.substr(static_cast<size_t>(left));
        // Measures from the start of the whole text, so subtracting leftWidth gives an offset
        // within the visible part.
        auto widthTo = [&](int position) {
            return font->StringWidth(display.substr(0, static_cast<size_t>(std::clamp(position, 0, size))));
        };
        const int leftWidth = widthTo(left);
        const int fontHeight = font->GetHeight();
        const int top = (height - fontHeight) / 2;
        const int baseline = top + font->GetAscent();
        {
            // The font and clip are set on a copy, leaving the caller's graphics without them for
            // the outline. The clip keeps 4 pixels free on each side: a width of 100 leaves 92 for
            // text.
            Graphics pass(*g);
            pass.SetFont(font.get());
            pass.ClipRect(4, 0, width - 8, height);
            pass.SetColor(GetColor(2));
            WidgetServices::DrawString(&pass, shown, 4, baseline);
        }
        // The selection, or the caret as a 2-pixel bar that has no width in the
        // caret's off phase.
        int cursorX = widthTo(cursorPos) - leftWidth;
        // Without a selection the strip is the caret: at 30 it runs to 32. In the off phase
        // cursorX also becomes 32, and the width is 0.
        int hiliteX =
            hilitePos != -1 && hilitePos != cursorPos ? widthTo(hilitePos) - leftWidth : cursorX + 2;
        if (!showingCursor)
            cursorX += 2;
        // Kept at 0 or more, because std::clamp needs its upper bound not to be below the lower
        // one in a field narrower than 8.
        const int limit = std::max(0, width - 8);
        cursorX = std::clamp(cursorX, 0, limit);
        hiliteX = std::clamp(hiliteX, 0, limit);
        Graphics pass(*g);
        pass.SetFont(font.get());
        // The same text is drawn again, clipped to the strip, so that it changes colour exactly at
        // the selection's edges. Minimum and absolute difference let the selection run either way:
        // cursor 50 and mark 20 give a strip 30 wide from x 24.
        pass.ClipRect(4 + std::min(cursorX, hiliteX), top, std::abs(hiliteX - cursorX), fontHeight);
        if (hasFocus || drawSelOverride) {
            pass.SetColor(GetColor(3));
            pass.FillRect(4 + std::min(cursorX, hiliteX), top, std::abs(hiliteX - cursorX), fontHeight);
            pass.SetColor(GetColor(4));
        } else {
            // Without focus or the override the strip is redrawn in the normal text colour, so
            // neither selection nor caret shows.
            pass.SetColor(GetColor(2));
        }
        WidgetServices::DrawString(&pass, shown, 4, baseline);
    }
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void CreateEdit(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIEdit>(control->id, listener);
}

bool LoadEdit(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* edit = control->WidgetAs<GUIEdit>();
    if (!edit)
        return false;
    // "AllowChar" fills the control's own list; the filter used by AllowChar() comes from
    // "AllowChars" further down.
    GetXmlDisplayText(element->FirstChildElement("AllowChar"), control->allowedChars);
    ReadFontElement(element->FirstChildElement("Font"), edit->font);
    ReadIntChild(element, "MaxChars", edit->maxChars);
    // Starting from the current size lets an element give just one of the two measures.
    int w = edit->width;
    int h = edit->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    edit->Resize(edit->x, edit->y, w, h);
    if (const TiXmlElement* deny = element->FirstChildElement("DenyChars"))
        GetXmlDisplayText(deny, edit->denyChars);
    if (const TiXmlElement* allow = element->FirstChildElement("AllowChars"))
        GetXmlDisplayText(allow, edit->allowChars);
    ReadEditColors(element->FirstChildElement("Colors"), edit);
    ReadImageElement(element->FirstChildElement("Bkg"), edit->backgroundImage, edit->backgroundRect);
    ReadBoolChild(element, "DrawOutline", edit->drawOutline);
    ReadInteractiveSettings(element, *edit);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

} // namespace Kit
