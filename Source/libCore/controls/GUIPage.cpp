/*
 * Shows one control container at a time through a private widget manager nested in the control.
 * The `pages` vector owns the containers, while the manager gets plain pointers, so a page has to
 * leave the manager before it is destroyed. SetActivePage swaps pages there only while the control
 * itself is in a manager; otherwise it just records the index, and AddedToManager puts the page in
 * later. Updates, drawing and input are passed on to the inner manager, whose dirty flag Update
 * turns into a redraw of the control.
 */
#include "libCore/controls/GUIPage.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

namespace Kit {

GUIPage::GUIPage(int id)
    : gui::GUIBase(id), pageManager(std::make_unique<WidgetManager>(WidgetServices::HostOf(*this))) {
    static const int DefaultColors[2][3] = {{128, 128, 128}, {255, 255, 255}};
    SetColorsRgb(DefaultColors, 2);
}

// The order matters: the manager lets go of the pages first, then the pages are destroyed while it
// still exists, and the manager goes last.
GUIPage::~GUIPage() {
    pageManager->RemoveAllWidgets(false, false);
    pages.clear();
    pageManager.reset();
}

// Only stores the page: it is neither resized nor put into the page manager here.
void GUIPage::AddPage(std::unique_ptr<ControlContainer> page) {
    if (!page)
        return;
    page->clip = false;
    pages.push_back(std::move(page));
}

void GUIPage::SetActivePage(int index) {
    if (!HasPage(index) || index == activePage)
        return;
    // `manager` is the one the control is in, not the inner one. If it is null, the old page was
    // never put into the inner manager by this control or has already been taken out, so only the
    // index changes.
    if (manager && HasPage(activePage))
        pageManager->RemoveWidget(pages[static_cast<size_t>(activePage)].get());
    activePage = index;
    if (manager)
        pageManager->AddWidget(pages[static_cast<size_t>(activePage)].get());
    MarkDirty();
}

// Index 0 becomes the active one again even though no page has it; HasPage guards the uses of
// `activePage` until pages are added.
void GUIPage::ClearPages() {
    pageManager->RemoveAllWidgets(false, false);
    pages.clear();
    activePage = 0;
}

ControlContainer* GUIPage::GetPage(int index) const {
    return HasPage(index) ? pages[static_cast<size_t>(index)].get() : nullptr;
}

void GUIPage::Update() {
    gui::GUIBase::Update();
    pageManager->UpdateFrame();
    // The inner manager's redraw request has to be passed on, since the control is drawn by the
    // outer one. The flag is cleared first so that one change does not mark the control on every
    // later tick.
    if (pageManager->dirty) {
        pageManager->dirty = false;
        MarkDirty();
    }
}

void GUIPage::Draw(Graphics* g) {
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    pageManager->DrawWidgetsTo(g);
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void GUIPage::Resize(int newX, int newY, int newWidth, int newHeight) {
    gui::GUIBase::Resize(newX, newY, newWidth, newHeight);
    pageManager->width = newWidth;
    pageManager->height = newHeight;
    for (const auto& page : pages)
        page->Resize(0, 0, newWidth, newHeight);
}

void GUIPage::AddedToManager(WidgetManager* newManager) {
    gui::GUIBase::AddedToManager(newManager);
    if (HasPage(activePage))
        pageManager->AddWidget(pages[static_cast<size_t>(activePage)].get());
}

void GUIPage::RemovedFromManager(WidgetManager* oldManager) {
    gui::GUIBase::RemovedFromManager(oldManager);
    if (HasPage(activePage))
        pageManager->RemoveWidget(pages[static_cast<size_t>(activePage)].get());
}

void GUIPage::MouseMove(int mx, int my) {
    pageManager->MouseMove(mx, my);
}

void GUIPage::MouseDrag(int mx, int my) {
    pageManager->MouseDrag(mx, my);
}

void GUIPage::MouseDownDispatch(int mx, int my, int clickCode) {
    // The base class's dispatch may run a handler that destroys this control. The watch tells,
    // without touching a member, whether `pageManager` may still be used.
    DestructionWatch watch(this);
    gui::GUIBase::MouseDownDispatch(mx, my, clickCode);
    if (!watch.Destroyed())
        pageManager->MouseDown(mx, my, clickCode);
}

void GUIPage::MouseUpDispatch(int mx, int my, int clickCode) {
    DestructionWatch watch(this);
    gui::GUIBase::MouseUpDispatch(mx, my, clickCode);
    if (!watch.Destroyed())
        pageManager->MouseUp(mx, my, clickCode);
}

void GUIPage::MouseLeave() {
    // A position outside the control takes the mouse off the page's widgets; the cursor is reset
    // afterwards, so a change they make to it meanwhile does not last.
    pageManager->UpdateMousePosition(-1, -1);
    WidgetServices::SetCursor(*this, 0);
}

void GUIPage::KeyChar(wchar_t ch) {
    pageManager->KeyChar(ch);
}

void GUIPage::KeyDown(int keyCode) {
    gui::GUIBase::KeyDown(keyCode);
    pageManager->KeyDown(keyCode);
}

void GUIPage::KeyUp(int keyCode) {
    pageManager->KeyUp(keyCode);
}

// --- Reading ---------------------------------------------------------------------------------

void CreatePage(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIPage>(control->id);
}

bool LoadPage(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* page = control->WidgetAs<GUIPage>();
    if (!page)
        return false;
    ReadCoordinateChild(element, "Width", page->width);
    ReadCoordinateChild(element, "Height", page->height);
    ReadBoolChild(element, "DrawOutline", page->drawOutline);
    for (const TiXmlElement* pageElement = FindXmlElementByPath(element, L"Pages/Page"); pageElement;
         pageElement = pageElement->NextSiblingElement()) {
        auto container = std::make_unique<ControlContainer>(ExtendedWidget::KindLayer);
        container->LoadControls(pageElement);
        std::wstring name;
        GetXmlStringAttr(pageElement, "name", name);
        container->SetName(name);
        page->AddPage(std::move(container));
    }
    int active = 0;
    ReadIntChild(element, "ActivePage", active);
    // Has to follow the loading of the pages, because an index without a page is ignored: with 3
    // pages, 2 selects the last, and 5 leaves the active page as it was.
    page->SetActivePage(active);
    ReadPageColors(element->FirstChildElement("Colors"), page);
    ReadInteractiveSettings(element, *page);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

} // namespace Kit
