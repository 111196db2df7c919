#pragma once

#include "Framework/Widgets/ListWidget.h"

#include <memory>
#include <vector>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class Document;
struct Control;

// A text list ("LIST") whose lines are rich text: each line is laid out as an
// unbounded document (fonts, colours and line ends of the markup work, lines do
// not wrap) and drawn from the line's top-left at its baseline, in the line's own
// colour. The band of the line under the mouse (and of the selected line when the
// list shows its selection) is drawn in colour 4.
//
// Colours: 0 background, 1 outline, 4 band.
class GUIList : public ListWidget {
public:
    GUIList(int id, ListListener* listener);
    ~GUIList() override;

    int AddLine(const std::wstring& line, bool sorted) override;
    void RemoveAll() override;
    void Draw(Graphics* g) override;

    // The document of a line, made again whenever the line's text or the list's
    // font changed (by any of the list's operations); null outside the lines.
    Document* LineDocument(int index);

private:
    struct LineEntry {
        std::unique_ptr<Document> document;
        Font* font = nullptr;
    };
    std::unique_ptr<Document> MakeDocument(const std::wstring& line) const;

    std::vector<LineEntry> lineDocuments;
};

// Factory operations of "LIST".
void CreateList(Control* control, ControlContainer* listener);
bool LoadList(const TiXmlElement* element, Control* control);

} // namespace Kit
