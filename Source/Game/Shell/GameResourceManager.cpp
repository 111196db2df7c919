/*
 * Adapts the framework's resource loading to the game's manifests. Parsing creates the records,
 * and fonts marked for loading are installed at that moment, while images and sound lists wait
 * until they are loaded. An image is first looked for in the shared image store, a sound list goes
 * to the sound manager, and the framework's own code handles the rest. A sound record remembers
 * where its list went so that its release can undo the load; installed fonts stay until the
 * manager is destroyed.
 */
#include "Game/Shell/GameResourceManager.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Files/XMLParser.h"
#include "Framework/Fonts/PrivateFonts.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Shell/SoundManager.h"

#include <algorithm>

namespace Kit {

CResourceManager* TheResourceManager = nullptr;

namespace {

constexpr const char* kLoadPrefix = "!load:";

// A text shorter than the prefix is simply no match: compare cuts the count to the characters
// there are, so "!lo" against "!load:" compares unequal without an exception.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

CResourceManager::CResourceManager(SharedImageStore* images) : ResourceManager(images) {
    SetReplaceDuplicates(true);
    SetSkipFailedImages(true);
    TheResourceManager = this;
}

CResourceManager::~CResourceManager() {
    // Fonts are removed by the name or handle their installation reported, not by the path in the
    // manifest, so both lists have to hold exactly those values.
    for (const std::string& file : installedFontFiles)
        RemovePrivateFontFile(file);
    for (int handle : fontMemoryHandles)
        RemovePrivateFontMemory(handle);
    // A manager created later has put itself here, and its pointer must survive the end of this
    // one.
    if (TheResourceManager == this)
        TheResourceManager = nullptr;
}

// An id of -1 means not loaded. A record loaded without a sound manager has an id but a null
// manager, so there is nothing to unload. Resetting both fields makes a second call harmless.
void CResourceManager::CSoundRes::DeleteResource() {
    if (soundId != -1 && sounds)
        sounds->UnloadSoundList(path);
    sounds = nullptr;
    soundId = -1;
}

// --- Parsing -------------------------------------------------------------------------

bool CResourceManager::ParseSoundResource(const XMLParserElement& element) {
    // The record must be a CSoundRes, because LoadSound casts to that type without a check.
    std::unique_ptr<BaseRes> record = std::make_unique<CSoundRes>();
    if (ParseCommonResource(element, record, soundMap))
        return true;
    // A refusal above is not final: the same record is offered as a redefinition, and the element
    // fails only if that yields null.
    return TakeRedefinition(record, soundMap) != nullptr;
}

bool CResourceManager::ParseFontResource(const XMLParserElement& element) {
    if (!ResourceManager::ParseFontResource(element))
        return false;
    auto path = element.attributes.find(L"path");
    if (path == element.attributes.end())
        return true;
    const std::string written = NarrowString(path->second);
    if (!StartsWith(written, kLoadPrefix))
        return true;
    // The prefix is cut off and the rest appended to the default path with no separator added:
    // with "Data/Fonts/", the path "!load:a.ttf" installs "Data/Fonts/a.ttf".
    return InstallFont(defaultPath + written.substr(std::char_traits<char>::length(kLoadPrefix)));
}

// Tries the system's file installation first and the font's bytes second. A path is noted as
// installed only after one of them succeeded, so a repeated manifest does not install it twice,
// but a failed font is tried again.
bool CResourceManager::InstallFont(const std::string& file) {
    if (std::find(installedSources.begin(), installedSources.end(), file) != installedSources.end())
        return true;
    std::string installedAs;
    if (InstallPrivateFontFile(file, &installedAs)) {
        installedFontFiles.push_back(installedAs);
    } else {
        // Not a file on the disk (or not one the system takes): its bytes, from the
        // archive or the disk.
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(file, bytes, FileKind::Font) || bytes.empty())
            return Fail("Failed to load font: " + file + " (missing, empty or unreadable)");
        int handle = InstallPrivateFontMemory(bytes);
        if (handle == 0)
            return Fail("Failed to load font: " + file + " (not a font file the system takes)");
        fontMemoryHandles.push_back(handle);
    }
    installedSources.push_back(file);
    return true;
}

// --- Loading ---------------------------------------------------------------------------

bool CResourceManager::LoadImage(ImageRes* record) {
    // The normalised key serves only the lookup; the store is then asked with the record's own
    // path and variant. If it returns no image, the framework's loader takes over.
    const std::string key = NormalizeImagePath(record->path, false);
    if (images->Contains(key)) {
        bool isNew = false;
        SharedImageRef shared = images->GetSharedImage(record->path, record->variant, &isNew);
        if (shared) {
            // Another record read this file: its image is shared as it is.
            record->image = shared;
            ResourceLoaded(record);
            return true;
        }
    }
    return ResourceManager::LoadImage(record);
}

bool CResourceManager::LoadFont(FontRes* record) {
    if (StartsWith(record->path, kLoadPrefix)) {
        // Installed while the manifest was read; later "!sys:" fonts use its faces.
        ResourceLoaded(record);
        return true;
    }
    return ResourceManager::LoadFont(record);
}

bool CResourceManager::LoadSound(SoundRes* record) {
    auto* sound = static_cast<CSoundRes*>(record);
    if (!sounds) {
        // The id only marks the record as loaded; it does not number a sound, since one list can
        // define many.
        sound->soundId = 1;
        ResourceLoaded(record);
        return true;
    }
    SoundListResult result = sounds->LoadSoundList(record->path);
    if (!result.read)
        return Fail("Failed to load sound list: " + result.problem);
    sound->soundId = 1;
    sound->sounds = sounds;
    ResourceLoaded(record);
    // Checked after the record is marked as loaded, so that releasing it still unloads the list
    // although this call reports failure.
    if (result.skippedElements > 0)
        return Fail(FormatString("Sound without alias in sound list: %s", record->path.c_str()));
    return true;
}

// --- Release -----------------------------------------------------------------------------

void CResourceManager::DeleteResources(ResMap& map, const std::string& group) {
    for (auto entry = map.begin(); entry != map.end();) {
        BaseRes* record = entry->second.get();
        if (record->group != group) {
            ++entry;
            continue;
        }
        // The record's resource and its group entries must go first, because erasing the map entry
        // destroys the record. The iterator erase returns continues the walk.
        record->DeleteResource();
        // Out of every list too, so that no list still points at it.
        RemoveFromGroups(record);
        entry = map.erase(entry);
    }
}

void CResourceManager::UnloadGroupResources(const std::string& group) {
    if (group.empty())
        return;
    ResourceManager::UnloadGroupResources(group);
}

void CResourceManager::ReleaseGroupImages(const std::string& group) {
    if (group.empty())
        return;
    // The qualified call avoids this class's override, which would erase the records as well.
    ResourceManager::DeleteResources(imageMap, group);
    loadedGroups.erase(group);
}

std::vector<std::string> CResourceManager::LoadedGroups() const {
    return {loadedGroups.begin(), loadedGroups.end()};
}

std::vector<std::string> CResourceManager::DefinedGroups() const {
    std::vector<std::string> defined;
    // Groups whose records were all released are passed over, even if their name is still in the
    // map.
    for (const auto& [group, records] : groups)
        if (!records.empty())
            defined.push_back(group);
    return defined;
}

std::vector<std::string> CResourceManager::CollectGroupResources(const std::string& group, bool onlyLoaded) {
    std::vector<std::string> paths;
    if (group.empty())
        return paths;
    for (const auto& entry : imageMap) {
        const auto* record = static_cast<const ImageRes*>(entry.second.get());
        if (record->group != group || record->fromProgram)
            continue;
        if (onlyLoaded && !record->image)
            continue;
        // Two records that name the same file list its path twice.
        paths.push_back(record->path);
    }
    return paths;
}

} // namespace Kit
