// A click anywhere on what a player sees as a piece of a shop works, for every
// piece the sample days of the three locations set up (the templates of their
// shop's equipment file and of each day's own folder, with their real pictures):
// the centre of the box of its visible pixels, the middle of each of its edges,
// a solid point and points where the picture lets the floor show through (a
// bowl's inside, a rack's gaps, a stand's glass) each take the click as the
// solid point does. What lights up under the mouse is what takes the click, on
// every piece and on the boutique's stands, with empty and full hands. And every
// lesson's arrow points at a place where a click on the piece there works, the
// day's pieces standing on their work spots.

#include "Game/Program/GameProgram.h"
#include "SampleData.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/AutoServer.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FashionShopSupport.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Equipment/Microwave.h"
#include "Game/Equipment/TV.h"
#include "Game/Equipment/WrapperStation.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/Level.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/OwnSession.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace Kit;
using namespace Kit::SampleData;
namespace fs = std::filesystem;

// The pieces' pictures as the game shows them: every picture of the equipment
// manifests and the boutique's (its stands and clothes), read from its file.
class EquipmentPictures : public SceneImageSource {
public:
    EquipmentPictures() {
        for (const auto& entry : fs::recursive_directory_iterator("Data/Resources/Equipment"))
            if (entry.path().filename() == "resources.xml")
                for (const auto& [id, picture] : ManifestPictures(entry.path().generic_string()))
                    manifest[id] = picture;
        for (const auto& [id, picture] : ManifestPictures("Data/Resources/Screens/FashionShop/resources.xml"))
            manifest[id] = picture;
        SetSceneImageSource(this);
    }
    ~EquipmentPictures() override { SetSceneImageSource(nullptr); }

    SharedImageRef GetImage(const std::string& id) override {
        SharedImageRef& kept = images[id]; // kept: pictures are held weakly
        const auto found = manifest.find(id);
        if (kept || found == manifest.end())
            return kept;
        const std::unique_ptr<ImageLib::Image> file(ImageLib::GetImage(found->second.path));
        if (!file || !file->bits)
            return nullptr;
        kept = std::make_shared<MemoryImage>();
        kept->SetBits(file->bits, file->width, file->height, true);
        kept->celColumns = found->second.cols;
        kept->celRows = found->second.rows;
        kept->SetImageMode(true, true);
        return kept;
    }

private:
    std::map<std::string, Picture> manifest;
    std::map<std::string, SharedImageRef> images;
};

// A customer waits at every seat, and the cursor holds what a piece hands it.
class WaitingCustomers : public FoodServiceHost {
public:
    WaitingCustomers() { SetFoodServiceHost(this); }
    ~WaitingCustomers() override { SetFoodServiceHost(nullptr); }
    bool HasCustomerManager() const override { return true; }
    bool HasCustomerAt(int) const override { return true; }
    bool IsCustomerServed(int) const override { return false; }
    FoodRef GetHeldFood() const override { return held; }
    void SetHeldFood(const FoodRef& food) override { held = food; }
    void DropHeldFood() override { held.reset(); }

private:
    FoodRef held;
};

// A clothe of the sample collections with its pictures, by its tag.
ClotheRef SampleClothe(const std::string& tag) {
    TiXmlDocument collections;
    if (!collections.LoadFile("Data/Resources/Screens/FashionShop/Collections.xml") ||
        !collections.RootElement())
        return nullptr;
    for (const TiXmlElement* collection = collections.RootElement()->FirstChildElement(); collection;
         collection = collection->NextSiblingElement())
        if (const TiXmlElement* element = collection->FirstChildElement(tag.c_str())) {
            auto clothe = std::make_shared<Clothe>();
            clothe->LoadExtraFromXml(element);
            clothe->LoadImages();
            return clothe;
        }
    return nullptr;
}

// The sample game's equipment as its days load it, for one test: the game's
// equipment start-up, the pictures, customers at the seats, the boutique open and
// the player's hands, full (something held; a dress and a shirt in the boutique)
// or empty.
class SampleEquipment {
public:
    SampleEquipment() {
        TheEquipmentBuilders() = EquipmentBuilders();
        app = Game::MakeGameApp();
        app->Startup().Run(StartupStep::Equipment);
        EquipmentManagerHooks hooks = EquipmentManager::Instance().GetHooks();
        hooks.holdsItem = [this] { return handsFull; };
        hooks.dropHeldItem = [] {};
        EquipmentManager::Instance().SetHooks(hooks);
        Hands(true);
    }

