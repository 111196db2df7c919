/*
 * Sends debug text to one shared destination, a log file or stderr. The formatting functions build
 * their whole text first and hand it to WriteDebugOutput, which writes it under the sink's mutex,
 * so texts from different threads do not mix.
 */
#include "Framework/Util/DebugOutput.h"

#include "Framework/Util/StringUtil.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Kit {

namespace {

struct DebugSink {
    std::mutex mutex;
    FILE* logFile = nullptr;

    ~DebugSink() {
        if (logFile)
            std::fclose(logFile);
    }
};

DebugSink& Sink() {
    static DebugSink sink;
    return sink;
}

} // namespace

void WriteDebugOutput(const std::string& text) {
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    FILE* out = sink.logFile ? sink.logFile : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    // Flushed after each text, so that what was logged has left the stdio buffer if the process
    // then crashes.
    std::fflush(out);
}

void OutputDebugFormatW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = FormatStringWV(format, args);
    va_end(args);
    WriteDebugOutput(NarrowString(text));
}

void OutputDebugFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    WriteDebugOutput(text);
}

bool SetDebugLogFile(const std::string& path) {
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    FILE* file = nullptr;
    if (!path.empty()) {
        // Opened before the old file is closed, so a failed open leaves the current destination in
        // use.
        file = std::fopen(path.c_str(), "a");
        if (!file)
            return false;
    }
    if (sink.logFile)
        std::fclose(sink.logFile);
    sink.logFile = file;
    return true;
}

} // namespace Kit
