/*
 * Connects the command registry to a console view: registered commands and typed lines come in,
 * laid-out lines go out. Typed text is shown first and then executed through the registry, which
 * may call back into HandleCommand. Lines added through AddText pass LayOutConsoleText, so the
 * view gets no line breaks or tabs from them. The echo helpers reach a console only through the
 * registry, so their callers need no reference to one.
 */
#include "libCore/Console.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"

namespace Kit {

namespace {

// Its line breaks make several console lines when "?" lists it. The tabs before each break turn
// into blanks in LayOutConsoleText and are then dropped as trailing ones.
std::wstring LogDescription() {
    const std::wstring tabs(16, L'\t');
    return L"Write Log\n- log(info, #message#) - information " + tabs +
           L"\n- log(sysinfo, #message#) - system information " + tabs +
           L"\n- log(error, #message#) - error information " + tabs +
           L"\n- log(warning, #message#) - warrting information";
}

} // namespace

Console::Console(CommandListener& registry, ConsoleView& view) : registry(registry), view(view) {
    registry.RegisterCommand(L"console_show_hide", this, L"console_show_hide(no args)");
    registry.RegisterCommand(L"echo", this, L"echo(log message)");
    registry.RegisterCommand(L"clear", this, L"clear console");
    registry.RegisterCommand(L"clr", this, L"clear console");
    registry.RegisterCommand(L"?", this, L"Show all console commands");
    registry.RegisterCommand(L"log", this, LogDescription());
}

// The registry keeps a plain pointer to this console, so its names must go before the object does,
// and the registry has to outlive it.
Console::~Console() {
    registry.UnregisterHandler(this);
}

void Console::ShowHide() {
    if (view.IsShown()) {
        view.Hide();
        return;
    }
    // Built once and kept: hiding leaves the flag set, so a hidden console still collects echoed
    // lines.
    if (!built) {
        view.Build();
        built = true;
    }
    view.Show();
}

void Console::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    ParsedCommand command(name, argumentText);
    if (command.NameIs(L"console_show_hide")) {
        ShowHide();
        return;
    }
    if (!built)
        return;
    if (command.NameIs(L"echo")) {
        if (command.HasAtLeastArgs(1))
            AddText(command.Arg(0));
    } else if (command.NameIs(L"clear") || command.NameIs(L"clr")) {
        view.RemoveAllLines();
    } else if (command.NameIs(L"?")) {
        ListCommands();
    }
    // "log" takes a level and a message and writes nothing.
}

void Console::ListCommands() {
    view.AddLine(L"============Commands============");
    for (const CommandInfo& info : registry.ListCommands())
        AddText(L"Command: " + info.name + L"; Description: " + info.description + L"; Owner: " + info.owner +
                L".");
    view.AddLine(L"================================");
}

void Console::AddText(const std::wstring& text) {
    for (const std::wstring& line : LayOutConsoleText(text))
        view.AddLine(line);
}

void Console::EditWidgetText(int /*id*/, const std::wstring& text) {
    if (text.empty())
        return;
    if (UpperCaseCopyW(text) == L"CLS") {
        view.RemoveAllLines();
    } else {
        // Added before the command runs, so that whatever the command prints stands below the line
        // that caused it.
        AddText(text);
        registry.ExecuteCommand(text, 0);
        view.ScrollToBottom();
    }
    view.SetEditText(L"");
}

void Console::ListClicked(int id, int index, int /*clickCount*/) {
    if (id != kWidgetId)
        return;
    std::wstring line;
    // An index without a line leaves both the selection and the edit field as they were.
    if (!view.GetLine(index, line))
        return;
    view.SelectLine(index);
    view.SetEditText(line);
}

std::vector<std::wstring> LayOutConsoleText(const std::wstring& text) {
    constexpr size_t kTabStop = 8;
    std::vector<std::wstring> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        std::wstring& line = lines.back();
        if (c == L'\r' || c == L'\n') {
            // Takes "\r\n" as one break; without the skip, its "\n" would add an empty line.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            lines.emplace_back();
        } else if (c == L'\t') {
            // Fills up to the next stop: after 3 characters it adds 5 blanks, and at column 8 a
            // full 8.
            line.append(kTabStop - line.size() % kTabStop, L' ');
        } else if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
            line.push_back(c);
        }
    }
    // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased. The line itself stays in the list as an empty one.
    for (std::wstring& line : lines)
        line.erase(line.find_last_not_of(L' ') + 1);
    return lines;
}

namespace {

// Blanks are replaced because SplitCommandString would drop them, and commas because "echo" shows
// only its first argument: "Load failed (2)" becomes "echo(Load_failed__2_)".
std::wstring EchoCommand(const std::wstring& message) {
    std::wstring text = message;
    for (wchar_t& c : text)
        if (c == L' ' || c == L'(' || c == L')' || c == L';' || c == L',')
            c = L'_';
    return L"echo(" + text + L")";
}

} // namespace

void EchoToConsole(CommandListener& registry, const std::wstring& message) {
    registry.ExecuteCommand(EchoCommand(message), 0);
}

// The line appears when CommandListener::Update next drains the queue, on the thread that runs it,
// whereas EchoToConsole reaches the view on the caller's thread.
void PostEchoToConsole(const std::wstring& message) {
    CommandListener::Instance().PostCommand(EchoCommand(message), 0);
}

void EchoToConsole(const std::wstring& message) {
    EchoToConsole(CommandListener::Instance(), message);
}

} // namespace Kit
