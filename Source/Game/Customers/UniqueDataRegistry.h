#pragma once

#include "Game/Customers/UniqueData.h"

#include <memory>
#include <string>
#include <typeinfo>

class TiXmlElement;

namespace Kit {

// The kinds of special behaviour by name: a map from the lower-cased kind name to
// the kind's create and clone functions. Filled once at start-up
// (RegisterUniqueDataKinds) before any day is read; read from the loading thread
// afterwards, so it is never changed while the game runs.
using UniqueDataCreate = UniqueData* (*)();
using UniqueDataClone = UniqueData* (*)(const UniqueData& source);
// Enters a kind under its name (any letter case); a later entry of a name
// replaces the earlier one.
void RegisterUniqueDataKind(const std::wstring& name, UniqueDataCreate create, UniqueDataClone clone);
// How many kinds are registered.
size_t CountUniqueDataKinds();

// What each kind supplies to the registry: made by name, copied from a behaviour
// of its own kind.
template <typename T> class UDDummy {
public:
    static UniqueData* Create() { return new T(); }
    // A copy when the source is a T (or derived from it); null otherwise.
    static UniqueData* Clone(const UniqueData& source) {
        const T* same = dynamic_cast<const T*>(&source);
        return same ? new T(*same) : nullptr;
    }
    static void RegisterUD(const std::wstring& name) { RegisterUniqueDataKind(name, &Create, &Clone); }
};

// Registers every kind this game has, under the names of the day files. Called
// once at start-up; calling it again changes nothing.
void RegisterUniqueDataKinds();
// A new behaviour of the named kind (any letter case); null for a name not
// registered.
UniqueDataRef CreateUniqueData(const std::wstring& name);
// A copy of the behaviour, of its own kind; null for a kind not registered.
UniqueDataRef CloneUniqueData(const UniqueData& source);
// A behaviour from its element of a day file: the tag names the kind, the kind
// reads the element. Null when no kind has that name or the kind rejects it.
UniqueDataRef ReadUniqueData(const TiXmlElement& element);
// The day files' "UniqueData" children become behaviours (the registry's kinds).
void InstallUniqueDataMaker();

} // namespace Kit
