#pragma once

#include "libCore/controls/GUIBase.h"

#include <memory>
#include <vector>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class WidgetManager;
struct Control;

// A page control ("PAGE"): shows one of several control containers inside its own
// rectangle. The pages live in a widget manager of the control's own, which gets
// the control's updates, drawing and input (in the control's coordinates); only
// the active page is in it, and only while the control is in a widget manager.
//
// Colours: 0 the background, 1 the outline.
class GUIPage : public gui::GUIBase {
public:
    explicit GUIPage(int id);
    ~GUIPage() override;

    // Appends a page (null is ignored); the page no longer clips its drawing.
    void AddPage(std::unique_ptr<ControlContainer> page);
    // Nothing for an index outside the pages or the active one.
    void SetActivePage(int index);
    void ClearPages();

    int GetActivePage() const { return activePage; }
    int GetPageCount() const { return static_cast<int>(pages.size()); }
    ControlContainer* GetPage(int index) const;
    WidgetManager& GetPageManager() const { return *pageManager; }

    void Update() override;
    void Draw(Graphics* g) override;
    // Every page takes the control's size, at 0, 0.
    void Resize(int x, int y, int width, int height) override;
    using Widget::Resize;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDownDispatch(int x, int y, int clickCode) override;
    void MouseUpDispatch(int x, int y, int clickCode) override;
    void MouseLeave() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(int keyCode) override;
    void KeyUp(int keyCode) override;

    bool drawOutline = false;

private:
    bool HasPage(int index) const { return index >= 0 && index < static_cast<int>(pages.size()); }

    std::vector<std::unique_ptr<ControlContainer>> pages;
    int activePage = 0;
    std::unique_ptr<WidgetManager> pageManager;
};

// Factory operations of "PAGE". Its pages are the first element on the path
// "Pages/Page" and every following sibling, whatever their tag.
void CreatePage(Control* control, ControlContainer* listener);
bool LoadPage(const TiXmlElement* element, Control* control);

} // namespace Kit
