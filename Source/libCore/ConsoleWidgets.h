#pragma once
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"
#include "libCore/Console.h"

#include <functional>
#include <memory>

namespace Kit {

class CommandListener;
class EditWidget;
class Font;
class ListWidget;
class ScrollbarWidget;
class WidgetManager;

// The developer console's view on the stock widgets: a strip across the top of the
// screen, 324 pixels high, with a list of lines, its scroll bar and a one-line
// entry field. The console (its commands and input handling) is given with
// SetConsole; the view passes Enter and clicks on lines to it.
class ConsoleWidgets : public Widget, public ConsoleView, public EditListener, public ListListener {
public:
    static constexpr int Height = 324;
    static constexpr int MaxInput = 128;

    // font: the console's font, not owned; null takes the application's
    // "FONT_SYSTEM10" or, without it, a system font of 10 points.
    ConsoleWidgets(WidgetManager& manager, int width, Font* font);
    ~ConsoleWidgets() override;

    void SetConsole(Console* newConsole) { console = newConsole; }
    // Who takes the keyboard focus when the hidden console leaves nobody focused
    // (the game's active screen).
    std::function<Widget*()> defaultFocus;

    // ConsoleView
    void Build() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    void AddLine(const std::wstring& line) override;
    void RemoveAllLines() override;
    void ScrollToBottom() override;
    void SetEditText(const std::wstring& text) override;
    bool GetLine(int index, std::wstring& out) const override;
    void SelectLine(int index) override;

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override {}

    void OnEditText(int id, const std::wstring& text) override;
    void OnListClick(int id, int index, int clickCount) override;

    EditWidget* GetEdit() const { return edit.get(); }
    ListWidget* GetList() const { return list.get(); }
    ScrollbarWidget* GetScrollbar() const { return scrollbar.get(); }

private:
    WidgetManager& root;
    Font* font;
    std::unique_ptr<Font> ownFont;
    Console* console = nullptr;
    std::unique_ptr<EditWidget> edit;
    std::unique_ptr<ListWidget> list;
    std::unique_ptr<ScrollbarWidget> scrollbar;
};

// The developer console with its widget view, its commands registered on the
// registry; "console_show_hide" opens it.
class WidgetConsole {
public:
    WidgetConsole(CommandListener& registry, WidgetManager& manager, int width, Font* font = nullptr);

    ConsoleWidgets view;
    Console console;
};

} // namespace Kit
