#pragma once
#include <cstddef>
#include <string>

namespace Kit {

// Bounds on what a response may make us hold. A response that goes beyond them is
// refused instead of growing without limit.
struct HttpLimits {
    // The status line and the headers together, line ends included; also the
    // longest chunk-size line.
    size_t maxHeaderBytes = 64 * 1024;
    // The body, however it arrives; also the largest chunk.
    size_t maxBodyBytes = 16 * 1024 * 1024;
};

// Reads an HTTP/1.x response as its bytes arrive: the status line, the headers
// (names in any letter case), then a body delimited by Content-Length, by chunks or
// by the end of the connection.
class HttpResponseParser {
public:
    enum class Outcome {
        NeedMore,  // the response is not complete yet
        Complete,  // status 200 and the whole body
        NotFound,  // status 404 (the body is not read)
        HttpError, // any other status (the body is not read)
        Malformed, // not a response, cut short, or beyond the limits
    };

    explicit HttpResponseParser(const HttpLimits& limits = {}) : limits(limits) {}

    // Takes the next received bytes; returns the outcome so far. Once it is not
    // NeedMore, further bytes are ignored.
    Outcome Feed(const char* bytes, size_t length);
    // The peer closed the connection: a body that runs to the end is complete, any
    // other response still open was cut short.
    Outcome Close();

    Outcome GetOutcome() const { return outcome; }
    const std::string& GetContent() const { return content; }
    std::string TakeContent() { return std::move(content); }
    // The announced Content-Length, 0 when none came.
    long long GetContentLength() const { return contentLength; }
    // The three characters of the status code, empty before the status line.
    const std::string& GetStatus() const { return status; }

private:
    enum class Phase { StatusLine, Headers, ChunkSize, ChunkData, ChunkEnd, Body, Done };

    Outcome Finish(Outcome result);
    // Handles one line of the head; false when the response is refused.
    bool HeadLine(const std::string& line);
    bool StartBody();
    // The bytes of the line ending at end (npos: not ended yet, at least one more).
    size_t LineBytes(size_t end) const;
    // Consumes what it can from pending; false when it needs more bytes.
    bool Step();

    HttpLimits limits;
    Outcome outcome = Outcome::NeedMore;
    Phase phase = Phase::StatusLine;
    std::string pending;
    size_t headBytes = 0;
    std::string status;
    bool chunked = false;
    bool hasLength = false;
    long long contentLength = 0;
    unsigned long long remaining = 0;
    std::string content;
};

} // namespace Kit
