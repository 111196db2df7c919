// Feeds arbitrary bytes to the HTTP response parser as a server could send them,
// whole and in pieces of every size the first byte picks, with small and default
// limits: the outcome and the body must not depend on how the bytes arrive, and
// the body never passes its limit.
#include "Framework/Diagnostics/HttpResponseParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Result {
    Kit::HttpResponseParser::Outcome outcome;
    std::string content;
};

Result Parse(const char* bytes, size_t size, size_t piece, bool close, const Kit::HttpLimits& limits) {
    Kit::HttpResponseParser parser(limits);
    for (size_t at = 0; at < size; at += piece)
        parser.Feed(bytes + at, size - at < piece ? size - at : piece);
    if (close)
        parser.Close();
    if (parser.GetContent().size() > limits.maxBodyBytes)
        std::abort();
    return {parser.GetOutcome(), parser.GetContent()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool close = (data[0] & 1) != 0;
    const size_t piece = 1 + (data[0] >> 1) % 64;
    const Kit::HttpLimits limits = (data[0] & 0x80) != 0 ? Kit::HttpLimits{96, 48} : Kit::HttpLimits{};
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    Result whole = Parse(bytes, size - 1, size, close, limits);
    Result pieces = Parse(bytes, size - 1, piece, close, limits);
    if (whole.outcome != pieces.outcome || whole.content != pieces.content)
        std::abort();
    return 0;
}
