#pragma once
#include <string>
#include <vector>

namespace Kit {

// The crash report upload: its form fields in order and, when attached, a file.
struct CrashReportUpload {
    struct Field {
        std::string name;
        std::string value;
    };
    // Host name with an optional ":" and port.
    std::string server;
    std::vector<Field> fields;
    bool attachFile = false;
    std::string fileBytes;
};

// The multipart boundary the report uses.
extern const char* const CrashReportBoundary;

// The boundary for an upload: the usual one unless it occurs in a field or the
// file, else the usual one with a number after it that occurs nowhere.
std::string ChooseCrashReportBoundary(const CrashReportUpload& upload);

// The whole HTTP request: a multipart POST of the fields and the file to
// "/error_report.php" on the server. Values go out as their bytes; the boundary
// never occurs in them, and a field name cannot close its quotes or its line.
std::string BuildCrashReportRequest(const CrashReportUpload& upload);

} // namespace Kit
