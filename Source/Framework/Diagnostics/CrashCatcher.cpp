/*
 * Takes a fault from the platform's crash handler to a saved report and, if wanted, a crash
 * window. OnCrash passes the fault to the active catcher's ReportCrash, which writes a first
 * report from static storage before anything allocates. FinishReport then runs, normally on a
 * helper thread: it completes the text, overwrites the same file, attaches the demo and opens the
 * window. The order matters, since each later step relies on more of a process that is already
 * damaged.
 */
#include "Framework/Diagnostics/CrashCatcher.h"

#include "Framework/App/AppBase.h"
#include "Framework/Diagnostics/CrashReport.h"
#include "Framework/Diagnostics/FixedText.h"
#include "Framework/Diagnostics/HTTPTransfer.h"
#include "Framework/Diagnostics/MapFile.h"
#include "Framework/Util/Buffer.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/Folders.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace Kit {
namespace {

// The catcher that the static OnCrash reports to. It is atomic because any thread may fault, and
// it is initialized at compile time, so it is ready when a global catcher's constructor sets it.
std::atomic<CrashCatcher*> activeCatcher{nullptr};

// The steps after the report file must end within this time, or the process ends:
// they may wait for a lock the crash left held.
constexpr unsigned ReportStepSeconds = 20;

// Storage of the first step; the heap may be what broke.
char firstReportText[64 * 1024];
char firstReportTitle[128];
// Larger than the 768 bytes of reportFolderPath, which leaves room for the file name. FinishReport
// reads the path from here again.
char firstReportPath[1024];

std::string DefaultReportFolder() {
    return Platform::UserDataFolder() + "/crash-reports";
}

} // namespace

CrashCatcher::CrashCatcher(bool install) {
    SetReportFolder(DefaultReportFolder());
    if (install) {
        // Set before the handler is installed, so that a fault right after the installation finds
        // its catcher.
        activeCatcher = this;
        installed = Platform::InstallCrashHandler(&CrashCatcher::OnCrash);
    }
}

CrashCatcher::~CrashCatcher() {
    // A catcher that is not the active one must leave the handler of the active one in place.
    if (activeCatcher == this) {
        Platform::UninstallCrashHandler();
        activeCatcher = nullptr;
    }
}

void CrashCatcher::SetReportFolder(const std::string& folder) {
    reportFolder = folder;
    // "/a/b//" becomes "/a/b", as ReportCrash adds its own slash; a lone "/" is kept.
    while (reportFolder.size() > 1 && reportFolder.back() == '/')
        reportFolder.pop_back();
    // The plain array is what ReportCrash reads, so the handler need not touch a std::string.
    FixedText path(reportFolderPath, sizeof reportFolderPath);
    path.Add(reportFolder.c_str());
}

void CrashCatcher::OnCrash(const Platform::CrashContext& context) {
    if (CrashCatcher* catcher = activeCatcher.load())
        catcher->ReportCrash(context);
}

void CrashCatcher::ReportCrash(const Platform::CrashContext& context) {
    FixedText report(firstReportText, sizeof firstReportText);
    FixedText title(firstReportTitle, sizeof firstReportTitle);
    WriteCrashReport(context, report, title);

    FixedText path(firstReportPath, sizeof firstReportPath);
    path.Add(reportFolderPath)
        .Add("/crash-")
        .AddDecimal(static_cast<long long>(Platform::WallClockSeconds()));
    // The process id keeps apart two processes that crash in the same second, as in
    // "crash-1700000000-42.txt".
    path.Add('-').AddDecimal(Platform::CurrentProcessId()).Add(".txt");
    Platform::MakeFolderSafe(reportFolderPath);
    // From here on a report exists on disk, even if a later step hangs or fails.
    bool written = Platform::WriteFileAtomicallySafe(path.Text(), report.Text(), report.Length());
    Platform::WriteStandardError(written ? "Crash report written to "
                                         : "Crash report could not be written to ");
    Platform::WriteStandardError(path.Text());
    Platform::WriteStandardError("\n");

    Platform::ArmCrashWatchdog(ReportStepSeconds);
    // Tells of the faulting thread, so it is taken from the context: the helper thread could not
    // find it out by asking about itself.
    const bool onMainThread = context.onMainThread;
    // Capturing by reference works because join keeps this frame alive until the helper is done.
    auto finish = [&] {
        Platform::DeclareCrashReportThread();
        FinishReport(report.Text(), title.Text(), onMainThread);
    };
    // A thread of its own has the stack the windows need; the faulting thread may
    // have run out of its own.
    try {
        std::thread helper(finish);
        helper.join();
    } catch (...) {
        // If no thread can be started, the rest runs on the faulting thread after all.
        finish();
    }
}

