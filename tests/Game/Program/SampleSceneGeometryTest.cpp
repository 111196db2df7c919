// Where the sample data puts what a player sees, checked on the data itself: the
// day clock's hand turns about the cap in the middle of its face in every shop;
// in the bakery the heroine, at any node of her walk, is drawn behind a piece she
// stands behind and over one she stands in front of, on every day; the collection
// book's pictures lie on their page, clear of its edges and fold.

#include "Framework/Files/ImageLib.h"
#include "Framework/Util/Rect.h"
#include "SampleData.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kit;
namespace fs = std::filesystem;

int GeometryInt(const TiXmlElement& element, const char* name, int missing) {
    int value = missing;
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : missing;
}

std::string GeometryText(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

using GeometryPicture = SampleData::Picture;

// Adds the pictures of a resource manifest to `pictures`.
void ReadGeometryPictures(const std::string& manifest, std::map<std::string, GeometryPicture>& pictures) {
    for (auto& [id, picture] : SampleData::ManifestPictures(manifest))
        pictures[id] = std::move(picture);
}

// The size of one cel of a picture; 0 x 0 when it cannot be read.
Point GeometryCelSize(const GeometryPicture& picture) {
    const std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(picture.path));
    return image ? Point(image->width / picture.cols, image->height / picture.rows) : Point();
}

const TiXmlElement* GeometrySceneImage(const TiXmlDocument& document, const std::string& id) {
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* list = root ? root->FirstChildElement() : nullptr; list;
         list = list->NextSiblingElement())
        for (const TiXmlElement* e = list->FirstChildElement("Image"); e; e = e->NextSiblingElement("Image"))
            if (GeometryText(*e, "id") == id)
                return e;
    return nullptr;
}

bool GeometryOverlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class SampleSceneGeometry : public ::testing::Test {
protected:
    // The sample data is read where it lies.
    struct AtSourceRoot {
        AtSourceRoot() { fs::current_path(KIT_SOURCE_DIR); }
    } atSourceRoot;
};

// The face's cap is a dark disc: from the hand's foot, the point the hand turns
// about, it reaches as far left as right and as far up as down (a pixel apart at
// most, the foot lying on a pixel's corner).
TEST_F(SampleSceneGeometry, EveryShopsClockHandTurnsAboutTheCapInTheMiddleOfItsFace) {
    for (const std::string shop : {"Bakery", "PizzaShop", "FashionShop"}) {
        SCOPED_TRACE(shop);
        const std::string folder = "Data/Resources/Screens/" + shop + "/";
        std::map<std::string, GeometryPicture> pictures;
        ReadGeometryPictures(folder + "resources.xml", pictures);
        TiXmlDocument scene;
        ASSERT_TRUE(scene.LoadFile(folder + "sceneimages.xml"));
        const TiXmlElement* back = GeometrySceneImage(scene, "ID_LEVEL_CLOCK_BACK");
        const TiXmlElement* hand = GeometrySceneImage(scene, "ID_LEVEL_CLOCK_HAND");
        ASSERT_TRUE(back && hand);
        const auto facePicture = pictures.find(GeometryText(*back, "image"));
        const auto handPicture = pictures.find(GeometryText(*hand, "image"));
        ASSERT_TRUE(facePicture != pictures.end() && handPicture != pictures.end());
        const Point handSize = GeometryCelSize(handPicture->second);
        const std::unique_ptr<ImageLib::Image> face(ImageLib::GetImage(facePicture->second.path));
        ASSERT_TRUE(face && face->bits && handSize.x > 0);
        const Point foot(GeometryInt(*hand, "x", 0) - GeometryInt(*back, "x", 0) + handSize.x / 2,
                         GeometryInt(*hand, "y", 0) - GeometryInt(*back, "y", 0) + handSize.y);
        const auto dark = [&face](int x, int y) {
            if (x < 0 || y < 0 || x >= face->width || y >= face->height)
                return false;
            const uint32_t pixel = face->bits[y * face->width + x];
            const int luminance =
                (30 * static_cast<int>((pixel >> 16) & 255) + 59 * static_cast<int>((pixel >> 8) & 255) +
                 11 * static_cast<int>(pixel & 255)) /
                100;
            return (pixel >> 24) > 200 && luminance < 110;
        };
        const auto reach = [&dark, &foot](int dx, int dy) {
            int steps = 0;
            while (steps < 100 && dark(foot.x + dx * (steps + 1), foot.y + dy * (steps + 1)))
                ++steps;
            return steps;
        };
        ASSERT_TRUE(dark(foot.x, foot.y))
            << "the hand's foot " << foot.x << "," << foot.y << " is off the cap";
        EXPECT_LE(std::abs(reach(-1, 0) - reach(1, 0)), 1) << "foot " << foot.x << "," << foot.y;
        EXPECT_LE(std::abs(reach(0, -1) - reach(0, 1)), 1) << "foot " << foot.x << "," << foot.y;
    }
}

