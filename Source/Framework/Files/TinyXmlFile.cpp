#include "Framework/Files/TinyXmlFile.h"

#include <tinyxml.h>

#include "Framework/Files/PakInterface.h"

#include <utility>

namespace Kit {

bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName) {
    document.Clear();
    document.SetValue(fileName);
    PakFilePtr file(OpenPakOrDiskFile(fileName, "rb"));
    if (!file)
        return false;
    SeekPakOrDiskFile(file.get(), 0, SEEK_END);
    const int size = TellPakOrDiskFile(file.get());
    SeekPakOrDiskFile(file.get(), 0, SEEK_SET);
    if (size <= 0)
        return false;
    std::string text(size_t(size), '\0');
    if (ReadPakOrDiskFile(&text[0], 1, text.size(), file.get()) != text.size())
        return false;
    file.reset();
    return ParseXmlText(document, std::move(text));
}

bool ParseXmlText(TiXmlDocument& document, std::string text) {
    constexpr size_t kPadding = 8;
    text.append(kPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

} // namespace Kit
