#pragma once

#include <memory>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace Kit {

// The children of a save element that no reader of this program claims, kept as
// they were read and written back unchanged (after the known children), so that
// what a newer program or a subsystem not built in stores in the save file is not
// lost by a save. Copies share the kept nodes, which never change.
class PreservedChildren {
public:
    void Keep(const TiXmlNode& node);
    void AppendTo(TiXmlElement& parent) const;
    // The first kept element of that tag, or null.
    const TiXmlElement* Find(const char* tag) const;
    bool Empty() const { return nodes.empty(); }
    void Clear() { nodes.clear(); }

    // Same nodes in the same order, compared by their printed form.
    bool operator==(const PreservedChildren& other) const;
    bool operator!=(const PreservedChildren& other) const { return !(*this == other); }

private:
    std::vector<std::shared_ptr<const TiXmlNode>> nodes;
};

} // namespace Kit
