/*
 * Decodes an HTTP response from pieces of any size. Feed collects the bytes in pending and repeats
 * Step until it needs more bytes or an outcome is reached. Step takes one line or one stretch of
 * body at a time, as phase tells it: the status line, the headers, then a plain body or a series
 * of chunks. Finish fixes the outcome, after which Feed and Close only return it.
 */
#include "Framework/Diagnostics/HttpResponseParser.h"

#include "Framework/Util/StringUtil.h"

#include <algorithm>

namespace Kit {
namespace {

const char LineEnd[] = "\r\n";

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 makes an upper-case letter lower-case: 'B' becomes 'b', which gives 11. The
    // character must have passed IsHexDigit.
    return (c | 0x20) - 'a' + 10;
}

// Digits only (hexadecimal or decimal), refused as soon as the value passes limit,
// so that no size can overflow.
bool ParseBounded(const std::string& text, bool hex, unsigned long long limit, unsigned long long& value) {
    value = 0;
    if (text.empty())
        return false;
    for (char c : text) {
        bool digit = hex ? IsHexDigit(c) : (c >= '0' && c <= '9');
        if (!digit)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(hex ? HexValue(c) : c - '0');
        // With a limit of 100, "1010" is refused at its third digit, when the value reaches 101.
        if (value > limit)
            return false;
    }
    return true;
}

// The value of a header line whose name matches (any letter case), blanks around it
// removed; false for other headers.
bool HeaderValue(const std::string& line, const char* name, std::string& value) {
    // Only the line's own name is lowered, so name must be passed in lower case. "Content-Length:
    // 42 " yields "42", and a value of blanks alone yields an empty string.
    size_t colon = line.find(':');
    if (colon == std::string::npos || LowerCaseCopy(line.substr(0, colon)) != name)
        return false;
    size_t first = line.find_first_not_of(" \t", colon + 1);
    size_t last = line.find_last_not_of(" \t");
    value = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    return true;
}

} // namespace

HttpResponseParser::Outcome HttpResponseParser::Finish(Outcome result) {
    outcome = result;
    phase = Phase::Done;
    // Bytes behind the end of the response are dropped, and the body is kept only for a complete
    // one.
    pending.clear();
    if (result != Outcome::Complete)
        content.clear();
    return result;
}

HttpResponseParser::Outcome HttpResponseParser::Feed(const char* bytes, size_t length) {
    if (outcome != Outcome::NeedMore)
        return outcome;
    pending.append(bytes, length);
    while (outcome == Outcome::NeedMore && Step()) {
    }
    return outcome;
}

HttpResponseParser::Outcome HttpResponseParser::Close() {
    if (outcome != Outcome::NeedMore)
        return outcome;
    // Only a body without a length or chunks ends with the connection.
    return Finish(phase == Phase::Body && !hasLength ? Outcome::Complete : Outcome::Malformed);
}

// False means a malformed line. A 404 or another error status returns true, since Finish has
// already set the outcome that ends Feed's loop.
bool HttpResponseParser::HeadLine(const std::string& line) {
    if (phase == Phase::StatusLine) {
        // "HTTP/1.1 200" is 12 characters long, with the status at positions 9 to 11.
        if (line.compare(0, 7, "HTTP/1.") != 0 || line.size() < 12)
            return false;
        status = line.substr(9, 3);
        if (status == "404")
            Finish(Outcome::NotFound);
        else if (status != "200")
            Finish(Outcome::HttpError);
        else
            phase = Phase::Headers;
        return true;
    }
    if (line.empty())
        return StartBody();
    std::string value;
    if (HeaderValue(line, "content-length", value)) {
        // An empty value, a sign, a letter or a length beyond maxBodyBytes rejects the response
        // before any of its body is read.
        unsigned long long length = 0;
        if (!ParseBounded(value, false, limits.maxBodyBytes, length))
            return false;
        hasLength = true;
        contentLength = static_cast<long long>(length);
    } else if (HeaderValue(line, "transfer-encoding", value)) {
        if (LowerCaseCopy(value) != "identity")
            chunked = true;
    }
    return true;
}

