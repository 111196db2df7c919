// No animation of the sample heroine (her figure and her five pairs of shoes)
// steps through cels that all show one picture: each step would redraw its box
// for nothing, and the shoes' idle loop, which runs for as long as she stands in
// a shop, drew twelve frames a second of a still screen.
#include "Framework/Files/ImageLib.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Folder = std::string(KIT_SOURCE_DIR) + "/Data/Resources/Character/Baker/";

// The cels of a sheet of `columns` x 24, row by row.
struct Sheet {
    std::unique_ptr<Kit::ImageLib::Image> picture;
    int columns = 1;
    std::vector<uint32_t> Cel(int index) const {
        const int width = picture->width / columns;
        const int height = picture->height / 24;
        const int left = index % columns * width;
        const int top = index / columns * height;
        std::vector<uint32_t> pixels;
        for (int y = top; y < top + height; ++y) {
            const uint32_t* row = picture->bits + static_cast<size_t>(y) * picture->width + left;
            pixels.insert(pixels.end(), row, row + width);
        }
        return pixels;
    }
};

Sheet ReadSheet(const std::string& resources, const std::string& image) {
    TiXmlDocument manifest;
    EXPECT_TRUE(manifest.LoadFile(resources)) << resources;
    Sheet sheet;
    const TiXmlElement* group =
        manifest.RootElement() ? manifest.RootElement()->FirstChildElement("Resources") : nullptr;
    for (const TiXmlElement* e = group ? group->FirstChildElement("Image") : nullptr; e;
         e = e->NextSiblingElement("Image"))
        if ("IMAGE_" + std::string(e->Attribute("id")) == image) {
            sheet.picture.reset(Kit::ImageLib::GetImage(std::string(KIT_SOURCE_DIR) +
                                                        "/Data/Images/Character/" + e->Attribute("path")));
            e->QueryIntAttribute("cols", &sheet.columns);
        }
    return sheet;
}

// For every animation of the file that steps through more than one cel: not all
// of its cels show the same picture.
void ExpectNoLoopOverOnePicture(const std::string& animations, const std::string& resources) {
    TiXmlDocument file;
    ASSERT_TRUE(file.LoadFile(animations)) << animations;
    const TiXmlElement* images = file.RootElement()->FirstChildElement("Images");
    ASSERT_NE(images, nullptr) << animations;
    std::map<std::string, Sheet> sheets;
    for (const TiXmlElement* e = images->FirstChildElement("Image"); e; e = e->NextSiblingElement("Image")) {
        auto [found, read] = sheets.try_emplace(e->Attribute("image"));
        if (read)
            found->second = ReadSheet(resources, found->first);
        const Sheet& sheet = found->second;
        ASSERT_TRUE(sheet.picture) << animations << ": " << e->Attribute("image");
        std::vector<int> cels;
        std::stringstream list(e->FirstChildElement("Sequence")->Attribute("frames"));
        for (std::string cel; std::getline(list, cel, ',');)
            cels.push_back(std::stoi(cel));
        bool steps = false;
        bool changes = false;
        for (int cel : cels) {
            steps = steps || cel != cels.front();
            changes = changes || sheet.Cel(cel) != sheet.Cel(cels.front());
        }
        EXPECT_TRUE(changes || !steps)
            << animations << ", " << e->Attribute("id") << ": every cel shows the same picture; show one";
    }
}

TEST(HeroineSampleCels, NoAnimationLoopsOverCelsOfOnePicture) {
    ExpectNoLoopOverOnePicture(Folder + "animation.xml", Folder + "resources.xml");
    for (int level = 1; level <= 5; ++level) {
        const std::string shoes = Folder + "Shoes" + std::to_string(level) + "/";
        ExpectNoLoopOverOnePicture(shoes + "animation.xml", shoes + "resources.xml");
    }
}

} // namespace