void CrashCatcher::FinishReport(const std::string& firstPart, const std::string& title, bool onMainThread) {
    AppBase* app = TheCrashReportApp;
    // The window belongs to the main thread; from another one it is left alone.
    if (app && onMainThread)
        app->HideWindow();
    reportFile = firstReportPath;
    std::string report = CompleteReport(firstPart, app);
    // Replaces the first report under the same name, so one crash leaves one report file.
    Platform::WriteFileAtomicallySafe(reportFile.c_str(), report.data(), report.size());
    AttachDemo(app);
    // Ends the time limit, since the window below waits for the user.
    Platform::ArmCrashWatchdog(0);
    // The crash window may stay open a long time: the game is over, and a new
    // start must not be told it is still running.
    if (app)
        app->ReleaseInstanceLock();
    if (showWindow)
        ShowCrashWindow(title, report);
}

std::string CrashCatcher::CompleteReport(const std::string& firstPart, AppBase* app) const {
    std::string report = firstPart;
    if (app) {
        std::string info = app->GetCrashInfoText();
        if (!info.empty())
            report += "\r\n" + info;
    }
    // Runs after the application's lines are added, so names in those are made readable too.
    report = DemangleReport(report);
    // The working folder's map file is preferred to one in the program's folder. If none is found,
    // or it does not load or has no symbols, the demangled report is returned as it is.
    std::string mapPath = FindMapFile(".");
    if (mapPath.empty())
        mapPath = FindMapFile(Platform::ProgramFolder());
    MapFile map;
    if (!mapPath.empty() && map.Load(mapPath) && map.HasSymbols())
        report = map.Symbolize(report);
    return report;
}

void CrashCatcher::AttachDemo(AppBase* app) {
    attachFile = false;
    attachedFile.clear();
    if (!app)
        return;
    if (app->demoRecording) {
        // Comes before the writing, so that the saved demo contains what this call records.
        app->DemoRecordCrash();
        app->WriteDemoFile();
        // The copy that may leave the machine carries no clipboard texts.
        std::string name = app->demoFileName;
        size_t dot = name.rfind('.');
        size_t slash = name.rfind('/');
        // Cuts the extension only if the dot is in the last part of the path: "demos/run.dmo"
        // gives "demos/run-report.dmo", while "my.demos/run" is not cut and gives
        // "my.demos/run-report.dmo".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            name.erase(dot);
        std::string copy = name + "-report.dmo";
        if (app->WriteDemoFileWithoutPrivateText(copy)) {
            attachedFile = copy;
            attachFile = true;
        }
    }
    std::string extra = app->GetExtraCrashInfo();
    // There is room for one attachment, so the application's file takes the place of the demo
    // copy.
    if (!extra.empty()) {
        attachedFile = extra;
        attachFile = true;
    }
    app->demoRecording = false;
    app->demoPlayback = false;
}

CrashReportUpload CrashCatcher::MakeUpload(AppBase* app) const {
    CrashReportUpload upload;
    upload.server = reportServer;
    // The map gives each name once and in sorted order; the fixed fields follow the application's.
    std::map<std::string, std::string> extraFields;
    if (app)
        app->GetCrashReportFields(extraFields);
    for (const auto& field : extraFields)
        upload.fields.push_back({field.first, field.second});
    upload.fields.push_back({"prod", app ? app->productName : std::string()});
    upload.fields.push_back({"version", app ? app->productVersion : std::string()});
    upload.fields.push_back({"usertext", userText});
    upload.fields.push_back({"errortitle", errorTitle});
    upload.fields.push_back({"errortext", errorText});
    if (attachFile) {
        upload.attachFile = true;
        Buffer file;
        if (app && app->ReadBufferFromFile(attachedFile, file, Platform::FileKind::Demo, true) &&
            file.GetData())
            upload.fileBytes.assign(reinterpret_cast<const char*>(file.GetData()), file.GetDataLength());
    }
    return upload;
}

// True means that the request was started, not that it arrived. It also returns false when
// allowSending is off.
bool CrashCatcher::SubmitReport() {
    if (reportServer.empty() || !allowSending)
        return false;
    TheHTTPTransfer.SendRequest(reportServer, BuildCrashReportRequest(MakeUpload(TheCrashReportApp)));
    return true;
}

} // namespace Kit