    void Hands(bool full) {
        handsFull = full;
        customers.SetHeldFood(full ? std::make_shared<Food>(L"Held") : nullptr);
        boutique.cursor.clear();
        if (full)
            boutique.cursor = {SampleClothe("PinkDress"), SampleClothe("YellowShirt")};
    }
    void HoldClothes(const ClotheList& clothes) { boutique.cursor = clothes; }
    const ClotheList& HeldClothes() const { return boutique.cursor; }
    ~SampleEquipment() {
        app.reset();
        TheEquipmentBuilders() = savedBuilders;
    }

    // Loads the templates of a day as its screen does: its location's file, then
    // those of its own folder (empty: none).
    void LoadDay(const std::string& location, const std::string& dayFolder) {
        FoodManager& foods = FoodManager::Instance();
        foods.LoadDefaultFoodDefinitions();
        foods.LoadFoodDefinitionsFile(
            WidenString("Data/Resources/Screens/" + location + "/FoodDefinition.xml"));
        EquipmentManager& manager = EquipmentManager::Instance();
        const TemplateScreen screen =
            location == "Bakery" ? TemplateScreen::ThirdPersonGame : TemplateScreen::FirstPersonGame;
        const std::wstring shopFolder = EquipmentFolderOf(WidenString(location));
        ASSERT_TRUE(manager.LoadTemplates(shopFolder + L"Equipment.xml", screen, false)) << location;
        if (!dayFolder.empty()) {
            ASSERT_TRUE(
                manager.LoadTemplates(shopFolder + WidenString(dayFolder) + L"/Equipment.xml", screen, true))
                << dayFolder;
        }
    }

    // A fresh piece of the template, on the screen with its top-left corner at
    // (x, y) as a work spot places it.
    static EquipmentRef Placed(const Equipment& prototype, int x, int y) {
        EquipmentRef piece = prototype.Clone();
        piece->SetPosition(x, y, false);
        piece->ResetButtons();
        piece->SetClickable(true);
        piece->Update();
        return piece;
    }

private:
    // The sample data is read where it lies.
    struct AtSourceRoot {
        AtSourceRoot() { fs::current_path(KIT_SOURCE_DIR); }
    } atSourceRoot;
    SessionTest::OwnSession session;
    EquipmentPictures pictures;
    WaitingCustomers customers;
    EquipmentTest::FakeFashionShop boutique;
    bool handsFull = true;
    const EquipmentBuilders savedBuilders = TheEquipmentBuilders();
    std::unique_ptr<GameApp> app;
};

