// Feeds arbitrary bytes to the descriptor parser as a descriptor file. Every
// command runs through the conversions a font descriptor uses, and "Define" fills
// the define table the way font descriptors do, so that lookups and copies of
// nested defines are exercised too.
#include "Framework/Fonts/DescParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class FuzzParser : public Kit::DescParser {
protected:
    bool HandleCommand(const Kit::ListDataElement& command) override {
        const std::string name = DataElementToString(command[0]);
        if (name == "Define" && command.size() == 3 && !command[1].isList)
            return Define(static_cast<const Kit::SingleDataElement&>(command[1]).value, command[2]);

        // Every conversion on every parameter; their results do not stop the file.
        for (size_t i = 1; i < command.size(); ++i) {
            const Kit::DataElement& element = command[i];
            std::vector<std::string> strings;
            std::vector<int> ints;
            std::vector<double> doubles;
            std::string text;
            Kit::ListDataElement list;
            DataToStringVector(element, strings);
            DataToIntVector(element, ints);
            DataToDoubleVector(element, doubles);
            DataToString(element, text);
            DataToList(element, list);
            DataElementToString(list);
            Unquote(DataElementToString(element));
        }
        return name != "Stop";
    }

private:
    bool Define(const std::string& name, const Kit::DataElement& value) {
        if (value.isList) {
            auto list = std::make_unique<Kit::ListDataElement>();
            if (!DereferenceList(static_cast<const Kit::ListDataElement&>(value), *list))
                return false;
            return SetDefine(name, std::move(list));
        }
        const Kit::DataElement* existing = GetDefine(static_cast<const Kit::SingleDataElement&>(value).value);
        return SetDefine(name, existing ? existing->Duplicate() : value.Duplicate());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzParser semicolons;
    semicolons.LoadDescriptorText(text);
    FuzzParser lines;
    lines.commandSeparatorFlags =
        Kit::DescParser::SeparateBySemicolon | Kit::DescParser::SeparateByUnindentedLine;
    lines.LoadDescriptorText(text);
    return 0;
}
