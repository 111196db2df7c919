// The crash windows: the report with its buttons, the details box before sending,
// and the failure box with Retry.
#include "Framework/App/AppBase.h"
#include "Framework/Diagnostics/CrashCatcher.h"
#include "Framework/Diagnostics/HTTPTransfer.h"
#include "Platform/BoxText.h"
#include "Platform/MessageBox.h"
#include "Platform/TextCodec.h"

#include <chrono>
#include <thread>

namespace Kit {
namespace {

// The desktop's own message boxes, not the program's window (which may be what
// broke). Enter, Escape and closing the box all press the last button ("Close
// Now", "Abort", "Cancel"), and so does the answer without a display: nothing is
// sent unless the user clicks for it.
class DesktopDialogs : public CrashDialogs {
public:
    int Show(const std::string& title, const std::string& text,
             const std::vector<std::string>& buttons) override {
        Platform::MessageBoxRequest box;
        box.title = title;
        box.text = text;
        box.icon = Platform::MessageBoxIcon::Error;
        for (size_t i = 0; i < buttons.size(); ++i)
            box.buttons.push_back({buttons[i], static_cast<int>(i)});
        box.defaultButton = static_cast<int>(buttons.size()) - 1;
        box.escapeButton = box.defaultButton;
        return Platform::ShowSdlMessageBox(box);
    }
};

// The report's first lines, as many as the box has room for once `around` (the
// text above and below them) is there, each wrapped as the box shows it; "..."
// says that the file holds more.
std::string ReportExcerpt(const std::string& report, int around) {
    const int room = Platform::BoxMostLines - around - 1;
    std::string out;
    int lines = 0;
    size_t pos = 0;
    while (pos < report.size()) {
        size_t end = report.find('\n', pos);
        if (end == std::string::npos)
            end = report.size();
        size_t stop = end > pos && report[end - 1] == '\r' ? end - 1 : end;
        const std::string line = report.substr(pos, stop - pos);
        const int shown = Platform::BoxTextLines(line);
        if (lines + shown > room)
            break;
        out += line + '\n';
        lines += shown;
        pos = end + 1;
    }
    if (pos < report.size())
        out += "...\n";
    return out;
}

} // namespace

void CrashCatcher::ShowCrashWindow(const std::string& title, const std::string& report) {
    errorTitle = title;
    errorText = report;
    DesktopDialogs desktop;
    CrashDialogs& boxes = dialogs ? *dialogs : desktop;

    // Sending needs a configured server and the application's name and version.
    const bool canSend = allowSending && !reportServer.empty() && TheCrashReportApp;
    const std::string header = Platform::WideToUtf8(headerText) + "\n";
    const std::string saved = reportFile.empty() ? std::string() : "The report was saved as " + reportFile;
    const int around =
        Platform::BoxTextLines(header) + (saved.empty() ? 0 : 1 + Platform::BoxTextLines(saved));
    std::string text = header + "\n" + ReportExcerpt(report, around);
    if (!saved.empty())
        text += "\n" + saved;
    std::vector<std::string> buttons;
    if (canSend)
        buttons.push_back("Send Report");
    buttons.push_back("Close Now");
    if (boxes.Show("Fatal Error!", text, buttons) != 0 || !canSend)
        return;

    std::string details = Platform::WideToUtf8(requestText) + "\n\nThe report" +
                          (attachFile ? " and the recorded demo (without clipboard texts)" : "") +
                          " will go to " + reportServer + ".";
    if (boxes.Show("Error Details", details, {"Continue", "Abort"}) != 0)
        return;
    // A message box takes no typing: the report goes without a description.
    userText.clear();
    for (;;) {
        int result = Upload();
        if (result == HTTPTransfer::Done || result == HTTPTransfer::Aborted)
            return;
        TheHTTPTransfer.Abort();
        if (boxes.Show("Connection Failed", Platform::WideToUtf8(failureText), {"Retry", "Cancel"}) != 0)
            return;
    }
}

int CrashCatcher::Upload() {
    if (!SubmitReport())
        return HTTPTransfer::SendFailed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(uploadTimeoutSeconds);
    for (;;) {
        TheHTTPTransfer.UpdateStatus();
        int result = TheHTTPTransfer.GetResult();
        if (result != HTTPTransfer::Pending && result != HTTPTransfer::NotStarted)
            return result;
        if (std::chrono::steady_clock::now() >= deadline) {
            TheHTTPTransfer.Abort();
            return HTTPTransfer::ConnectFailed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace Kit