// The text of a child element, with the game's backslashes turned.
std::string DayFileText(const TiXmlElement& element, const char* name) {
    const TiXmlElement* child = element.FirstChildElement(name);
    std::string text = child && child->GetText() ? child->GetText() : "";
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

struct DayEquipment {
    std::string location;
    std::string dayFolder;
};

// Every (location, day folder) pair of the sample days.
std::vector<DayEquipment> EquipmentOfEveryDay() {
    std::set<std::pair<std::string, std::string>> seen;
    for (const Location& location : Locations())
        for (const fs::path& file : DayFiles(location)) {
            TiXmlDocument day;
            if (!day.LoadFile(file.string()) || !day.RootElement())
                continue;
            seen.insert({location.name, DayFileText(*day.RootElement(), "EquipmentFolder")});
        }
    std::vector<DayEquipment> all;
    for (const auto& [location, folder] : seen)
        all.push_back({location, folder});
    return all;
}

// Hands `body` every piece of every sample day that has a picture, the day's
// templates loaded, and counts them.
template <typename Body> int ForEveryPicturedPiece(SampleEquipment& game, Body body) {
    int pieces = 0;
    for (const DayEquipment& day : EquipmentOfEveryDay()) {
        game.LoadDay(day.location, day.dayFolder);
        for (const auto& [id, prototype] : EquipmentManager::Instance().GetTemplates()) {
            if (!prototype->GetImage())
                continue;
            ++pieces;
            body(day, *prototype);
        }
    }
    return pieces;
}

std::string PointText(const Point& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// What a player sees as the piece, on the screen: the box of its visible pixels.
Rect OutlineOf(const ImageObject& piece) {
    const OpaqueBounds b = piece.GetOpaqueBounds();
    return Rect(piece.GetX() + b.left, piece.GetY() + b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

// Points within the piece's outline: its centre, the middle of each edge (two
// pixels in), a solid point near the centre (first) and up to three points where
// its picture is see-through.
std::vector<Point> PointsWithin(Equipment& piece, int& seeThrough) {
    const Rect box = OutlineOf(piece);
    const Point centre(box.x + box.width / 2, box.y + box.height / 2);
    std::vector<Point> clear;
    Point solid = centre;
    long long solidDistance = -1;
    for (int y = box.y; y < box.y + box.height; y += 3)
        for (int x = box.x; x < box.x + box.width; x += 3) {
            if (!piece.ImageObject::HitTest(x, y)) {
                clear.emplace_back(x, y);
                continue;
            }
            const long long d = 1LL * (x - centre.x) * (x - centre.x) + 1LL * (y - centre.y) * (y - centre.y);
            if (solidDistance < 0 || d < solidDistance) {
                solid = Point(x, y);
                solidDistance = d;
            }
        }
    std::vector<Point> points = {solid,
                                 centre,
                                 {centre.x, box.y + 2},
                                 {centre.x, box.y + box.height - 3},
                                 {box.x + 2, centre.y},
                                 {box.x + box.width - 3, centre.y}};
    seeThrough = static_cast<int>(clear.size());
    if (!clear.empty()) {
        points.push_back(clear.front());
        points.push_back(clear[clear.size() / 2]);
        points.push_back(clear.back());
    }
    return points;
}

// The pieces whose click needs what the day brings while it runs: a gift table
// takes one on its box while it wraps, the television on its channel buttons,
// the automatic server with its icons and a cookie oven of the shops served by
// hand once its cookies are baked; and a plain piece with neither trays nor
// buttons (the bakery's first fridge, which no day sets up) takes none at all.
// Wherever they are clicked, they answer alike.
bool ClickedInPlayOnly(const Equipment& piece) {
    const bool nothingToClick = typeid(piece) == typeid(Equipment) && piece.GetProductTrays().empty() &&
                                piece.GetFoodTrays().empty() && piece.GetButtons().empty();
    return nothingToClick || dynamic_cast<const WrapperStation*>(&piece) || dynamic_cast<const TV*>(&piece) ||
           dynamic_cast<const AutoServer*>(&piece) ||
           (dynamic_cast<const Microwave*>(&piece) && !piece.IsProductMode());
}

TEST(SampleClicks, EveryPieceOfEveryDayTakesAClickAnywhereWithinItsOutline) {
    SampleEquipment game;
    std::vector<std::string> findings;
    int seeThroughPieces = 0;
    const int pieces = ForEveryPicturedPiece(game, [&](const DayEquipment& day, const Equipment& prototype) {
        const std::string name = day.location + " " + day.dayFolder + " " + NarrowString(prototype.GetId()) +
                                 " (" + NarrowString(prototype.GetGroup()) + ")";
        EquipmentRef piece = SampleEquipment::Placed(prototype, 300, 200);
        int seeThrough = 0;
        const std::vector<Point> points = PointsWithin(*piece, seeThrough);
        seeThroughPieces += seeThrough > 0 ? 1 : 0;
        game.Hands(true);
        const bool solidTakes =
            SampleEquipment::Placed(prototype, 300, 200)->MouseDown(points.front().x, points.front().y, 0, 1);
        const bool playOnly = ClickedInPlayOnly(prototype);
        if (!solidTakes && !playOnly)
            findings.push_back(name + ": a click on its solid point " + PointText(points.front()) +
                               " is not taken");
        for (const Point& p : points) {
            game.Hands(true); // a click may have emptied them
            if (SampleEquipment::Placed(prototype, 300, 200)->MouseDown(p.x, p.y, 0, 1) != solidTakes)
                findings.push_back(name + ": a click at " + PointText(p) + " within its outline " +
                                   (solidTakes ? "is not taken" : "is taken, one on its solid point not"));
        }
    });
    EXPECT_GT(pieces, 30);
    EXPECT_GT(seeThroughPieces, 10);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

struct SpotPlace {
    Point at;
    bool topLeft = false;
};

std::map<int, SpotPlace> WorkSpots(const std::string& location) {
    std::map<int, SpotPlace> spots;
    TiXmlDocument layout;
    if (!layout.LoadFile("Data/Resources/Screens/" + location + "/layout.xml") || !layout.RootElement())
        return spots;
    const TiXmlElement* list = layout.RootElement()->FirstChildElement("WorkSpots");
    for (const TiXmlElement* spot = list ? list->FirstChildElement("Spot") : nullptr; spot;
         spot = spot->NextSiblingElement("Spot")) {
        const char* orientation = spot->Attribute("orientation");
        spots[IntAttribute(*spot, "id", -1)] = {
            Point(IntAttribute(*spot, "x", 0), IntAttribute(*spot, "y", 0)),
            orientation && std::string(orientation) == "topleft"};
    }
    return spots;
}

// Points just off the piece's outline: three pixels beyond the middle of each edge.
std::vector<Point> PointsAround(const Rect& box) {
    const Point centre(box.x + box.width / 2, box.y + box.height / 2);
    return {{centre.x, box.y - 3},
            {centre.x, box.y + box.height + 2},
            {box.x - 3, centre.y},
            {box.x + box.width + 2, centre.y}};
}

std::string Disagreement(bool lights) {
    return lights ? " lights up under the mouse and refuses the click"
                  : " takes the click without lighting up";
}

TEST(SampleClicks, WhatLightsUpUnderTheMouseTakesTheClickOnEveryPieceWithEmptyAndFullHands) {
    SampleEquipment game;
    std::vector<std::string> findings;
    int lit = 0;
    const int pieces = ForEveryPicturedPiece(game, [&](const DayEquipment& day, const Equipment& prototype) {
        EquipmentRef probe = SampleEquipment::Placed(prototype, 300, 200);
        int seeThrough = 0;
        std::vector<Point> points = PointsWithin(*probe, seeThrough);
        for (const Point& p : PointsAround(OutlineOf(*probe)))
            points.push_back(p);
        for (const bool full : {false, true})
            for (const Point& p : points) {
                game.Hands(full);
                const bool lights =
                    SampleEquipment::Placed(prototype, 300, 200)->HitTestIfHoverable(p.x, p.y);
                game.Hands(full);
                const bool takes = SampleEquipment::Placed(prototype, 300, 200)->MouseDown(p.x, p.y, 0, 1);
                lit += lights ? 1 : 0;
                if (lights != takes)
                    findings.push_back(day.location + " " + day.dayFolder + " " +
                                       NarrowString(prototype.GetId()) + (full ? ", full" : ", empty") +
                                       " hands, at " + PointText(p) + Disagreement(lights));
            }
    });
    EXPECT_GT(pieces, 30);
    EXPECT_GT(lit, 300);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

// Every clothe of the sample collections, with its pictures.
std::vector<ClotheRef> SampleClothes() {
    std::vector<ClotheRef> clothes;
    TiXmlDocument collections;
    if (!collections.LoadFile("Data/Resources/Screens/FashionShop/Collections.xml") ||
        !collections.RootElement())
        return clothes;
    for (const TiXmlElement* collection = collections.RootElement()->FirstChildElement(); collection;
         collection = collection->NextSiblingElement())
        for (const TiXmlElement* element = collection->FirstChildElement(); element;
             element = element->NextSiblingElement())
            if (ClotheRef clothe = SampleClothe(element->Value()))
                clothes.push_back(clothe);
    return clothes;
}

// A boutique stand as its screen sets it up at its work spot, filled with the
// sample clothes of its types up to one place short of its limit.
ClothesStackRef SampleStand(const TiXmlElement& element, const Point& at,
                            const std::vector<ClotheRef>& clothes) {
    auto stand = std::make_shared<ClothesStack>();
    stand->LoadExtraFromXml(&element);
    stand->SetPosition(at.x, at.y, true);
    stand->ComputeViewPoints();
    for (bool added = true; added && stand->GetFreeSpace() > 1;) {
        added = false;
        for (const ClotheRef& clothe : clothes)
            if (stand->GetFreeSpace() > 1 && stand->AcceptsClothe(clothe))
                added = stand->PutClothe(std::make_shared<Clothe>(*clothe)) || added;
    }
    return stand;
}

// The stands light up (their picture glows, a clothe shines) where a click is
// taken and nowhere else: empty hands, a dress, a dress and a shirt, three
// clothes (the cursor's limit).
TEST(SampleClicks, WhatLightsUpOnTheBoutiquesStandsTakesTheClickWithEmptyAndFullHands) {
    SampleEquipment game;
    const std::vector<ClotheRef> clothes = SampleClothes();
    ASSERT_GT(clothes.size(), 8u);
    const std::map<int, SpotPlace> spots = WorkSpots("FashionShop");
    TiXmlDocument stands;
    ASSERT_TRUE(stands.LoadFile("Data/Resources/Screens/FashionShop/ClotheStacks.xml") &&
                stands.RootElement());
    const ClotheList hands[] = {
        {},
        {SampleClothe("PinkDress")},
        {SampleClothe("PinkDress"), SampleClothe("YellowShirt")},
        {SampleClothe("PinkDress"), SampleClothe("YellowShirt"), SampleClothe("StrawHat")}};
    std::vector<std::string> findings;
    int standsSeen = 0;
    int lit = 0;
    for (const TiXmlElement* element =
             stands.RootElement()->FirstChildElement("ClotheStacks")->FirstChildElement();
         element; element = element->NextSiblingElement()) {
        const auto spot = spots.find(IntAttribute(*element, "workspotID", -1));
        ASSERT_NE(spot, spots.end()) << element->Attribute("name");
        ++standsSeen;
        ClothesStackRef stand = SampleStand(*element, spot->second.at, clothes);
        // The stand as it is seen: its picture and its clothes, with a margin.
        Rect area(spot->second.at.x, spot->second.at.y, 1, 1);
        for (const ClotheRef& clothe : stand->GetClothes())
            area = area.BoundingUnion(OutlineOf(*clothe));
        const TiXmlElement* image = element->FirstChildElement("ControlImage")->FirstChildElement("Image");
        const SharedImageRef board = SceneImages().GetImage(image->Attribute("image"));
        ASSERT_TRUE(board) << image->Attribute("image");
        area = area.BoundingUnion(Rect(IntAttribute(*image, "x", 0), IntAttribute(*image, "y", 0),
                                       board->GetCelWidth(), board->GetCelHeight()));
        for (size_t hand = 0; hand < std::size(hands); ++hand)
            for (int y = area.y - 8; y < area.y + area.height + 8; y += 7)
                for (int x = area.x - 8; x < area.x + area.width + 8; x += 9) {
                    game.HoldClothes(hands[hand]);
                    const bool shines = stand->HitTestIfHoverable(x, y);
                    const bool lights = stand->HoverClothe(x, y) || shines;
                    const int count = stand->GetCount();
                    const bool takes = stand->MouseDown(x, y, 0, 1);
                    // The stand as it was: a lifted clothe back at its place, a
                    // hung one off again.
                    if (stand->GetCount() < count)
                        stand->InsertClothe(game.HeldClothes().front(),
                                            game.HeldClothes().front()->GetIndex());
                    else if (stand->GetCount() > count)
                        stand->TakeTopClothe();
                    lit += lights ? 1 : 0;
                    if (lights != takes)
                        findings.push_back(std::string(element->Attribute("name")) + " with " +
                                           std::to_string(hand) + " clothes in hand, at " +
                                           PointText({x, y}) + Disagreement(lights));
                }
    }
    EXPECT_EQ(standsSeen, 4);
    EXPECT_GT(lit, 200);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

struct Arrow {
    std::string file;
    std::string message;
    Point tip;
    Rect area;
};

// The tip of every lesson arrow of a tutorial file: the bottom centre of the
// arrow's dialog at its position.
std::vector<Arrow> LessonArrows(const std::string& tutorial) {
    std::vector<Arrow> arrows;
    TiXmlDocument lesson;
    if (!lesson.LoadFile(tutorial) || !lesson.RootElement())
        return arrows;
    std::string templatesFile =
        lesson.RootElement()->Attribute("Templates") ? lesson.RootElement()->Attribute("Templates") : "";
    std::replace(templatesFile.begin(), templatesFile.end(), '\\', '/');
    TiXmlDocument templates;
    if (!templates.LoadFile(templatesFile) || !templates.RootElement())
        return arrows;
    for (const TiXmlElement* message = lesson.RootElement()->FirstChildElement(); message;
         message = message->NextSiblingElement()) {
        const char* arrowName = message->Attribute("ArrowName");
        const char* arrowPos = message->Attribute("ArrowPos");
        const TiXmlElement* arrow =
            arrowName ? templates.RootElement()->FirstChildElement(arrowName) : nullptr;
        if (!arrow || !arrowPos || !arrow->Attribute("rect"))
            continue;
        int x = 0, y = 0, left = 0, top = 0, width = 0, height = 0;
        if (std::sscanf(arrowPos, "%d , %d", &x, &y) != 2 ||
            std::sscanf(arrow->Attribute("rect"), "%d %d %d %d", &left, &top, &width, &height) != 4)
            continue;
        arrows.push_back(
            {tutorial, message->Value(), Point(x + width / 2, y + height - 1), Rect(x, y, width, height)});
    }
    return arrows;
}

// A click on the pieces at the point, the piece drawn last there first as the
// scene offers it.
bool PieceTakesClick(const std::vector<EquipmentRef>& placed, const Point& at) {
    for (auto piece = placed.rbegin(); piece != placed.rend(); ++piece)
        if ((*piece)->MouseDown(at.x, at.y, 0, 1))
            return true;
    return false;
}

TEST(SampleClicks, EveryLessonArrowPointsWhereAClickOnThePieceWorks) {
    SampleEquipment game;
    int arrows = 0;
    int underArrows = 0;
    for (const Location& location : Locations()) {
        const std::map<int, SpotPlace> spots = WorkSpots(location.name);
        for (const fs::path& file : DayFiles(location)) {
            TiXmlDocument day;
            ASSERT_TRUE(day.LoadFile(file.string()) && day.RootElement()) << file;
            const std::string tutorial = DayFileText(*day.RootElement(), "TutorialConfig");
            if (tutorial.empty())
                continue;
            game.LoadDay(location.name, DayFileText(*day.RootElement(), "EquipmentFolder"));
            // The day's own pieces on their work spots.
            std::vector<EquipmentRef> placed;
            const TiXmlElement* bought = day.RootElement()->FirstChildElement("AutoBuyEquipment");
            for (const TiXmlElement* e = bought ? bought->FirstChildElement() : nullptr; e;
                 e = e->NextSiblingElement()) {
                const EquipmentRef& prototype =
                    EquipmentManager::Instance().FindTemplate(WidenString(e->Value()));
                const auto spot = spots.find(IntAttribute(*e, "workspot", -1));
                ASSERT_TRUE(prototype && spot != spots.end()) << file << ": " << e->Value();
                const SpotPlace& place = spot->second;
                EquipmentRef piece = SampleEquipment::Placed(*prototype, 0, 0);
                placed.push_back(place.topLeft
                                     ? SampleEquipment::Placed(*prototype, place.at.x, place.at.y)
                                     : SampleEquipment::Placed(*prototype, place.at.x - piece->GetWidth() / 2,
                                                               place.at.y - piece->GetHeight()));
            }
            for (const Arrow& arrow : LessonArrows(tutorial)) {
                ++arrows;
                EXPECT_TRUE(PieceTakesClick(placed, arrow.tip))
                    << file << ": the arrow of " << arrow.message << " points at " << PointText(arrow.tip)
                    << ", where no piece takes a click";
                // The arrow lets the mouse through (ManagerDialogs): across its
                // area, wherever a piece is seen under it, the piece takes the click.
                for (int y = arrow.area.y; y < arrow.area.y + arrow.area.height; y += 3)
                    for (int x = arrow.area.x; x < arrow.area.x + arrow.area.width; x += 3) {
                        const bool seen =
                            std::any_of(placed.begin(), placed.end(), [&](const EquipmentRef& piece) {
                                return OutlineOf(*piece).ContainsPoint(x, y);
                            });
                        if (seen) {
                            ++underArrows;
                            EXPECT_TRUE(PieceTakesClick(placed, {x, y}))
                                << file << ": under the arrow of " << arrow.message << " at "
                                << PointText({x, y}) << " a piece is seen and none takes the click";
                        }
                    }
            }
        }
    }
    EXPECT_GE(arrows, 5);
    EXPECT_GT(underArrows, 50);
}

} // namespace
