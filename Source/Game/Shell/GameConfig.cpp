/*
 * Reads the game's configuration from an XML file and turns its save settings into the path of the
 * save file. Load takes names, version texts, registry key and save location from elements below
 * the root, then replaces empty or unacceptable save settings with defaults and records each such
 * replacement of the save location in the notes. SaveFilePath joins the result to a folder given
 * by the caller, checking the settings once more. Paths are held with backslashes and turned to
 * '/' only when that final path is built.
 */
#include "Game/Shell/GameConfig.h"

#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Shell/XmlText.h"
#include "libCore/DataPath.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

GameConfig* TheGameConfig = nullptr;

namespace {

// Backslashes, no doubled separator, one trailing and one leading backslash removed.
std::wstring Normalized(std::wstring path) {
    NormalizePathW(path, false, true, true);
    return path;
}

// The path with '/' separators and without separators at either end.
std::string Trimmed(const std::wstring& path) {
    std::string narrow = NarrowString(path);
    // An empty result here makes SaveFilePath skip the folder or fall back to the default file
    // name.
    if (narrow.empty() && !path.empty()) // characters a file name of ours cannot hold
        return std::string();
    for (char& c : narrow)
        if (c == '\\')
            c = '/';
    size_t first = narrow.find_first_not_of('/');
    size_t last = narrow.find_last_not_of('/');
    // For "\Foo\Bar\" first is 1 and last is 7, so seven characters remain: "Foo/Bar". A path of
    // separators alone has no first, and substr would throw on npos, hence the test.
    return first == std::string::npos ? std::string() : narrow.substr(first, last - first + 1);
}

} // namespace

GameConfig::GameConfig() = default;
GameConfig::~GameConfig() = default;

// Returns false only when the document cannot be loaded or has no Game element; both exits come
// before any field or note is changed. `problem` may be null.
bool GameConfig::Load(const std::string& path, std::string* problem) {
    TiXmlDocument document;
    if (!LoadXmlDocument(document, path)) {
        if (problem)
            *problem = XmlLoadProblem(document, path);
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* game = root ? root->FirstChildElement("Game") : nullptr;
    if (!game) {
        if (problem)
            *problem = path + ": there is no element Game below the root";
        return false;
    }

    GetDecodedAttr(game, "name", gameName);
    GetDecodedAttr(game, "number", gameNumber);
    GetDecodedAttr(game, "title", gameTitle);
    if (const TiXmlElement* version = root->FirstChildElement("Version")) {
        GetDecodedAttr(version, "name", versionName);
        GetDecodedAttr(version, "text", versionText);
        GetDecodedAttr(version, "number", versionNumber);
        // "Beta" and "1.2" give "Beta 1.2"; the space stays even when one part is empty.
        fullVersionText = versionText + L" " + versionNumber;
    }
    if (const TiXmlElement* registry = root->FirstChildElement("Registry"))
        GetDecodedAttr(registry, "key", registryKey);
    if (const TiXmlElement* saving = root->FirstChildElement("Saving")) {
        saveDebug = GetXmlBoolAttr(saving, "debug", false);
        GetDecodedAttr(saving, "path", savePath);
        GetDecodedAttr(saving, "file", saveFile);
    }

    notes.clear();
    const auto quoted = [](const std::wstring& text) { return "\"" + NarrowString(text) + "\""; };
    registryKey = registryKey.empty() ? DefaultRegistryKey : Normalized(registryKey);
    if (savePath.empty() || !root->FirstChildElement("Saving"))
        notes.push_back(path + " names no Saving path; the saves go to the default folder " +
                        quoted(DefaultSavePath));
    savePath = savePath.empty() ? DefaultSavePath : Normalized(savePath);
    // Normalizing comes before the two checks below, so they judge the form that is kept.
    saveFile = saveFile.empty() ? DefaultSaveFile : Normalized(saveFile);
    // The save file is data too: it must not name a place outside the saved games.
    if (!IsSafeDataPath(savePath)) {
        notes.push_back(path + ": the Saving path " + quoted(savePath) +
                        " would leave the saved-games folder; the saves go to the default folder " +
                        quoted(DefaultSavePath));
        savePath = DefaultSavePath;
    }
    if (!IsPlainFileName(saveFile)) {
        notes.push_back(path + ": the Saving file " + quoted(saveFile) + " is no plain file name; " +
                        quoted(DefaultSaveFile) + " is used");
        saveFile = DefaultSaveFile;
    }
    return true;
}

std::string GameConfig::SaveFilePath(const std::string& savedGamesFolder) const {
    std::wstring folder = Normalized(savePath);
    // Checked again because Load may have failed or not run, which leaves the fields unchecked.
    if (!IsSafeDataPath(folder))
        folder = DefaultSavePath;
    std::wstring file = IsPlainFileName(saveFile) ? saveFile : DefaultSaveFile;
    std::string joined = RemoveTrailingSlash(savedGamesFolder);
    std::string middle = Trimmed(folder);
    if (!middle.empty())
        joined += "/" + middle;
    std::string name = Trimmed(file);
    // "C:/Saves" with folder "Foo\Bar" and file "a.dat" gives "C:/Saves/Foo/Bar/a.dat".
    return joined + "/" + (name.empty() ? NarrowString(DefaultSaveFile) : name);
}

} // namespace Kit
