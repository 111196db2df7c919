/*
 * Checks the HTTP request that carries a crash report as a multipart form. SampleUpload gives the
 * fields, BuildCrashReportRequest turns them into one string, and Parts takes that string apart
 * again by its boundary, much as a server would. The tests compare the parts with the upload's
 * fields by position, so the order of the fields matters. They also cover the length header, the
 * choice of a boundary that does not occur in the content, and the optional file.
 */
#include "Framework/Diagnostics/CrashReportRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Kit::CrashReportUpload;

// Splits a multipart body at its boundary into (header lines, value) pairs.
std::vector<std::pair<std::string, std::string>> Parts(const std::string& request) {
    size_t field = request.find("boundary=");
    size_t end = request.find("\r\n", field);
    // The 9 is the length of "boundary=". In the body each delimiter has two more dashes in front
    // than the header gives.
    std::string boundary = "--" + request.substr(field + 9, end - field - 9);
    std::string body = request.substr(request.find("\r\n\r\n") + 4);
    std::vector<std::pair<std::string, std::string>> parts;
    size_t at = body.find(boundary);
    // Two dashes right after a delimiter mark the end of the form.
    while (at != std::string::npos && body.compare(at + boundary.size(), 2, "--") != 0) {
        // The 2 skips the line break after the delimiter, so the part starts at its first header.
        size_t start = at + boundary.size() + 2;
        // The line break before a delimiter belongs to the delimiter and not to the value.
        // Searching for both together keeps it out of the part, while line breaks inside a value
        // stay.
        size_t next = body.find("\r\n" + boundary, start);
        std::string part = body.substr(start, next - start);
        size_t blank = part.find("\r\n\r\n");
        parts.push_back({part.substr(0, blank), part.substr(blank + 4)});
        // Moves past that line break, so that the position is at the delimiter again, as the
        // loop's condition expects.
        at = next + 2;
    }
    return parts;
}

CrashReportUpload SampleUpload() {
    CrashReportUpload upload;
    upload.server = "reports.example:8080";
    upload.fields = {{"prod", "Shop"},
                     {"version", "1.2"},
                     {"usertext", "it broke"},
                     {"errortitle", "Exception at 0010:00000020"},
                     {"errortext", "line 1\r\nline 2"}};
    return upload;
}

TEST(CrashReportRequest, TheFormInOrderWithTheFileAndItsLength) {
    CrashReportUpload upload = SampleUpload();
    upload.attachFile = true;
    // The length has to be given because of the zero byte: 4 + 1 + 5 + 2 makes 12. Without it the
    // string would end after "demo".
    upload.fileBytes = std::string("demo\0bytes\r\n", 12);
    std::string request = Kit::BuildCrashReportRequest(upload);

    // The headers with the blank line that ends them. The announced length has to be whatever
    // follows, which is the whole request less this head.
    std::string head = request.substr(0, request.find("\r\n\r\n") + 4);
    EXPECT_EQ(head, "POST /error_report.php HTTP/1.1\r\n"
                    "Content-Type: multipart/form-data; boundary=---------------------------7d3e1f30eec\r\n"
                    "User-Agent: Mozilla/4.0 (compatible; zendle)\r\n"
                    "Host: reports.example:8080\r\n"
                    "Content-Length: " +
                        std::to_string(request.size() - head.size()) +
                        "\r\n"
                        "Connection: close\r\n\r\n");
    auto parts = Parts(request);
    ASSERT_EQ(parts.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(parts[i].first, "Content-Disposition: form-data; name=\"" + upload.fields[i].name + "\"");
        EXPECT_EQ(parts[i].second, upload.fields[i].value);
    }
    EXPECT_EQ(parts[5].first, "Content-Disposition: form-data; name=\"demofile\"; filename=\"zendle.dmo\"\r\n"
                              "Content-Type: application/octet-stream");
    EXPECT_EQ(parts[5].second, upload.fileBytes);
    // The closing delimiter has 46 characters: two line breaks of 2, dashes of 2 before and after,
    // and the boundary of 38.
    EXPECT_EQ(request.substr(request.size() - 46), "\r\n-----------------------------7d3e1f30eec--\r\n");
}

TEST(CrashReportRequest, UserTextCannotInjectFields) {
    // Looks just like a delimiter followed by a further "prod" field, so with the usual boundary
    // the form would split here.
    const std::string injection = "\r\n-----------------------------7d3e1f30eec\r\n"
                                  "Content-Disposition: form-data; name=\"prod\"\r\n\r\nEvil";
    CrashReportUpload upload = SampleUpload();
    upload.fields[2].value = injection;
    upload.fields.push_back({"with \"quote\"\r\nX-Header: 1", "v"});
    upload.attachFile = true;
    // Contains the usual boundary with a 1 added. The usual one occurs in the user's text and the
    // one ending in 1 occurs here, so the first free choice ends in 2.
    upload.fileBytes = "---------------------------7d3e1f30eec1";
    std::string boundary = Kit::ChooseCrashReportBoundary(upload);
    EXPECT_EQ(boundary, "---------------------------7d3e1f30eec2");

    auto parts = Parts(Kit::BuildCrashReportRequest(upload));
    // The five sample fields, the added one and the file; a value that had split the form would
    // raise the count.
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0].second, "Shop");
    EXPECT_EQ(parts[2].second, injection);
    // Quotes and line breaks in a name are written as %22, %0D and %0A, so the name can neither
    // end early nor start a header line.
    EXPECT_EQ(parts[5].first, "Content-Disposition: form-data; name=\"with %22quote%22%0D%0AX-Header: 1\"");
    EXPECT_EQ(parts[6].second, upload.fileBytes);
}

TEST(CrashReportRequest, WithoutAFileThereIsNoFilePart) {
    auto parts = Parts(Kit::BuildCrashReportRequest(SampleUpload()));
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[4].second, "line 1\r\nline 2");
}

} // namespace