// The bakery's pieces on every day (the layout's own and each day's), each
// bottom-centred on its spot as large as its picture, and the heroine at every
// node (her picture drawn at its offset from her feet): where the two overlap, the
// one standing further back is in a lower layer of the layout's layer table (a
// piece by its middle, the heroine by her feet), so that it is drawn first.
TEST_F(SampleSceneGeometry, TheBakerIsDrawnBehindThePiecesSheStandsBehindAndOverTheOthers) {
    std::map<std::string, GeometryPicture> pictures;
    std::map<std::string, std::string> pieceImages;
    for (const auto& entry : fs::recursive_directory_iterator("Data/Resources/Equipment/Bakery")) {
        const std::string name = entry.path().filename().string();
        if (name == "resources.xml")
            ReadGeometryPictures(entry.path().string(), pictures);
        if (name != "Equipment.xml")
            continue;
        TiXmlDocument file;
        ASSERT_TRUE(file.LoadFile(entry.path().string()) && file.RootElement()) << entry.path();
        for (const TiXmlElement* piece = file.RootElement()->FirstChildElement(); piece;
             piece = piece->NextSiblingElement()) {
            const TiXmlElement* images = piece->FirstChildElement("Images");
            const TiXmlElement* image = images ? images->FirstChildElement("Image") : nullptr;
            if (image)
                pieceImages[piece->Value()] = GeometryText(*image, "id");
        }
    }
    ReadGeometryPictures("Data/Resources/Character/Baker/resources.xml", pictures);
    TiXmlDocument heroine;
    ASSERT_TRUE(heroine.LoadFile("Data/Resources/Character/Baker/animation.xml"));
    const TiXmlElement* walk = GeometrySceneImage(heroine, "ID_BAKER_EAST");
    ASSERT_TRUE(walk);
    const auto heroinePicture = pictures.find(GeometryText(*walk, "image"));
    ASSERT_NE(heroinePicture, pictures.end());
    const Point cel = GeometryCelSize(heroinePicture->second);
    ASSERT_GT(cel.y, 0);
    const Point drawnAt(GeometryInt(*walk, "x", 0), GeometryInt(*walk, "y", 0));

    TiXmlDocument layout;
    ASSERT_TRUE(layout.LoadFile("Data/Resources/Screens/Bakery/layout.xml") && layout.RootElement());
    std::vector<int> table;
    for (const TiXmlElement* e =
             layout.RootElement()->FirstChildElement("Layers")->FirstChildElement("Layer");
         e; e = e->NextSiblingElement("Layer"))
        table.push_back(GeometryInt(*e, "val", 0));
    // As the scene's layer list chooses an object's layer by its sort line.
    const auto layerOf = [&table](int sortY) {
        size_t i = 1;
        while (i < table.size() && sortY >= table[i])
            ++i;
        return static_cast<int>(i) - 1;
    };
    std::vector<Point> nodes;
    for (const TiXmlElement* p = layout.RootElement()->FirstChildElement("Paths")->FirstChildElement(); p;
         p = p->NextSiblingElement())
        nodes.emplace_back(GeometryInt(*p, "x", 0), GeometryInt(*p, "y", 0));
    std::map<int, Point> spots;
    std::set<std::pair<std::string, int>> placed;
    for (const TiXmlElement* s =
             layout.RootElement()->FirstChildElement("WorkSpots")->FirstChildElement("Spot");
         s; s = s->NextSiblingElement("Spot")) {
        spots[GeometryInt(*s, "id", -1)] = Point(GeometryInt(*s, "x", 0), GeometryInt(*s, "y", 0));
        if (s->Attribute("default"))
            placed.emplace(GeometryText(*s, "default"), GeometryInt(*s, "id", -1));
    }
    for (const auto& entry : fs::directory_iterator("Data/Resources/Levels/Bakery")) {
        TiXmlDocument day;
        ASSERT_TRUE(day.LoadFile(entry.path().string()) && day.RootElement()) << entry.path();
        const TiXmlElement* bought = day.RootElement()->FirstChildElement("AutoBuyEquipment");
        for (const TiXmlElement* piece = bought ? bought->FirstChildElement() : nullptr; piece;
             piece = piece->NextSiblingElement())
            placed.emplace(piece->Value(), GeometryInt(*piece, "workspot", -1));
    }
    ASSERT_GT(placed.size(), 10u);

    std::vector<std::string> findings;
    int overlaps = 0;
    for (const auto& [name, spotId] : placed) {
        const auto image = pieceImages.find(name);
        const auto picture = image == pieceImages.end() ? pictures.end() : pictures.find(image->second);
        ASSERT_NE(picture, pictures.end()) << name;
        ASSERT_EQ(spots.count(spotId), 1u) << name << " on spot " << spotId;
        const Point size = GeometryCelSize(picture->second);
        const Point spot = spots[spotId];
        const Rect piece(spot.x - size.x / 2, spot.y - size.y, size.x, size.y);
        const int pieceLayer = layerOf(piece.y + size.y / 2);
        for (size_t n = 0; n < nodes.size(); ++n) {
            const Rect her(nodes[n].x + drawnAt.x, nodes[n].y + drawnAt.y, cel.x, cel.y);
            if (!GeometryOverlap(her, piece))
                continue;
            ++overlaps;
            const int herLayer = layerOf(nodes[n].y);
            const bool behind = nodes[n].y < spot.y;
            if (behind ? pieceLayer > herLayer : herLayer > pieceLayer)
                continue;
            std::ostringstream line;
            line << "the heroine at node " << n << " (layer " << herLayer << ") stands "
                 << (behind ? "behind " : "in front of ") << name << " on spot " << spotId << " (layer "
                 << pieceLayer << ")";
            findings.push_back(line.str());
        }
    }
    EXPECT_GT(overlaps, 5);
    EXPECT_TRUE(findings.empty()) << SampleData::FindingLines(findings);
}

