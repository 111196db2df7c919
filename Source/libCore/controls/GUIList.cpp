/*
 * Draws a scrolling list of rich text lines and keeps one laid-out document per line as a cache
 * beside the base class's `lines`. AddLine and RemoveAll keep that cache in step, but LineDocument
 * is what makes it correct: it compares an entry with the current text and font and rebuilds it on
 * a mismatch. Draw goes through LineDocument for the lines in view, so a stale entry costs nothing
 * until its line is shown. LoadList sets the font and size before it hands page size and line
 * count to the scrollbar.
 */
#include "libCore/controls/GUIList.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "libCore/FontManager.h"
#include "libCore/RichText.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUIScrollbar.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

GUIList::GUIList(int id, ListListener* listener) : ListWidget(id, nullptr, listener) {}

GUIList::~GUIList() = default;

std::unique_ptr<Document> GUIList::MakeDocument(const std::wstring& line) const {
    auto document = std::make_unique<Document>(line);
    document->SetFont(font);
    document->SetRect(Rect(0, 0, -1, -1));
    return document;
}

int GUIList::AddLine(const std::wstring& line, bool sorted) {
    const int index = ListWidget::AddLine(line, sorted);
    if (index == -1)
        return -1;
    // The cache can be shorter than the list, since LineDocument grows it on demand. With 3
    // entries and a new line at index 7, the entry goes in at 3, and LineDocument later rebuilds
    // whatever no longer matches its line.
    const size_t at = std::min(static_cast<size_t>(index), lineDocuments.size());
    lineDocuments.insert(lineDocuments.begin() + static_cast<std::ptrdiff_t>(at),
                         LineEntry{MakeDocument(line), font});
    return index;
}

void GUIList::RemoveAll() {
    lineDocuments.clear();
    ListWidget::RemoveAll();
}

Document* GUIList::LineDocument(int index) {
    if (index < 0 || index >= GetLineCount())
        return nullptr;
    const auto at = static_cast<size_t>(index);
    // Growing leaves entries without a document; the test below treats those as stale, so they are
    // made when first asked for.
    if (lineDocuments.size() <= at)
        lineDocuments.resize(at + 1);
    LineEntry& entry = lineDocuments[at];
    const std::wstring& line = lines[at];
    if (!entry.document || entry.font != font || entry.document->GetText() != line)
        entry = {MakeDocument(line), font};
    return entry.document.get();
}

void GUIList::Draw(Graphics* g) {
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    Graphics text(*g);
    text.ClipRect(4, 4, width - 8, height - 8);
    text.SetFont(font);
    // The band has its own clip: it may reach the left and right edges, while the text stays 4
    // pixels inside on all sides.
    Graphics band(*g);
    band.ClipRect(0, 4, width, height - 8);

    const int count = GetLineCount();
    const int first = std::max(0, static_cast<int>(position));
    // One line more than a page, because a fractional position shows parts of two lines at the
    // ends.
    const int last = std::min(first + static_cast<int>(pageSize) + 1, count - 1);
    const int fontHeight = font ? font->GetHeight() : 0;
    const int lineHeight = itemHeight != -1 ? itemHeight : fontHeight;
    // Centres the text in a fixed item height: 20 with a font height of 14 moves it down 3 pixels.
    const int textOffset = itemHeight != -1 ? (itemHeight - fontHeight) / 2 : 0;
    const int ascent = font ? font->GetAscent() : 0;
    for (int i = first; i <= last; ++i) {
        const int y = static_cast<int>((i - position) * lineHeight) + 4;
        if (i == hiliteIdx || (i == selectIdx && drawSelectWhenHilited)) {
            band.SetColor(GetColor(4));
            band.FillRect(0, y, width, lineHeight);
        }
        const auto at = static_cast<size_t>(i);
        text.SetColor(at < lineColors.size() ? lineColors[at] : GetColor(2));
        if (Document* document = LineDocument(i))
            document->Draw(&text, Point(4, y + ascent + textOffset));
    }
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void CreateList(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIList>(control->id, listener);
}

bool LoadList(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* list = control->WidgetAs<GUIList>();
    if (!list)
        return false;
    if (const TiXmlElement* fontElement = element->FirstChildElement("Font")) {
        std::wstring id;
        GetXmlText(fontElement, id);
        list->font = GetFontById(id);
    }
    int w = list->width;
    int h = list->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    list->Resize(list->x, list->y, w, h);
    ReadBoolChild(element, "DrawOutline", list->drawOutline);
    ReadListColors(element->FirstChildElement("Colors"), list);
    ReadInteractiveSettings(element, *list);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    if (GUIScrollbar* bar = MakeListScrollbar(element, *control, list)) {
        list->scrollbar = bar;
        bar->SetPageSize(list->pageSize);
        bar->SetMaxValue(static_cast<double>(list->GetLineCount()));
    }
    return true;
}

} // namespace Kit
