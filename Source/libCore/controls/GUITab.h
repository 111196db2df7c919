#pragma once

#include "libCore/controls/ControlContainer.h"

class TiXmlElement;

namespace Kit {

class Image;

// A group box ("GROUPBOX"): a container of the controls of its "Controls" child,
// placed with it. It has no look of its own.
class GUIGroupBox : public ControlContainer {
public:
    explicit GUIGroupBox(int controlId) : ControlContainer(KindGroup), controlId(controlId) {}
    int GetControlId() const { return controlId; }

private:
    const int controlId;
};

// A tab strip ("TAB"): its controls (from "Tabs") are the tab buttons. The
// current tab's button is disabled, so it cannot be chosen again; a line runs
// along the bottom of the strip on both sides of a pointer under the current tab.
// It starts on the tab named "Default", else on the first.
class GUITab : public ControlContainer {
public:
    explicit GUITab(int controlId) : ControlContainer(KindGroup), controlId(controlId) {}

    // The tab of that control id becomes current; its widget, or null when no
    // control has the id (nothing changes then).
    Widget* SelectTab(int tabControlId);
    void SelectInitialTab();
    int GetControlId() const { return controlId; }
    int GetCurrentTab() const { return currentTab; }
    const Rect& GetPointerRect() const { return pointerDest; }
    const Rect& GetLeftLine() const { return leftLine; }
    const Rect& GetRightLine() const { return rightLine; }

    void Draw(Graphics* g) override;
    // A tab button's release runs its events, then shows its tab.
    void OnButtonRelease(int buttonId) override;

    Image* lineImage = nullptr; // not owned
    Rect lineRect;
    Image* pointerImage = nullptr;
    Rect pointerRect;

private:
    void ArrangeStrip(const Rect& tab);

    const int controlId;
    int currentTab = -1;
    Rect leftLine;
    Rect rightLine;
    Rect pointerDest;
};

// Factory operations of "GROUPBOX" and "TAB".
void CreateGroupBox(Control* control, ControlContainer* listener);
bool LoadGroupBox(const TiXmlElement* element, Control* control);
void CreateTab(Control* control, ControlContainer* listener);
bool LoadTab(const TiXmlElement* element, Control* control);

} // namespace Kit
