// Parses arbitrary bytes with the framework's XML parser until it stops.
#include <cstdint>

#include "Framework/Files/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kit::XMLParser parser;
    parser.SetDeliverComments(size % 2 == 0);
    if (!parser.OpenBuffer(data, size, "fuzz.xml"))
        return 0;
    Kit::XMLParserElement element;
    while (parser.NextElement(&element)) {
    }
    return 0;
}
