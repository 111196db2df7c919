#pragma once
#include "Framework/Diagnostics/CrashReportRequest.h"
#include "Platform/CrashSignals.h"

#include <string>
#include <vector>

namespace Kit {

class AppBase;

// The boxes the crash windows are shown in; the desktop's message boxes unless a
// test gives scripted answers.
class CrashDialogs {
public:
    virtual ~CrashDialogs() = default;
    // Shows a modal box; returns the index of the pressed button.
    virtual int Show(const std::string& title, const std::string& text,
                     const std::vector<std::string>& buttons) = 0;
};

// Catches the faults of every thread of the process (see Platform/CrashSignals.h)
// and reports them. First, with only the calls a signal handler may make, the
// report (exception, module, logical address, stack, registers, system) is written
// to a file of its own in the report folder. Then, on a thread of its own while the
// faulting one waits, the report is completed (the application's lines, readable
// names, symbols of a map file), written again, a demo being recorded is closed and
// attached without its clipboard texts, and the crash window is shown. The
// clipboard is left alone. A report is sent only to a configured server and only
// when the user asks for it. Then the process ends by the signal.
class CrashCatcher {
public:
    // With install set, catches the faults from now on.
    explicit CrashCatcher(bool install = false);
    ~CrashCatcher();
    CrashCatcher(const CrashCatcher&) = delete;
    CrashCatcher& operator=(const CrashCatcher&) = delete;

    // Where report files go; by default "crash-reports" in the user's data folder.
    // The folder itself is made at a crash when missing (its parent must exist). Set
    // it from the main thread.
    void SetReportFolder(const std::string& folder);
    std::string GetReportFolder() const { return reportFolder; }

    // Host name with an optional ":" and port of a server that takes the report as a
    // multipart POST at "/error_report.php"; empty (the default) offers no sending.
    std::string reportServer;
    // Whether the crash window opens at all, and whether it may offer sending.
    bool showWindow = true;
    bool allowSending = true;
    std::wstring headerText = L"An unexpected error has occured!";
    std::wstring requestText =
        L"Please help out by providing as much information as you can about this crash.";
    std::wstring failureText = L"Failed to connect to server.";
    // How long one upload may take before it counts as failed.
    int uploadTimeoutSeconds = 60;
    // Null: the desktop's message boxes.
    CrashDialogs* dialogs = nullptr;

    // What the last crash left.
    std::string errorTitle;
    std::string errorText;
    std::string userText;
    std::string attachedFile;
    bool attachFile = false;
    std::string reportFile;

    // The report's first part completed: the application's lines, readable names,
    // and the symbols of a map file in the working or the program's folder.
    std::string CompleteReport(const std::string& firstPart, AppBase* app) const;
    // Closes a demo the application records and attaches a copy without its
    // clipboard texts; a file the application names is attached instead. Leaves the
    // application neither recording nor playing back.
    void AttachDemo(AppBase* app);
    // The crash window: the report, "Send Report" (only with a server and an
    // application) and "Close Now"; sending asks in the details box first, and a
    // failed upload offers Retry and Cancel.
    void ShowCrashWindow(const std::string& title, const std::string& report);
    // The fields and file of the upload.
    CrashReportUpload MakeUpload(AppBase* app) const;
    // Builds the request and starts it on TheHTTPTransfer; false without a server.
    bool SubmitReport();

    // The crash handler's steps, for a fault on the calling thread.
    void ReportCrash(const Platform::CrashContext& context);

private:
    // The steps that may allocate, on a thread of their own.
    void FinishReport(const std::string& firstPart, const std::string& title, bool onMainThread);
    // Sends the report and waits for the outcome (an HTTPTransfer result).
    int Upload();
    static void OnCrash(const Platform::CrashContext& context);

    std::string reportFolder;
    char reportFolderPath[768] = {};
    bool installed = false;
};

// The process-wide catcher, installed before main runs by every program that uses it.
extern CrashCatcher TheCrashCatcher;

} // namespace Kit
