// Every customer's bubble stands whole on the screen, for every sample day: the
// seats a day fills (its maxCustomerCount, at most the bubble spots of its
// location's layout), each with the shop's single bubble at its seat's bubble
// spot and the wide bubble of a couple where the shop puts it (the spot's second
// point, x1 and y1, in a shop whose customers queue; the spot itself in the
// others). A bubble is as large as its normal picture.

#include "Framework/Files/ImageLib.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kit;
namespace fs = std::filesystem;

// The design size of the game's window.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct BubbleSpot {
    int id = 0;
    int x = 0;
    int y = 0;
    int x1 = 0;
    int y1 = 0;
};

int IntAttribute(const TiXmlElement& element, const char* name, int missing) {
    int value = missing;
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : missing;
}

// The bubble spots of a screen's layout, by id (the order the customer manager
// gives them to its seats).
std::vector<BubbleSpot> BubbleSpots(const std::string& layout) {
    std::vector<BubbleSpot> spots;
    TiXmlDocument document;
    if (!document.LoadFile(layout) || !document.RootElement())
        return spots;
    const TiXmlElement* list = document.RootElement()->FirstChildElement("WorkSpots");
    for (const TiXmlElement* spot = list ? list->FirstChildElement("Spot") : nullptr; spot;
         spot = spot->NextSiblingElement("Spot")) {
        const char* allow = spot->Attribute("allow");
        std::wstring allowed = allow ? LowerCaseCopyW(WidenString(allow)) : std::wstring();
        std::replace(allowed.begin(), allowed.end(), L'.', L',');
        std::replace(allowed.begin(), allowed.end(), L' ', L',');
        if ((L"," + allowed + L",").find(L",bubble,") == std::wstring::npos)
            continue;
        BubbleSpot place;
        place.id = IntAttribute(*spot, "id", -1);
        place.x = IntAttribute(*spot, "x", 0);
        place.y = IntAttribute(*spot, "y", 0);
        const bool second = spot->Attribute("x1") && spot->Attribute("y1");
        place.x1 = second ? IntAttribute(*spot, "x1", 0) : place.x;
        place.y1 = second ? IntAttribute(*spot, "y1", 0) : place.y;
        spots.push_back(place);
    }
    std::sort(spots.begin(), spots.end(),
              [](const BubbleSpot& a, const BubbleSpot& b) { return a.id < b.id; });
    return spots;
}

// The bubbles' pictures by id, from their manifest.
std::map<std::string, std::string> BubblePictures() {
    std::map<std::string, std::string> pictures;
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Customers/BubbleResources.xml") || !document.RootElement())
        return pictures;
    for (const TiXmlElement* group = document.RootElement()->FirstChildElement("Resources"); group;
         group = group->NextSiblingElement("Resources")) {
        std::string folder;
        for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::string(e->Value()) == "SetDefaults" && e->Attribute("path"))
                folder = e->Attribute("path");
            else if (std::string(e->Value()) == "Image" && e->Attribute("id") && e->Attribute("path"))
                pictures[e->Attribute("id")] = folder + "/" + e->Attribute("path");
        }
    }
    return pictures;
}

// The size of a bubble file's normal picture; 0 x 0 when it cannot be read.
Point BubbleSize(const std::wstring& file, const std::map<std::string, std::string>& pictures) {
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Customers/Bubbles/" + NarrowString(file)) ||
        !document.RootElement())
        return Point();
    const TiXmlElement* images = document.RootElement()->FirstChildElement("Images");
    const TiXmlElement* normal = images ? images->FirstChildElement("NormalImage") : nullptr;
    const char* id = normal ? normal->Attribute("imageID") : nullptr;
    const auto picture = id ? pictures.find(id) : pictures.end();
    if (picture == pictures.end())
        return Point();
    const std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(picture->second));
    return image ? Point(image->width, image->height) : Point();
}

struct Location {
    std::string name;
    std::string folder;
};

std::vector<Location> Locations() {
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

// The customer manager that plays a location's days.
CustomerManager* ManagerOf(const std::string& location) {
    if (location == "Bakery")
        return &TPSCustomerManager::Instance();
    if (location == "PizzaShop")
        return &PizzaCustomerManager::Instance();
    if (location == "FashionShop")
        return &ShopCustomerManager::Instance();
    return nullptr;
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.width << " x " << r.height;
    return out.str();
}

bool OnScreen(const Rect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= kScreenWidth && r.y + r.height <= kScreenHeight;
}

class SampleBubbles : public ::testing::Test {
protected:
    // The sample data is read where it lies.
    struct AtSourceRoot {
        AtSourceRoot() { fs::current_path(KIT_SOURCE_DIR); }
    } atSourceRoot;
};

TEST_F(SampleBubbles, EverySeatsBubbleStaysOnTheScreenOnEveryDay) {
    const std::map<std::string, std::string> pictures = BubblePictures();
    std::vector<std::string> findings;
    int days = 0;
    for (const Location& location : Locations()) {
        const CustomerManager* manager = ManagerOf(location.name);
        ASSERT_NE(manager, nullptr) << "no customer manager known for " << location.name;
        const CustomerPlayStyle& style = manager->GetStyle();
        const Point single = BubbleSize(style.singleBubble, pictures);
        const Point pair = BubbleSize(style.doubleBubble, pictures);
        ASSERT_GT(single.x, 0) << NarrowString(style.singleBubble);
        ASSERT_GT(pair.x, 0) << NarrowString(style.doubleBubble);
        const std::vector<BubbleSpot> spots =
            BubbleSpots("Data/Resources/Screens/" + location.name + "/layout.xml");
        ASSERT_FALSE(spots.empty()) << location.name;
        std::vector<fs::path> dayFiles;
        for (const auto& entry : fs::directory_iterator(location.folder))
            if (entry.path().extension() == ".xml")
                dayFiles.push_back(entry.path());
        std::sort(dayFiles.begin(), dayFiles.end());
        for (const fs::path& file : dayFiles) {
            TiXmlDocument day;
            ASSERT_TRUE(day.LoadFile(file.string()) && day.RootElement()) << file;
            ++days;
            const int seats =
                std::min(IntAttribute(*day.RootElement(), "maxCustomerCount", static_cast<int>(spots.size())),
                         static_cast<int>(spots.size()));
            for (int seat = 0; seat < seats; ++seat) {
                const BubbleSpot& spot = spots[static_cast<size_t>(seat)];
                const Rect alone(spot.x, spot.y, single.x, single.y);
                const Rect couple = style.queue ? Rect(spot.x1, spot.y1, pair.x, pair.y)
                                                : Rect(spot.x, spot.y, pair.x, pair.y);
                const std::string where = file.generic_string() + " seat " + std::to_string(seat) + ": ";
                if (!OnScreen(alone))
                    findings.push_back(where + "the bubble at " + Describe(alone));
                if (!OnScreen(couple))
                    findings.push_back(where + "a couple's bubble at " + Describe(couple));
            }
        }
    }
    EXPECT_GT(days, 10);
    std::string report;
    for (const std::string& line : findings)
        report += line + "\n";
    EXPECT_TRUE(findings.empty()) << report;
}

} // namespace
