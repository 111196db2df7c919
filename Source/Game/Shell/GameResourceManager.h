#pragma once

#include "Framework/Resources/ResourceManager.h"

#include <string>
#include <vector>

namespace Kit {

class CSoundManager;

// The game's resource manager: the framework's manager with the game's meaning of
// a manifest.
// - A Sound element names a sound-list file: loading it hands the file to the
//   sound manager, which defines the aliases the file lists; releasing it removes
//   them again. Its volume and pan attributes are not read.
// - A Font path "!load:<file>" installs the font file (below the current default
//   path) for this process, so that "!sys:" fonts can name its faces; the
//   installations are removed when the manager goes.
// - An image whose file the application's shared images already hold takes that
//   image as it is, without reading or changing it.
// - Releasing a group removes its records, so that its manifest defines it anew
//   when parsed again (screens parse their folder's manifest on every visit).
// - A redefined id replaces the earlier definition, and an Image element that
//   fails does not end the parse (its error is kept).
// Every failure keeps the first error text (Fail); the game shows it as fatal for
// its start-up manifest and group "Init".
class CResourceManager : public ResourceManager {
public:
    // The record of a Sound element: the sound list at its path.
    struct CSoundRes : SoundRes {
        void DeleteResource() override;
        CSoundManager* sounds = nullptr; // the manager the list was loaded into
    };

    explicit CResourceManager(SharedImageStore* images = nullptr);
    ~CResourceManager() override;

    // Where sound lists are loaded; without one, Sound records load as nothing.
    void SetSoundManager(CSoundManager* manager) { sounds = manager; }

    bool ParseSoundResource(const XMLParserElement& element) override;
    bool ParseFontResource(const XMLParserElement& element) override;

    bool LoadImage(ImageRes* record) override;
    bool LoadFont(FontRes* record) override;
    // Loads the sound list; fails (naming the file) when it cannot be read or one
    // of its entries has no alias.
    bool LoadSound(SoundRes* record) override;

    // Releases the records whose group is exactly this name and removes them from
    // the maps and the group lists.
    void DeleteResources(ResMap& map, const std::string& group) override;
    // The same on the three maps; an empty name releases nothing.
    void UnloadGroupResources(const std::string& group) override;
    // Lets the pictures of the group whose name is exactly this go while its
    // records stay, so that loading the group again reads them anew: for a group of
    // a manifest that is not parsed again (the start-up manifest's).
    void ReleaseGroupImages(const std::string& group);

    // The file paths of the group's images in id order, without images the program
    // makes ("!program") and, when onlyLoaded, without images not loaded now.
    std::vector<std::string> CollectGroupResources(const std::string& group, bool onlyLoaded);
    // The groups loaded now (and not released since), and the groups that have
    // records now, each in name order, letter case ignored.
    std::vector<std::string> LoadedGroups() const;
    std::vector<std::string> DefinedGroups() const;

    const std::vector<std::string>& GetInstalledFontFiles() const { return installedFontFiles; }
    const std::vector<int>& GetFontMemoryHandles() const { return fontMemoryHandles; }

private:
    bool InstallFont(const std::string& file);

    CSoundManager* sounds = nullptr;
    std::vector<std::string> installedFontFiles; // in installation order
    std::vector<int> fontMemoryHandles;          // likewise
    std::vector<std::string> installedSources;   // the data paths already installed
};

// The game's resource manager; null outside its life.
extern CResourceManager* TheResourceManager;

} // namespace Kit
