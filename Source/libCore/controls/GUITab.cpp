/*
 * Runs a strip of tab buttons with a line and a pointer marking the current one, and a plain group
 * box that just holds controls. Loading creates the buttons, sizes the strip and selects a
 * starting tab; later a button's release reaches OnButtonRelease, which hands its id to SelectTab.
 * SelectTab has ArrangeStrip compute the rectangles, and Draw paints from those stored results.
 */
#include "libCore/controls/GUITab.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

namespace Kit {

Widget* GUITab::SelectTab(int tabControlId) {
    Control* tab = FindControlById(tabControlId);
    if (!tab || !tab->widget)
        return nullptr;
    // The pointer row takes the bottom pointerRect.height pixels, so the strip must have its final
    // size before a tab is selected.
    ArrangeStrip(Rect(tab->offset.x, height - pointerRect.height, tab->widget->width, pointerRect.height));
    // Enabling them all first makes the previous tab selectable again.
    for (const auto& control : GetControls())
        if (control->widget)
            control->widget->SetDisabled(false);
    tab->widget->SetDisabled(true);
    currentTab = tabControlId;
    MarkDirty();
    return tab->widget.get();
}

void GUITab::ArrangeStrip(const Rect& tab) {
    if (!lineImage && !pointerImage)
        return;
    pointerDest = tab;
    // A narrower pointer is centred under the tab; a wider one is squeezed to the tab's width. For
    // a tab at x 100, 80 wide, and a pointer of 20 in a strip of 400, the pointer starts at 130,
    // the left line is 128 long and the right one starts at 152 and is 248 long.
    if (pointerRect.width < tab.width) {
        pointerDest.x = tab.x + (tab.width - pointerRect.width) / 2;
        pointerDest.width = pointerRect.width;
    }
    leftLine = Rect(0, pointerDest.y, pointerDest.x - 2, lineRect.height);
    const int rightX = pointerDest.x + pointerDest.width + 2;
    rightLine = Rect(rightX, pointerDest.y, width - rightX, lineRect.height);
}

void GUITab::SelectInitialTab() {
    const Controls& controls = GetControls();
    if (controls.empty())
        return;
    const Control* chosen = GetControl(L"Default");
    SelectTab((chosen ? chosen : controls.front().get())->id);
}

void GUITab::Draw(Graphics* g) {
    if (lineImage) {
        g->DrawImageBox(lineRect, leftLine, lineImage);
        g->DrawImageBox(lineRect, rightLine, lineImage);
    }
    if (pointerImage)
        g->DrawImageStretchSrc(pointerImage, pointerDest, pointerRect);
}

void GUITab::OnButtonRelease(int buttonId) {
    // The button's events may destroy this strip; the watch lives on the stack and tells whether
    // members may still be touched.
    DestructionWatch watch(this);
    ControlContainer::OnButtonRelease(buttonId);
    if (!watch.Destroyed())
        SelectTab(buttonId);
}

void CreateGroupBox(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIGroupBox>(control->id);
}

bool LoadGroupBox(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* box = control->WidgetAs<GUIGroupBox>();
    if (!box)
        return false;
    int w = box->width;
    int h = box->height;
    // With a Width of 300, no Height and controls that size the box to 200 x 150, the result is
    // 300 x 150.
    const bool hasWidth = ReadCoordinateChild(element, "Width", w);
    const bool hasHeight = ReadCoordinateChild(element, "Height", h);
    if (const TiXmlElement* controls = element->FirstChildElement("Controls")) {
        box->LoadControls(controls);
        // Loading sizes the box to the controls' element; the box's own size wins.
        if (!hasWidth)
            w = box->width;
        if (!hasHeight)
            h = box->height;
    }
    box->Resize(box->x, box->y, w, h);
    ReadInteractiveSettings(element, *box);
    return true;
}

void CreateTab(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUITab>(control->id);
}

bool LoadTab(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* tab = control->WidgetAs<GUITab>();
    if (!tab)
        return false;
    ReadImageElement(element->FirstChildElement("Line"), tab->lineImage, tab->lineRect);
    ReadImageElement(element->FirstChildElement("Pointer"), tab->pointerImage, tab->pointerRect);
    if (const TiXmlElement* tabs = element->FirstChildElement("Tabs"))
        tab->LoadControls(tabs);
    int w = tab->width;
    int h = tab->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    tab->Resize(tab->x, tab->y, w, h);
    ReadInteractiveSettings(element, *tab);
    tab->SelectInitialTab();
    return true;
}

} // namespace Kit
