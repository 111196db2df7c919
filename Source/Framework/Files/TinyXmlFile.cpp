#include "Framework/Files/TinyXmlFile.h"

#include <tinyxml.h>

#include "Framework/Files/PakInterface.h"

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
    document.Parse(text.c_str());
    return !document.Error();
}

} // namespace Kit
