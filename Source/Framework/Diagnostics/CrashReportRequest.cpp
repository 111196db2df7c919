/*
 * Turns a crash report upload into the text of one HTTP POST, with the fields and the optional
 * file as parts of a multipart body. The boundary is settled first, by searching the data for it.
 * The body comes next and the headers last, because Content-Length needs the size of the finished
 * body. Nothing is sent here.
 */
#include "Framework/Diagnostics/CrashReportRequest.h"

#include <string>

namespace Kit {
namespace {

bool OccursIn(const CrashReportUpload& upload, const std::string& boundary) {
    for (const CrashReportUpload::Field& field : upload.fields) {
        if (field.name.find(boundary) != std::string::npos || field.value.find(boundary) != std::string::npos)
            return true;
    }
    // The file's bytes count only when attached, since BuildCrashReportRequest otherwise leaves
    // them out.
    return upload.attachFile && upload.fileBytes.find(boundary) != std::string::npos;
}

// A name between double quotes in a header line: quotes and line breaks are
// written as percent escapes, as browsers send them.
std::string QuotedName(const std::string& name) {
    // A field called a"b comes out as "a%22b", with the outer quotes included.
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

const char* const CrashReportBoundary = "---------------------------7d3e1f30eec";

std::string ChooseCrashReportBoundary(const CrashReportUpload& upload) {
    std::string boundary = CrashReportBoundary;
    // Every candidate is checked against the whole upload again. If the usual boundary occurs
    // somewhere, the first one tried is the same text with "1" at its end.
    for (unsigned number = 1; OccursIn(upload, boundary); ++number)
        boundary = CrashReportBoundary + std::to_string(number);
    return boundary;
}

std::string BuildCrashReportRequest(const CrashReportUpload& upload) {
    const std::string boundary = ChooseCrashReportBoundary(upload);
    std::string body;
    for (const CrashReportUpload::Field& field : upload.fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + QuotedName(field.name) + "\r\n";
        body += "\r\n";
        body += field.value + "\r\n";
    }
    if (upload.attachFile) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"zendle.dmo\"\r\n";
        body += "Content-Type: application/octet-stream\r\n";
        body += "\r\n";
        body += upload.fileBytes + "\r\n";
    }
    // The closing boundary has two more dashes at its end and is written even without fields or a
    // file.
    body += "--" + boundary + "--\r\n";

    std::string request =
        "POST /error_report.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + boundary;
    request += "\r\nUser-Agent: Mozilla/4.0 (compatible; zendle)\r\n";
    request += "Host: " + upload.server + "\r\n";
    // Counts the bytes after the blank line, so nothing may be added to body from here on.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n";
    request += "\r\n";
    return request + body;
}

} // namespace Kit
