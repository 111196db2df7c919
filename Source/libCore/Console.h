#pragma once

#include "libCore/CommandHandler.h"

#include <string>
#include <vector>

namespace Kit {

class CommandListener;

// What the developer console shows: a list of lines with its scrollbar and a
// one-line edit field. The widget implementation builds them on the first show.
class ConsoleView {
public:
    virtual ~ConsoleView() = default;
    // Creates the list, its scrollbar and the edit field.
    virtual void Build() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void AddLine(const std::wstring& line) = 0;
    // Removes every line, one by one from the top.
    virtual void RemoveAllLines() = 0;
    virtual void ScrollToBottom() = 0;
    virtual void SetEditText(const std::wstring& text) = 0;
    // False when there is no line of that index.
    virtual bool GetLine(int index, std::wstring& out) const = 0;
    virtual void SelectLine(int index) = 0;
};

// The developer console's commands and input: "console_show_hide" shows and hides
// it, "echo" adds a line, "clear"/"clr" empty the list, "?" lists every registered
// command, "log" is accepted and writes nothing. Until the first show has built the
// view, every command but "console_show_hide" is ignored. A typed line is echoed
// and executed as a command text; "cls" in any case only clears the list.
class Console : public CommandHandler {
public:
    static constexpr int kWidgetId = 1;

    Console(CommandListener& registry, ConsoleView& view);
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    // The edit field's Enter.
    void EditWidgetText(int id, const std::wstring& text);
    // A click on a line copies it into the edit field, ready to be run again.
    void ListClicked(int id, int index, int clickCount);

    bool IsBuilt() const { return built; }
    void ShowHide();

private:
    void ListCommands();
    // Adds the text's lines as LayOutConsoleText gives them.
    void AddText(const std::wstring& text);

    CommandListener& registry;
    ConsoleView& view;
    bool built = false;
};

// The console lines of a text: a line break ("\n", "\r\n" or "\r") starts a new
// line, a tab advances to the next column that is a multiple of 8, other control
// characters are left out, and blanks at the end of a line are dropped.
std::vector<std::wstring> LayOutConsoleText(const std::wstring& text);

// Reports a line to the developer console, when there is one, by executing
// "echo(message)" on the given registry. Blanks become underscores, and the
// characters that would end the argument or start another command ("(", ")", ";",
// ",") become underscores too, so a message built from data never runs a command.
void EchoToConsole(CommandListener& registry, const std::wstring& message);
void EchoToConsole(const std::wstring& message);
// The same, posted to the program's registry instead of executed, so that any
// thread (a screen loading on the loader's worker thread) may report.
void PostEchoToConsole(const std::wstring& message);

} // namespace Kit
