// kit_crash <null-write | divide-by-zero | abort | thread-fault | stack-overflow> [options]
// Crashes on purpose with the crash catcher installed, so that the report file and
// the crash window can be seen and tested.
//   --report-folder DIR   where the report goes
//   --app                 an application object on the null platform, recording a
//                         demo into DIR/run.dmo with a clipboard read in it
//   --server HOST[:PORT]  the report server (offers "Send Report")
#include "Framework/App/AppBase.h"
#include "Framework/Diagnostics/CrashCatcher.h"
#include "Platform/System.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

volatile uintptr_t nullPageAddress = 8;
volatile int zero = 0;
// Read at the call, so that an optimized build keeps the function as it is named
// instead of a copy made for a constant argument.
volatile int seven = 7;
volatile bool deeper = true;

// The faults are real machine faults: the sanitizers must not report them first.
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashByNullWrite() {
    *reinterpret_cast<volatile int*>(nullPageAddress) = 42;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int CrashByDivideByZero(int value) {
    return value / zero;
}

__attribute__((noinline)) void CrashByAbort() {
    std::abort();
}

// Each call keeps a page of its own on the stack until the stack runs out.
__attribute__((noinline, no_sanitize("address", "undefined"))) int CrashByStackOverflow(int depth) {
    volatile char page[4096];
    page[depth % sizeof page] = static_cast<char>(depth);
    return deeper ? CrashByStackOverflow(depth + 1) + page[0] : page[0];
}

__attribute__((noinline)) void CrashOnSecondThread() {
    std::thread worker([] { CrashByNullWrite(); });
    worker.join();
}

int Usage() {
    std::fprintf(stderr, "usage: kit_crash <null-write|divide-by-zero|abort|thread-fault|stack-overflow> "
                         "[--report-folder DIR] "
                         "[--app] [--server HOST[:PORT]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    std::string mode = argv[1];
    std::string folder;
    bool withApp = false;
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--report-folder" && i + 1 < argc)
            folder = argv[++i];
        else if (option == "--server" && i + 1 < argc)
            Kit::TheCrashCatcher.reportServer = argv[++i];
        else if (option == "--app")
            withApp = true;
        else
            return Usage();
    }
    if (!folder.empty())
        Kit::TheCrashCatcher.SetReportFolder(folder);

    std::unique_ptr<Kit::AppBase> app;
    if (withApp) {
        app = std::make_unique<Kit::AppBase>();
        auto system = std::make_unique<Platform::NullSystem>();
        system->clipboard = "clipboard secret 1234";
        app->UseSystem(std::move(system));
        app->productName = "CrashTest";
        app->productVersion = "1.0";
        app->demoRecording = true;
        app->demoFileName = (folder.empty() ? std::string(".") : folder) + "/run.dmo";
        app->GetClipboard();
    }

    if (mode == "null-write")
        CrashByNullWrite();
    else if (mode == "divide-by-zero")
        std::printf("%d\n", CrashByDivideByZero(seven));
    else if (mode == "abort")
        CrashByAbort();
    else if (mode == "thread-fault")
        CrashOnSecondThread();
    else if (mode == "stack-overflow")
        std::printf("%d\n", CrashByStackOverflow(0));
    else
        return Usage();
    return 0;
}