bool HttpResponseParser::StartBody() {
    // Decided only at the blank line, so chunks take precedence over a Content-Length whichever
    // header came first.
    if (chunked) {
        phase = Phase::ChunkSize;
    } else if (hasLength && contentLength == 0) {
        // Has to finish here: in Phase::Body, Step would wait for a byte that need not come.
        Finish(Outcome::Complete);
    } else {
        phase = Phase::Body;
        remaining = static_cast<unsigned long long>(contentLength);
    }
    return true;
}

size_t HttpResponseParser::LineBytes(size_t end) const {
    // An unfinished line has at least its line feed to come, whatever pieces the
    // bytes arrive in.
    return end == std::string::npos ? pending.size() + 1 : end + 2;
}

bool HttpResponseParser::Step() {
    switch (phase) {
    case Phase::StatusLine:
    case Phase::Headers: {
        size_t end = pending.find(LineEnd);
        // headBytes holds the lines already taken. Counting an unfinished line too keeps one that
        // never ends from growing pending without bound.
        if (headBytes + LineBytes(end) > limits.maxHeaderBytes) {
            Finish(Outcome::Malformed);
            return false;
        }
        if (end == std::string::npos)
            return false;
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        headBytes += end + 2;
        if (!HeadLine(line))
            Finish(Outcome::Malformed);
        return true;
    }
    case Phase::ChunkSize: {
        size_t end = pending.find(LineEnd);
        // Each size line is measured alone; headBytes plays no part here.
        if (LineBytes(end) > limits.maxHeaderBytes) {
            Finish(Outcome::Malformed);
            return false;
        }
        if (end == std::string::npos)
            return false;
        // Chunk extensions (";name=value") carry nothing we need.
        std::string line = Trim(pending.substr(0, std::min(end, pending.find(';'))));
        pending.erase(0, end + 2);
        unsigned long long size = 0;
        // The allowance shrinks by what is already held: with a limit of 1000 and 900 bytes in
        // content, a chunk of "64" (100 bytes) passes and "65" is refused.
        if (!ParseBounded(line, true, limits.maxBodyBytes - content.size(), size)) {
            Finish(Outcome::Malformed);
            return true;
        }
        // The chunk of size zero ends the body. Trailer lines after it are not read.
        if (size == 0) {
            Finish(Outcome::Complete);
            return true;
        }
        remaining = size;
        phase = Phase::ChunkData;
        return true;
    }
    case Phase::ChunkData:
    case Phase::Body: {
        if (pending.empty())
            return false;
        bool untilClose = phase == Phase::Body && !hasLength;
        // At most the bytes that belong to this body or chunk: with 5 remaining and 7 pending, the
        // last two stay for ChunkEnd to check.
        size_t take = untilClose
                          ? pending.size()
                          : static_cast<size_t>(std::min<unsigned long long>(remaining, pending.size()));
        // Only a body that runs until the connection closes is checked here; the other sizes were
        // held to the limit when they were parsed.
        if (untilClose && content.size() + take > limits.maxBodyBytes) {
            Finish(Outcome::Malformed);
            return false;
        }
        content.append(pending, 0, take);
        pending.erase(0, take);
        if (!untilClose) {
            remaining -= take;
            if (remaining == 0) {
                if (phase == Phase::Body)
                    Finish(Outcome::Complete);
                else
                    phase = Phase::ChunkEnd;
            }
        }
        return true;
    }
    case Phase::ChunkEnd:
        // The two bytes of the line end may arrive in separate pieces, so nothing is judged before
        // both are there.
        if (pending.size() < 2)
            return false;
        if (pending.compare(0, 2, LineEnd) != 0) {
            Finish(Outcome::Malformed);
            return false;
        }
        pending.erase(0, 2);
        phase = Phase::ChunkSize;
        return true;
    case Phase::Done:
        return false;
    }
    return false;
}

} // namespace Kit
