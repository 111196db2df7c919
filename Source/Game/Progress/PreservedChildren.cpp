#include "Game/Progress/PreservedChildren.h"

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

void PreservedChildren::Keep(const TiXmlNode& node) {
    if (TiXmlNode* copy = node.Clone())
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
