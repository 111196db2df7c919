#pragma once

#include <string>
#include <vector>

namespace Kit {

// The start-up configuration of the game, read from "Data/Resources/Config.xml":
// its names and window title, version texts, the key its settings are stored
// under, and where and how the save file is written. A plain record; the game
// application fills it during start-up and the rest of the game reads it through
// TheGameConfig.
class GameConfig {
public:
    static constexpr const char* DefaultPath = "Data/Resources/Config.xml";
    static constexpr const wchar_t* DefaultRegistryKey = L"Quillon Games\\Sugarloft_Def";
    static constexpr const wchar_t* DefaultSavePath = L"Quillon Games\\Sugarloft Def";
    static constexpr const wchar_t* DefaultSaveFile = L"SaveSlots.qz";

    GameConfig();
    ~GameConfig();
    GameConfig(const GameConfig&) = default;
    GameConfig& operator=(const GameConfig&) = default;

    // Reads the file through the archive layer. A file that cannot be read or
    // parsed, or one without a Game element, leaves every field as it was. Once
    // Game is found, each attribute it and the Version, Registry and Saving
    // elements name replaces its field (an absent one empties it); then the
    // registry key, save folder and save file are normalised (single backslashes,
    // no leading or trailing one; empty ones take their defaults). A save folder
    // that would leave the saved-games folder (a ".." component, a drive or a
    // root) and a save file that is not a plain file name take their defaults, as
    // does a save folder not given; each of those is noted (`notes`).
    // False when the file or its Game element is not there; `problem` then names the
    // file and what is wrong (line and column of a parse error).
    bool Load(const std::string& path = DefaultPath, std::string* problem = nullptr);

    // The game name, a blank and the game number.
    std::wstring ProductName() const { return gameName + L" " + gameNumber; }
    // The save file below the saved-games folder: folder/savePath/saveFile with '/'
    // separators. Never outside the folder, whatever the fields hold.
    std::string SaveFilePath(const std::string& savedGamesFolder) const;

    std::wstring gameName = L"Sugarloft_Def";
    std::wstring gameNumber = L"def";
    std::wstring gameTitle;
    std::wstring versionName;
    std::wstring versionText;
    std::wstring versionNumber;
    std::wstring fullVersionText;
    std::wstring registryKey = DefaultRegistryKey;
    std::wstring savePath = L"\\Quillon Games\\Sugarloft Def\\";
    std::wstring saveFile = DefaultSaveFile;
    // Write the save file plain instead of scrambled.
    bool saveDebug = false;
    // What the last Load replaced with a default that the file asked otherwise (a
    // save folder missing or leaving the saved-games folder, a save file that is no
    // plain file name), a line each for the log.
    std::vector<std::string> notes;
};

// The configuration of the running game; null outside the game application's life.
extern GameConfig* TheGameConfig;

} // namespace Kit
