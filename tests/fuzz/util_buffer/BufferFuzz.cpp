// Reads arbitrary bytes back through every Buffer reader (as a corrupt demo file
// would be read) and runs the strict number parsers and path helpers on them.
#include "Framework/Util/Buffer.h"
#include "Framework/Util/StringUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Kit::Buffer buffer;
    buffer.SetData(data, static_cast<int>(size));

    // The first bytes choose the reads; the same bytes are also read as data.
    size_t step = 0;
    while (!buffer.AtEnd() && step < 4096) {
        uint8_t op = data[step % size];
        ++step;
        switch (op % 6) {
        case 0:
            buffer.ReadBits(op / 6, (op & 1) != 0);
            break;
        case 1:
            buffer.ReadByte();
            buffer.ReadBits(1, false);
            break;
        case 2:
            buffer.ReadString();
            break;
        case 3:
            buffer.ReadInt32();
            break;
        case 4:
            buffer.ReadBool();
            break;
        default: {
            uint8_t bytes[7];
            buffer.ReadBytes(bytes, op % 8);
            break;
        }
        }
    }
    buffer.WriteBits(static_cast<int>(data[0]), data[0] % 40);
    buffer.WriteString(std::string(reinterpret_cast<const char*>(data), size));

    std::string text(reinterpret_cast<const char*>(data), size);
    int intValue = 0;
    double doubleValue = 0;
    Kit::TryStringToInt(text, intValue);
    Kit::TryStringToDouble(text, doubleValue);
    Kit::HexStringToInt(text, intValue);
    auto split = text.find('\0');
    std::string relative = text.substr(0, split);
    std::string directory = split == std::string::npos ? std::string() : text.substr(split + 1);
    Kit::GetPathFrom(relative, directory);
    Kit::GetFileName(relative, true);
    Kit::GetFileDir(directory, true);
    Kit::Trim(text);
    Kit::FindNoCase(relative.c_str(), directory.c_str());
    Kit::NarrowString(Kit::WidenString(text));
    return 0;
}
