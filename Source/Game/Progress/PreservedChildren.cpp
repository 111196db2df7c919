#include "Game/Progress/PreservedChildren.h"

#include "Framework/Files/TinyXmlFile.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstring>

namespace Kit {

namespace {

std::string Printed(const TiXmlNode& node) {
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

} // namespace

// The node is kept in the form it takes once written and read again (the reader
// condenses runs of blanks in text, for one), so that every later save writes the
// same bytes.
void PreservedChildren::Keep(const TiXmlNode& node) {
    TiXmlDocument scratch;
    scratch.InsertEndChild(node);
    std::string text;
    TiXmlDocument reread;
    const TiXmlNode* kept = &node;
    if (PrintXmlDocument(scratch, text) && ParseXmlText(reread, text) && reread.FirstChild())
        kept = reread.FirstChild();
    if (TiXmlNode* copy = kept->Clone())
        nodes.emplace_back(copy);
}

void PreservedChildren::AppendTo(TiXmlElement& parent) const {
    for (const auto& node : nodes)
        parent.InsertEndChild(*node);
}

const TiXmlElement* PreservedChildren::Find(const char* tag) const {
    for (const auto& node : nodes) {
        const TiXmlElement* element = node->ToElement();
        if (element && std::strcmp(element->Value(), tag) == 0)
            return element;
    }
    return nullptr;
}

bool PreservedChildren::operator==(const PreservedChildren& other) const {
    if (nodes.size() != other.nodes.size())
        return false;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] != other.nodes[i] && Printed(*nodes[i]) != Printed(*other.nodes[i]))
            return false;
    return true;
}

} // namespace Kit
