/*
 * Measures what the process consumes while its program sits still. ScratchHome prepares the
 * environment, so it must exist before SDL starts and before the settings folders are looked up.
 * Probe then steps through its stages inside the app's update loop: it waits for arrival, lets
 * things settle, notes the clocks and counters, and after the set time stores the differences and
 * shuts the app down. Describe turns that reading into text.
 */
#include "common/IdleMeter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

namespace IdleMeter {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ScratchHome::ScratchHome(const std::string& program, bool realWindow) {
    if (!realWindow)
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The last argument 0 keeps a driver already set in the environment, while the XDG folders
    // below pass 1 and are replaced.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = "/tmp/" + program + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return;
    }
    // mkdtemp has filled in the X's in place, so pattern now holds the real path. After a failure
    // folder stays empty, which is what Made tests.
    folder = pattern;
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

ScratchHome::~ScratchHome() {
    Remove();
}

void ScratchHome::Remove() {
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
    // Clearing makes a second call do nothing, such as the destructor's after an explicit Remove.
    folder.clear();
}

namespace {

// The resident size now (the second field of /proc/self/statm, in pages); 0 when unknown.
double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    // 25000 resident pages of 4096 bytes come to 97.7 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

std::string Reading::Describe() const {
    char text[256];
    // The rates divide by wall, so call this only once the probe has measured. 0.105 processor
    // seconds over 5 s give 2.10 %.
    std::snprintf(
        text, sizeof(text),
        "still for %.2f s: %.2f %% of one core (main thread %.2f %%); %d updates (%.1f a second), %d "
        "frames drawn (%.1f a second), %d waits of the loop (%.1f a second); peak memory %.1f MB, resident "
        "%.1f MB",
        wall, 100.0 * cpu / wall, 100.0 * mainCpu / wall, updates, updates / wall, draws, draws / wall,
        sleeps, sleeps / wall, peakMegabytes, residentMegabytes);
    return text;
}

Probe::Probe(Kit::AppBase& app, double settleSeconds, double seconds, std::function<bool(double now)> arrived)
    : app(app), settleSeconds(settleSeconds), seconds(seconds), arrived(std::move(arrived)) {
    Resize(0, 0, 0, 0);
}

void Probe::Update() {
    Widget::Update();
    const double now = WallSeconds();
    if (Measured())
        return;
    if (startWall < 0) {
        if (!arrived(now))
            return;
        // Set once, so the settling time counts from the first arrival.
        if (readyAt < 0)
            readyAt = now;
        if (now - readyAt < settleSeconds)
            return;
        startWall = now;
        startCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        // This clock belongs to the calling thread, so the start and end readings must be taken on
        // the same one.
        startMainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        startUpdates = app.updateCount;
        startDraws = app.drawCount;
        startSleeps = app.sleepCount;
        return;
    }
    if (now - startWall < seconds)
        return;
    // A positive wall makes Measured true, and later updates then leave the reading alone.
    reading.wall = now - startWall;
    reading.cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    reading.mainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - startMainCpu;
    reading.updates = app.updateCount - startUpdates;
    reading.draws = app.drawCount - startDraws;
    reading.sleeps = app.sleepCount - startSleeps;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes.
    reading.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    reading.residentMegabytes = ResidentMegabytes();
    app.Shutdown();
}

} // namespace IdleMeter
