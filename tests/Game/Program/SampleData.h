#pragma once
// Reading the sample game's data (Data/ of the source tree) as it lies, for the
// tests that check every sample day: the locations, their day files and the
// pictures of a resource manifest.

#include "Framework/Files/ImageLib.h"
#include "Framework/Util/Rect.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Kit::SampleData {

inline int IntAttribute(const TiXmlElement& element, const char* name, int missing) {
    int value = missing;
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : missing;
}

struct Picture {
    std::string path;
    int cols = 1;
    int rows = 1;
};

// The text with every attribute written without a value inside a tag ("bold" in
// <Font ... bold shadow/>) given an empty one; comments and quoted values as they are.
inline std::string WithFlagValues(const std::string& text) {
    std::string out;
    bool inTag = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out += c;
        if (!inTag) {
            inTag = c == '<' && i + 1 < text.size() && text[i + 1] != '!' && text[i + 1] != '?';
            continue;
        }
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            inTag = false;
        } else if (std::isspace(static_cast<unsigned char>(c)) && i + 1 < text.size() &&
                   (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) {
            size_t end = i + 1;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            size_t next = end;
            while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
                ++next;
            if (next < text.size() && text[next] != '=') {
                out += text.substr(i + 1, end - i - 1) + "=\"\"";
                i = end - 1;
            }
        }
    }
    return out;
}

// The pictures of a resource manifest by their full id (its group's id prefix
// and its own).
inline std::map<std::string, Picture> ManifestPictures(const std::string& manifest) {
    std::map<std::string, Picture> pictures;
    // A manifest may carry flags without a value ("nopal"), which the game's
    // reader takes and TinyXML does not: they are given one first.
    std::ifstream in(manifest);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string valued = WithFlagValues(text);
    TiXmlDocument document;
    document.Parse(valued.c_str());
    if (document.Error() || !document.RootElement())
        return pictures;
    for (const TiXmlElement* group = document.RootElement()->FirstChildElement("Resources"); group;
         group = group->NextSiblingElement("Resources")) {
        std::string folder;
        std::string prefix;
        for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::string(e->Value()) == "SetDefaults") {
                folder = e->Attribute("path") ? e->Attribute("path") : "";
                prefix = e->Attribute("idprefix") ? e->Attribute("idprefix") : "";
            } else if (std::string(e->Value()) == "Image" && e->Attribute("id") && e->Attribute("path")) {
                pictures[prefix + e->Attribute("id")] = {folder + "/" + e->Attribute("path"),
                                                         std::max(1, IntAttribute(*e, "cols", 1)),
                                                         std::max(1, IntAttribute(*e, "rows", 1))};
            }
        }
    }
    return pictures;
}

// The box of a picture file's opaque pixels; empty when it cannot be read.
inline Rect OpaqueBox(const std::string& path) {
    const std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(path));
    Rect box;
    bool first = true;
    for (int y = 0; image && image->bits && y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if ((image->bits[y * image->width + x] >> 24) != 0) {
                box = first ? Rect(x, y, 1, 1) : box.BoundingUnion(Rect(x, y, 1, 1));
                first = false;
            }
    return box;
}

struct Location {
    std::string name;
    std::string folder;
};

// The locations of the town, with the folder of their day files.
inline std::vector<Location> Locations() {
    std::vector<Location> locations;
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Levels/LevelDefinitions.xml") || !document.RootElement())
        return locations;
    for (const TiXmlElement* level = document.RootElement()->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        std::string folder = level->Attribute("folder") ? level->Attribute("folder") : "";
        std::replace(folder.begin(), folder.end(), '\\', '/');
        locations.push_back({level->Attribute("name") ? level->Attribute("name") : "", folder});
    }
    return locations;
}

// A location's day files, in order.
inline std::vector<std::filesystem::path> DayFiles(const Location& location) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(location.folder))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A sweep's findings, a line each, for its failure message.
inline std::string FindingLines(const std::vector<std::string>& findings) {
    std::string report;
    for (const std::string& line : findings)
        report += line + "\n";
    return report;
}

} // namespace Kit::SampleData
