// Reads arbitrary bytes as a resource manifest, twice (so that every definition
// meets itself again), then counts, forgets and unloads what was read. The first
// byte picks the duplicate and skip switches. Nothing is loaded from disk.
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/Resources/ResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kit::SharedImageStore images;
    Kit::ResourceManager manager(&images);
    uint8_t switches = size > 0 ? data[0] : 0;
    manager.SetReplaceDuplicates(switches & 1);
    manager.SetSkipFailedImages(switches & 2);

    manager.ParseResourcesBuffer(data, size, "fuzz.xml");
    manager.ParseResourcesBuffer(data, size, "fuzz.xml");

    std::vector<std::string> groups;
    for (auto* map : {&manager.GetImageMap(), &manager.GetSoundMap(), &manager.GetFontMap()})
        for (const auto& entry : *map)
            groups.push_back(entry.second->group);
    for (const std::string& group : groups) {
        manager.CountGroupResources(group);
        manager.BeginGroupLoad(group);
        manager.UnloadGroup(group);
    }
    manager.CountGroupResources("");
    return 0;
}