// The collection book draws a collection's picture at its offset on the right
// page (BookPages.xml's RightImageRect): it must lie inside the page with a margin,
// off the page's top edge and the fold at its left.
TEST_F(SampleSceneGeometry, EveryCollectionsPictureLiesOnItsBookPage) {
    constexpr int kMargin = 20;
    TiXmlDocument book;
    ASSERT_TRUE(book.LoadFile("Data/Resources/Screens/CollectionShopScreen/BookPages.xml") &&
                book.RootElement());
    const TiXmlElement* creator = book.RootElement()->FirstChildElement("ComponentCreator");
    const TiXmlElement* rect = creator ? creator->FirstChildElement("RightImageRect") : nullptr;
    ASSERT_TRUE(rect && rect->GetText());
    Rect page;
    ASSERT_EQ(std::sscanf(rect->GetText(), "%d, %d, %d, %d", &page.x, &page.y, &page.width, &page.height), 4);
    std::map<std::string, GeometryPicture> pictures;
    ReadGeometryPictures("Data/Resources/Screens/FashionShop/resources.xml", pictures);
    TiXmlDocument collections;
    ASSERT_TRUE(collections.LoadFile("Data/Resources/Screens/FashionShop/Collections.xml") &&
                collections.RootElement());
    int checked = 0;
    for (const TiXmlElement* c = collections.RootElement()->FirstChildElement(); c;
         c = c->NextSiblingElement()) {
        if (!c->Attribute("shopImageID"))
            continue;
        const auto picture = pictures.find(GeometryText(*c, "shopImageID"));
        ASSERT_NE(picture, pictures.end()) << c->Value();
        const Point size = GeometryCelSize(picture->second);
        Point at;
        std::sscanf(GeometryText(*c, "imageOffset").c_str(), "%d, %d", &at.x, &at.y);
        const Rect shown(at.x, at.y, size.x, size.y);
        const Rect inner(page.x + kMargin, page.y + kMargin, page.width - 2 * kMargin,
                         page.height - 2 * kMargin);
        EXPECT_TRUE(shown.x >= inner.x && shown.y >= inner.y &&
                    shown.x + shown.width <= inner.x + inner.width &&
                    shown.y + shown.height <= inner.y + inner.height)
            << c->Value() << "'s picture at " << shown.x << "," << shown.y << " " << shown.width << " x "
            << shown.height;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
