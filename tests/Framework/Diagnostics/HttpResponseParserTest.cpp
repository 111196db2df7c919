/*
 * Feeds scripted responses to HttpResponseParser and checks the outcome and the content it keeps.
 * Parse passes the text on in pieces until the parser wants no more, then reports the close of the
 * connection if the case asks for it. The table is run with whole responses and with single bytes,
 * so no result may depend on where the data is split.
 */
#include "Framework/Diagnostics/HttpResponseParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Outcome = Kit::HttpResponseParser::Outcome;

// Limits small enough to reach: 80 bytes of head, 32 bytes of body.
const Kit::HttpLimits SmallLimits{80, 32};

// With closeAfter set, the expected outcome is the one Close returns, not the last one from Feed.
struct Case {
    const char* name;
    std::string response;
    bool closeAfter;
    Outcome outcome;
    std::string content;
};

// Starts from NeedMore, so an empty response makes no Feed call and the outcome rests on Close
// alone.
Outcome Parse(const Case& c, size_t pieceSize, std::string& content) {
    Kit::HttpResponseParser parser(SmallLimits);
    Outcome outcome = Outcome::NeedMore;
    // Feeding stops at the first final outcome. With single bytes the "hello" of length 2
    // therefore ends after "he", while the whole response hands the parser the surplus "llo" too.
    // The last piece is cut to what is left.
    for (size_t at = 0; at < c.response.size() && outcome == Outcome::NeedMore; at += pieceSize)
        outcome = parser.Feed(c.response.data() + at, std::min(pieceSize, c.response.size() - at));
    if (c.closeAfter)
        outcome = parser.Close();
    content = parser.GetContent();
    return outcome;
}

TEST(HttpResponseParser, ResponsesInWholeAndInSingleBytes) {
    // These 17 bytes count towards the 80 allowed for the head.
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // Sizes are picked to fall just past a limit or a number's range. Chunk size 21 is hexadecimal
    // for 33, one over the 32-byte body limit; 10 and 11 are 16 and 17, which fit singly but make
    // 33 together. 10000000000000005 is 2^64 + 5 and would wrap to 5, just the length of "hello",
    // in 64 bits. The endless line brings the head to 17 + 100 bytes without a line end, so the
    // limit must apply before a line is complete.
    const Case cases[] = {
        {"length, connection kept open", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", false,
         Outcome::Complete, "hello"},
        {"bytes after the length ignored", ok + "Content-Length: 2\r\n\r\nhello", false, Outcome::Complete,
         "he"},
        {"header names in any case", ok + "content-LENGTH:5\r\n\r\nhello", false, Outcome::Complete, "hello"},
        {"zero length is complete at once", ok + "Content-Length: 0\r\n\r\n", false, Outcome::Complete, ""},
        {"chunks", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", false, Outcome::Complete,
         "hello"},
        {"chunk size 1A is 26",
         ok + "Transfer-Encoding: chunked\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n", false,
         Outcome::Complete, "abcdefghijklmnopqrstuvwxyz"},
        {"chunk extension ignored",
         ok + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2 \r\nde\r\n0\r\n\r\n", false,
         Outcome::Complete, "abcde"},
        {"until the connection closes", ok + "\r\nall of it", true, Outcome::Complete, "all of it"},
        {"no end without the close", ok + "\r\nall of it", false, Outcome::NeedMore, "all of it"},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", false, Outcome::NotFound, ""},
        {"redirect", "HTTP/1.1 301 Moved\r\nLocation: http://x/\r\n\r\n", false, Outcome::HttpError, ""},
        {"interim 100", "HTTP/1.1 100 Continue\r\n\r\n", false, Outcome::HttpError, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, Outcome::Malformed, ""},
        {"nothing before the close", "", true, Outcome::Malformed, ""},
        {"length cut short", ok + "Content-Length: 10\r\n\r\nhello", true, Outcome::Malformed, ""},
        {"chunks cut short", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
         Outcome::Malformed, ""},
        {"negative chunk", ok + "Transfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n", false,
         Outcome::Malformed, ""},
        {"overflowing chunk", ok + "Transfer-Encoding: chunked\r\n\r\n10000000000000005\r\nhello\r\n", false,
         Outcome::Malformed, ""},
        {"chunk over the body limit", ok + "Transfer-Encoding: chunked\r\n\r\n21\r\n", false,
         Outcome::Malformed, ""},
        {"chunks together over the limit",
         ok + "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n11\r\n", false, Outcome::Malformed,
         ""},
        {"empty chunk size", ok + "Transfer-Encoding: chunked\r\n\r\n\r\n", false, Outcome::Malformed, ""},
        {"chunk data not ended by a line end", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabXY", false,
         Outcome::Malformed, ""},
        {"length over the body limit", ok + "Content-Length: 33\r\n\r\n", false, Outcome::Malformed, ""},
        {"negative length", ok + "Content-Length: -5\r\n\r\nhello", true, Outcome::Malformed, ""},
        {"body over the limit", ok + "\r\n" + std::string(40, 'x'), true, Outcome::Malformed, ""},
        {"head over the limit", ok + "X-Padding: " + std::string(80, 'p') + "\r\n\r\n", true,
         Outcome::Malformed, ""},
        {"endless head line", ok + std::string(100, 'h'), false, Outcome::Malformed, ""},
    };
    for (const Case& c : cases) {
        // One more than the size puts everything into a single Feed; a size of 1 splits each line
        // end, header and chunk size.
        for (size_t pieceSize : {c.response.size() + 1, size_t{1}}) {
            std::string content;
            EXPECT_EQ(Parse(c, pieceSize, content), c.outcome) << c.name << " in pieces of " << pieceSize;
            EXPECT_EQ(content, c.content) << c.name << " in pieces of " << pieceSize;
        }
    }
}

TEST(HttpResponseParser, KeepsTheLastContentLengthAndTheStatus) {
    Kit::HttpResponseParser parser;
    // Had the first length, 9, been kept, the 4 bytes of "body" would leave the parser asking for
    // more instead of complete.
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-Length: 4\r\n\r\nbody";
    EXPECT_EQ(parser.Feed(response.data(), response.size()), Outcome::Complete);
    EXPECT_EQ(parser.GetContentLength(), 4);
    EXPECT_EQ(parser.GetStatus(), "200");
    EXPECT_EQ(parser.GetContent(), "body");
}

} // namespace
