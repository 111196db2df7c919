/*
 * Puts the developer console on screen as a clipped strip widget holding a list, its scroll bar
 * and an entry field. Build creates the three children once; Show builds them if needed, adds the
 * strip to the root manager and focuses the entry field, and Hide undoes the attachment. The
 * children join or leave as the strip itself is added to or removed from a manager. Until Build
 * has run, the text and list methods do nothing, and events from the children go on to the console
 * only once one is set.
 */
#include "libCore/ConsoleWidgets.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Widgets/EditWidget.h"
#include "Framework/Widgets/ListWidget.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/FontManager.h"

namespace Kit {
namespace {

constexpr int WidgetId = Console::kWidgetId;
constexpr int ConsolePriority = 6;
constexpr int ListHeight = 298;
constexpr int ScrollbarWidth = 25;
constexpr int EditHeight = 24;

// List and entry field share one table: background, outline, text, highlighted
// text, selection band, selected text.
const int ConsoleColors[6][4] = {{200, 200, 200, 128}, {0, 0, 0, 255},       {0, 0, 0, 255},
                                 {0, 0, 255, 255},     {128, 128, 128, 255}, {190, 0, 80, 255}};

} // namespace

ConsoleWidgets::ConsoleWidgets(WidgetManager& manager, int consoleWidth, Font* givenFont)
    : root(manager), font(givenFont) {
    Resize(0, 0, consoleWidth, Height);
    clip = true;
    priority = ConsolePriority;
    visible = false;
    if (!font)
        font = GetFontById(L"FONT_SYSTEM10");
    if (!font) {
        // ownFont holds only this fallback; a font passed in or looked up by id stays with its
        // owner. The children keep using the raw pointer, so ownFont must outlive them.
        ownFont = WidgetServices::CreateSystemFont("Arial", 10, 0, false, false, false);
        font = ownFont.get();
    }
}

ConsoleWidgets::~ConsoleWidgets() {
    // A parent that still lists this widget would be left with a dangling pointer.
    if (parent)
        parent->RemoveWidget(this);
    // The unique_ptr members free the children after this body, so they are detached first.
    RemoveAllWidgets(false, false);
}

void ConsoleWidgets::Build() {
    if (edit)
        return;
    list = std::make_unique<ListWidget>(WidgetId, font, this);
    scrollbar = std::make_unique<ScrollbarWidget>(WidgetId, list.get());
    list->scrollbar = scrollbar.get();
    // The 27 pixels are a 1-pixel border on each side plus the 25-pixel scroll bar: a strip 800
    // wide gives a list of 773, with the bar from 774 to 799.
    list->Resize(1, 1, width - 27, ListHeight);
    list->SetColorsRgba(ConsoleColors, 6);
    scrollbar->ResizeScrollbar(list->x + list->width, list->y, ScrollbarWidth, list->height);
    edit = std::make_unique<EditWidget>(WidgetId, this);
    // Starts at 300, one pixel below the list's end at 299, and ends at 324, the full Height.
    edit->Resize(1, ListHeight + 2, width - 2, EditHeight);
    edit->SetFont(font);
    edit->maxChars = MaxInput;
    edit->SetColorsRgba(ConsoleColors, 6);
    // If the strip was attached before Build, AddedToManager found no children to add, so it is
    // run again now.
    if (manager)
        AddedToManager(manager);
}

void ConsoleWidgets::AddedToManager(WidgetManager* newManager) {
    Widget::AddedToManager(newManager);
    // edit is created last in Build, so its presence means all three children exist.
    if (!edit)
        return;
    AddWidget(edit.get());
    AddWidget(list.get());
    AddWidget(scrollbar.get());
}

void ConsoleWidgets::RemovedFromManager(WidgetManager* oldManager) {
    Widget::RemovedFromManager(oldManager);
    if (!edit)
        return;
    RemoveWidget(edit.get());
    RemoveWidget(list.get());
    RemoveWidget(scrollbar.get());
}

void ConsoleWidgets::Show() {
    Build();
    root.AddWidget(this);
    SetVisible(true);
    root.SetFocus(edit.get());
}

void ConsoleWidgets::Hide() {
    root.RemoveWidget(this);
    SetVisible(false);
    hasFocus = false;
    // Focus moves only when nobody holds it, and an unset defaultFocus must not be called, since
    // an empty std::function throws.
    if (!root.focusWidget && defaultFocus)
        root.SetFocus(defaultFocus());
}

bool ConsoleWidgets::IsShown() const {
    return visible;
}

void ConsoleWidgets::AddLine(const std::wstring& line) {
    if (list)
        list->AddLine(line, false);
}

void ConsoleWidgets::RemoveAllLines() {
    if (!list)
        return;
    while (list->GetLineCount() > 0)
        list->RemoveLine(0);
}

void ConsoleWidgets::ScrollToBottom() {
    if (scrollbar)
        scrollbar->GoToBottom();
}

void ConsoleWidgets::SetEditText(const std::wstring& text) {
    if (!edit)
        return;
    edit->SetText(text, false);
    edit->hilitePos = -1; // the cursor at the end, ready to type on
}

bool ConsoleWidgets::GetLine(int index, std::wstring& out) const {
    // A failed lookup leaves out untouched.
    if (!list || index < 0 || index >= list->GetLineCount())
        return false;
    out = list->GetStringAt(index);
    return true;
}

void ConsoleWidgets::SelectLine(int index) {
    if (list)
        list->SetSelect(index);
}

void ConsoleWidgets::OnEditText(int id, const std::wstring& text) {
    if (console)
        console->EditWidgetText(id, text);
}

void ConsoleWidgets::OnListClick(int id, int index, int clickCount) {
    if (console)
        console->ListClicked(id, index, clickCount);
}

// view is declared before console, so it already exists when the console receives its reference;
// the link back can only be set afterwards.
WidgetConsole::WidgetConsole(CommandListener& registry, WidgetManager& manager, int width, Font* font)
    : view(manager, width, font), console(registry, view) {
    view.SetConsole(&console);
}

} // namespace Kit
