/*
 * Keeps the map from lower-cased kind names to create and clone functions and builds behaviours
 * from it. A day-file element goes through the maker set by InstallUniqueDataMaker to
 * ReadUniqueData, which creates the kind by its tag and lets it load itself; CloneUniqueData
 * copies a behaviour without being told its kind. The mutex guards the map, and the kinds'
 * functions are called after it has been released.
 */
#include "Game/Customers/UniqueDataRegistry.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerPrototype.h"

#include <tinyxml.h>

#include <map>
#include <mutex>
#include <utility>

namespace Kit {

namespace {

struct KindFunctions {
    UniqueDataCreate create = nullptr;
    UniqueDataClone clone = nullptr;
};

// Ordered by name: a clone asks the kinds in this order.
using Registry = std::map<std::wstring, KindFunctions>;

std::mutex registryMutex;
// Hands out the map unguarded: the caller must hold registryMutex while it uses the reference.
Registry& TheUniqueDataRegistry() {
    static Registry registry;
    return registry;
}

// Copies the whole map so that CloneUniqueData can run copy constructors without the lock; one
// that called back into the registry would otherwise lock the same non-recursive mutex twice.
Registry Snapshot() {
    std::lock_guard<std::mutex> lock(registryMutex);
    return TheUniqueDataRegistry();
}

} // namespace

void RegisterUniqueDataKind(const std::wstring& name, UniqueDataCreate create, UniqueDataClone clone) {
    std::lock_guard<std::mutex> lock(registryMutex);
    TheUniqueDataRegistry()[LowerCaseCopyW(name)] = KindFunctions{create, clone};
}

size_t CountUniqueDataKinds() {
    std::lock_guard<std::mutex> lock(registryMutex);
    return TheUniqueDataRegistry().size();
}

UniqueDataRef CreateUniqueData(const std::wstring& name) {
    KindFunctions kind;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const Registry& registry = TheUniqueDataRegistry();
        const auto found = registry.find(LowerCaseCopyW(name));
        if (found == registry.end())
            return nullptr;
        kind = found->second;
    }
    return kind.create ? UniqueDataRef(kind.create()) : nullptr;
}

// Kinds are tried in name order until one recognises the source. UDDummy's Clone also accepts
// derived types, so a kind deriving from another registered kind is copied in full only if its
// name sorts first.
UniqueDataRef CloneUniqueData(const UniqueData& source) {
    for (const auto& [name, kind] : Snapshot())
        if (kind.clone)
            if (UniqueData* copy = kind.clone(source))
                return UniqueDataRef(copy);
    return nullptr;
}

UniqueDataRef ReadUniqueData(const TiXmlElement& element) {
    UniqueDataRef made = CreateUniqueData(WidenString(element.ValueStr()));
    if (!made || !made->Load(&element))
        return nullptr;
    return made;
}

void InstallUniqueDataMaker() {
    RegisterUniqueDataKinds();
    SetUniqueDataMaker([](const std::wstring&, const TiXmlElement& element) -> UniqueDataRef {
        return ReadUniqueData(element);
    });
}

} // namespace Kit
