// Every customer's bubble stands whole on the screen, for every sample day: the
// seats a day fills (its maxCustomerCount, at most the bubble spots of its
// location's layout), each with the shop's single bubble at its seat's bubble
// spot and the wide bubble of a couple where the shop puts it (the spot's second
// point, x1 and y1, in a shop whose customers queue; the spot itself in the
// others). A bubble is as large as its normal picture.
//
// And nothing hides what a bubble tells: no two seats' bubbles (nor the caller's
// bubble of a day with the telephone) overlap, whichever of them shows a couple's
// bubble on a day with couples; no customer's picture, in any state it shows
// while waiting, reaches into a bubble above the bottom of its hearts; and the
// "Closed" sign, where it comes to rest, covers no bubble; no lesson message
// covers a bubble of its day; and a payment's text, rising from the counter,
// fades out below every bubble's hearts.

#include "Framework/Files/ImageLib.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "SampleData.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kit;
using namespace Kit::SampleData;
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

// The spots of a screen's layout that allow `kind`, by id (for bubbles, the order
// the customer manager gives them to its seats).
std::vector<BubbleSpot> SpotsAllowing(const std::string& layout, const std::wstring& kind) {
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
        if ((L"," + allowed + L",").find(L"," + kind + L",") == std::wstring::npos)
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

std::vector<BubbleSpot> BubbleSpots(const std::string& layout) {
    return SpotsAllowing(layout, L"bubble");
}

// The bubbles' pictures by id, from their manifest.
std::map<std::string, std::string> BubblePictures() {
    std::map<std::string, std::string> paths;
    for (const auto& [id, picture] : ManifestPictures("Data/Resources/Customers/BubbleResources.xml"))
        paths[id] = picture.path;
    return paths;
}

Point PictureSize(const std::string& path) {
    const std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(path));
    return image ? Point(image->width, image->height) : Point();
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
    return picture == pictures.end() ? Point() : PictureSize(picture->second);
}

// How far down a bubble file's hearts reach, from the bubble's top: what lies
// above it (the order and the hearts) must stay in sight. 0 when it has none.
int HeartsBottom(const std::wstring& file, const std::map<std::string, std::string>& pictures) {
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Customers/Bubbles/" + NarrowString(file)) ||
        !document.RootElement())
        return 0;
    const auto heart = pictures.find("IMAGE_BUBBLES_HEART");
    const int heartHeight = heart == pictures.end() ? 0 : PictureSize(heart->second).y;
    const TiXmlElement* hearts = document.RootElement()->FirstChildElement("Hearts");
    int bottom = 0;
    for (const TiXmlElement* h = hearts ? hearts->FirstChildElement("Heart") : nullptr; h;
         h = h->NextSiblingElement("Heart"))
        bottom = std::max(bottom, IntAttribute(*h, "y", 0) + heartHeight);
    return bottom;
}

// The box, within a customer's cel (bottom-centred on its seat), of what any
// customer shows while it waits: the opaque pixels of every cel of every state
// picture but the walks away.
Rect CustomerOpaqueBox(Point& cel) {
    Rect box;
    bool first = true;
    for (const auto& [id, picture] : ManifestPictures("Data/Resources/Customers/CustomerResources.xml")) {
        if (id.find("AWAY") != std::string::npos || id.find("EFFECT") != std::string::npos)
            continue;
        const std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(picture.path));
        if (!image || !image->bits)
            continue;
        cel = Point(image->width / picture.cols, image->height / picture.rows);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                if ((image->bits[y * image->width + x] >> 24) == 0)
                    continue;
                const Rect pixel(x % cel.x, y % cel.y, 1, 1);
                box = first ? pixel : box.BoundingUnion(pixel);
                first = false;
            }
    }
    return box;
}

// Where the "Closed" sign of a screen comes to rest: the last point of its path,
// as large as its picture; empty when the screen has none.
Rect ClosedSignRest(const std::string& screen) {
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Screens/" + screen + "/sceneimages.xml") ||
        !document.RootElement())
        return Rect();
    const TiXmlElement* images = document.RootElement()->FirstChildElement("Images");
    for (const TiXmlElement* e = images ? images->FirstChildElement("Image") : nullptr; e;
         e = e->NextSiblingElement("Image")) {
        if (!e->Attribute("id") || std::string(e->Attribute("id")) != "ID_LEVEL_CLOSE" ||
            !e->Attribute("image"))
            continue;
        Point rest(IntAttribute(*e, "x", 0), IntAttribute(*e, "y", 0));
        const TiXmlElement* moving = e->FirstChildElement("Moving");
        const std::string points = moving && moving->Attribute("points") ? moving->Attribute("points") : "";
        if (const size_t open = points.rfind('('); open != std::string::npos)
            std::sscanf(points.c_str() + open, "(%d,%d)", &rest.x, &rest.y);
        const auto pictures = ManifestPictures("Data/Resources/Screens/" + screen + "/resources.xml");
        const auto picture = pictures.find(e->Attribute("image"));
        const Point size = picture == pictures.end() ? Point() : PictureSize(picture->second.path);
        return Rect(rest.x, rest.y, size.x, size.y);
    }
    return Rect();
}

int CountOf(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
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

// How many seats a day fills: its maxCustomerCount, at most `places`.
int SeatsOf(const TiXmlElement& day, size_t places) {
    const int most = static_cast<int>(places);
    return std::min(IntAttribute(day, "maxCustomerCount", most), most);
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A shop's bubbles as its customer manager shows them at its layout's spots.
struct ShopBubbles {
    CustomerPlayStyle style;
    Point single;
    Point pair;
    int singleHearts = 0;
    int pairHearts = 0;
    std::vector<BubbleSpot> spots;    // the bubbles', in the order of the seats
    std::vector<BubbleSpot> standing; // where the seats' customers stand

    Rect Alone(const BubbleSpot& spot) const { return Rect(spot.x, spot.y, single.x, single.y); }
    // A couple's wide bubble: at the spot's second point in a shop whose customers
    // queue, at the spot itself in the others.
    Rect Couple(const BubbleSpot& spot) const {
        return style.queue ? Rect(spot.x1, spot.y1, pair.x, pair.y) : Rect(spot.x, spot.y, pair.x, pair.y);
    }
};

class SampleBubbles : public ::testing::Test {
protected:
    // The bubbles of a location's shop, each size and hearts found and its layout
    // with bubble spots.
    void LoadBubbles(const Location& location, ShopBubbles& shop) const {
        const CustomerManager* manager = ManagerOf(location.name);
        ASSERT_NE(manager, nullptr) << "no customer manager known for " << location.name;
        shop.style = manager->GetStyle();
        shop.single = BubbleSize(shop.style.singleBubble, pictures);
        shop.pair = BubbleSize(shop.style.doubleBubble, pictures);
        ASSERT_GT(shop.single.x, 0) << NarrowString(shop.style.singleBubble);
        ASSERT_GT(shop.pair.x, 0) << NarrowString(shop.style.doubleBubble);
        shop.singleHearts = HeartsBottom(shop.style.singleBubble, pictures);
        shop.pairHearts = HeartsBottom(shop.style.doubleBubble, pictures);
        ASSERT_GT(shop.singleHearts, 0) << NarrowString(shop.style.singleBubble);
        ASSERT_GT(shop.pairHearts, 0) << NarrowString(shop.style.doubleBubble);
        const std::string layout = "Data/Resources/Screens/" + location.name + "/layout.xml";
        shop.spots = BubbleSpots(layout);
        shop.standing = SpotsAllowing(layout, L"customer");
        ASSERT_FALSE(shop.spots.empty()) << location.name;
    }

    // Hands `body` every sample day, its file read, with its shop's bubbles.
    template <typename Body> void ForEveryDay(Body body) const {
        for (const Location& location : Locations()) {
            ShopBubbles shop;
            ASSERT_NO_FATAL_FAILURE(LoadBubbles(location, shop));
            for (const fs::path& file : DayFiles(location)) {
                TiXmlDocument day;
                ASSERT_TRUE(day.LoadFile(file.string()) && day.RootElement()) << file;
                body(location, shop, file, *day.RootElement());
            }
        }
    }

    // The sample data is read where it lies.
    struct AtSourceRoot {
        AtSourceRoot() { fs::current_path(KIT_SOURCE_DIR); }
    } atSourceRoot;
    const std::map<std::string, std::string> pictures = BubblePictures();
};

TEST_F(SampleBubbles, EverySeatsBubbleStaysOnTheScreenOnEveryDay) {
    std::vector<std::string> findings;
    int days = 0;
    ForEveryDay([&](const Location&, const ShopBubbles& shop, const fs::path& file, const TiXmlElement& day) {
        ++days;
        const int seats = SeatsOf(day, shop.spots.size());
        for (int seat = 0; seat < seats; ++seat) {
            const BubbleSpot& spot = shop.spots[static_cast<size_t>(seat)];
            const Rect alone = shop.Alone(spot);
            const Rect couple = shop.Couple(spot);
            const std::string where = file.generic_string() + " seat " + std::to_string(seat) + ": ";
            if (!OnScreen(alone))
                findings.push_back(where + "the bubble at " + Describe(alone));
            if (!OnScreen(couple))
                findings.push_back(where + "a couple's bubble at " + Describe(couple));
        }
    });
    EXPECT_GT(days, 10);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

TEST_F(SampleBubbles, NoBubbleCustomerOrSignHidesAnotherBubblesOrderOrHearts) {
    Point cel;
    const Rect customer = CustomerOpaqueBox(cel);
    ASSERT_FALSE(customer.IsEmpty());
    std::vector<std::string> findings;
    int days = 0;
    ForEveryDay([&](const Location& location, const ShopBubbles& shop, const fs::path& file,
                    const TiXmlElement& day) {
        const std::vector<BubbleSpot> phones =
            SpotsAllowing("Data/Resources/Screens/" + location.name + "/layout.xml", L"orderphone");
        const Rect closedSign = ClosedSignRest(location.name);
        ASSERT_FALSE(closedSign.IsEmpty()) << location.name;
        ++days;
        const std::string text = FileText(file);
        const int seats = SeatsOf(day, std::min(shop.spots.size(), shop.standing.size()));
        // Each twiner pair of the day becomes one couple, shown at its seat.
        const int couples = CountOf(text, "<Twiner") / 2;
        struct Shown {
            std::string what;
            int seat;
            bool couple;
            Rect bubble;
            int heartsBottom;
            // The bubble down to the bottom of its hearts.
            Rect Told() const { return Rect(bubble.x, bubble.y, bubble.width, heartsBottom); }
        };
        std::vector<Shown> shown;
        for (int seat = 0; seat < seats; ++seat) {
            const BubbleSpot& spot = shop.spots[static_cast<size_t>(seat)];
            const std::string name = "seat " + std::to_string(seat);
            shown.push_back({name + "'s bubble", seat, false, shop.Alone(spot), shop.singleHearts});
            if (couples > 0)
                shown.push_back(
                    {name + "'s couple's bubble", seat, true, shop.Couple(spot), shop.pairHearts});
        }
        if (!phones.empty() && text.find("name=\"Phone\"") != std::string::npos)
            shown.push_back(
                {"the caller's bubble", -1, false, shop.Alone(phones.front()), shop.singleHearts});
        const std::string where = file.generic_string() + ": ";
        for (size_t i = 0; i < shown.size(); ++i) {
            const Shown& a = shown[i];
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& b = shown[j];
                const bool together = a.seat == b.seat && a.seat >= 0;
                if (together || (a.couple && b.couple && couples < 2) || !a.bubble.Intersects(b.bubble))
                    continue;
                findings.push_back(where + a.what + " at " + Describe(a.bubble) + " overlaps " + b.what +
                                   " at " + Describe(b.bubble));
            }
            for (int seat = 0; seat < seats; ++seat) {
                const BubbleSpot& at = shop.standing[static_cast<size_t>(seat)];
                const Rect figure(at.x - cel.x / 2 + customer.x, at.y - cel.y + customer.y, customer.width,
                                  customer.height);
                if (figure.Intersects(a.Told()))
                    findings.push_back(where + "the customer of seat " + std::to_string(seat) + " at " +
                                       Describe(figure) + " covers " + a.what + "'s order or hearts at " +
                                       Describe(a.Told()));
            }
            if (closedSign.Intersects(a.bubble))
                findings.push_back(where + "the \"Closed\" sign at " + Describe(closedSign) + " covers " +
                                   a.what + " at " + Describe(a.bubble));
        }
    });
    EXPECT_GT(days, 10);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

// The box of every message of a lesson file: its dialog template's size at its
// position (the template's own when it has none).
std::vector<std::pair<std::string, Rect>> LessonMessages(std::string lesson) {
    std::vector<std::pair<std::string, Rect>> boxes;
    std::replace(lesson.begin(), lesson.end(), '\\', '/');
    TiXmlDocument messages;
    if (!messages.LoadFile(lesson) || !messages.RootElement() ||
        !messages.RootElement()->Attribute("Templates"))
        return boxes;
    std::string templatesFile = messages.RootElement()->Attribute("Templates");
    std::replace(templatesFile.begin(), templatesFile.end(), '\\', '/');
    TiXmlDocument templates;
    if (!templates.LoadFile(templatesFile) || !templates.RootElement())
        return boxes;
    for (const TiXmlElement* m = messages.RootElement()->FirstChildElement(); m;
         m = m->NextSiblingElement()) {
        const char* dialog = m->Attribute("DlgName");
        const TiXmlElement* shape = dialog ? templates.RootElement()->FirstChildElement(dialog) : nullptr;
        Rect box;
        if (!shape || !shape->Attribute("rect") ||
            std::sscanf(shape->Attribute("rect"), "%d %d %d %d", &box.x, &box.y, &box.width, &box.height) !=
                4)
            continue;
        if (m->Attribute("Pos"))
            std::sscanf(m->Attribute("Pos"), "%d , %d", &box.x, &box.y);
        boxes.emplace_back(m->Value(), box);
    }
    return boxes;
}

// A lesson's messages stay up while customers come: none covers the bubble of
// a seat its day fills, a couple's wide bubble on a day with couples included.
TEST_F(SampleBubbles, NoLessonMessageCoversABubbleOfItsDay) {
    std::vector<std::string> findings;
    int messages = 0;
    ForEveryDay([&](const Location&, const ShopBubbles& shop, const fs::path& file, const TiXmlElement& day) {
        const TiXmlElement* lesson = day.FirstChildElement("TutorialConfig");
        if (!lesson || !lesson->GetText())
            return;
        const bool couples = CountOf(FileText(file), "<Twiner") >= 2;
        const int seats = SeatsOf(day, shop.spots.size());
        for (const auto& [name, box] : LessonMessages(lesson->GetText())) {
            ++messages;
            for (int seat = 0; seat < seats; ++seat) {
                const BubbleSpot& spot = shop.spots[static_cast<size_t>(seat)];
                std::vector<Rect> bubbles = {shop.Alone(spot)};
                if (couples)
                    bubbles.push_back(shop.Couple(spot));
                for (const Rect& bubble : bubbles)
                    if (box.Intersects(bubble))
                        findings.push_back(file.generic_string() + ": the message " + name + " at " +
                                           Describe(box) + " covers seat " + std::to_string(seat) +
                                           "'s bubble at " + Describe(bubble));
            }
        }
    });
    EXPECT_GE(messages, 9);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

} // namespace

namespace {

// A payment's text, or a loss's, starts at the counter a customer stands at (the
// middle of its picture's bottom edge, Customer::GetMoneyPoint), rises 120 px
// over its two seconds swaying up to 25 px aside (FlyingMoneyX) and is a line of
// the money font high: it must fade out below the hearts of every bubble it
// passes, the seat's next customer's among them.
TEST_F(SampleBubbles, APaymentsTextFadesOutBelowTheHeartsOfEveryBubble) {
    constexpr int kRise = 120;
    constexpr int kTextHeight = 30;
    constexpr int kHalfWidth = 25 + 35; // the sway and half a text of "+$12.5"
    std::vector<std::string> findings;
    for (const Location& location : Locations()) {
        ShopBubbles shop;
        ASSERT_NO_FATAL_FAILURE(LoadBubbles(location, shop));
        std::vector<Rect> told; // each bubble down to the bottom of its hearts
        for (const BubbleSpot& spot : shop.spots) {
            told.push_back(shop.Alone(spot));
            told.back().height = shop.singleHearts;
            told.push_back(shop.Couple(spot));
            told.back().height = shop.pairHearts;
        }
        for (size_t seat = 0; seat < shop.standing.size() && seat < shop.spots.size(); ++seat) {
            const BubbleSpot& at = shop.standing[seat];
            const Rect path(at.x - kHalfWidth, at.y - kRise - kTextHeight, 2 * kHalfWidth,
                            kRise + kTextHeight);
            for (const Rect& bubble : told)
                if (path.Intersects(bubble))
                    findings.push_back(location.name + " seat " + std::to_string(seat) +
                                       ": the text rising over " + Describe(path) +
                                       " crosses the bubble and hearts at " + Describe(bubble));
        }
    }
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

} // namespace

namespace {

// Where a bubble file shows its order (the pictures, the menu, the question, the
// text lines): inside its body's outline (bubbleart.py: 4 px in from the sides, a
// stroke of 3) and above its hearts.
Rect OrderArea(const std::wstring& file, const std::map<std::string, std::string>& pictures) {
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Customers/Bubbles/" + NarrowString(file)) ||
        !document.RootElement())
        return Rect();
    const Point size = BubbleSize(file, pictures);
    int heartsTop = size.y;
    const TiXmlElement* hearts = document.RootElement()->FirstChildElement("Hearts");
    for (const TiXmlElement* h = hearts ? hearts->FirstChildElement("Heart") : nullptr; h;
         h = h->NextSiblingElement("Heart"))
        heartsTop = std::min(heartsTop, IntAttribute(*h, "y", size.y));
    constexpr int kInside = 4 + 3;
    return Rect(kInside, kInside, size.x - 2 * kInside, heartsTop - kInside);
}

// The lock sign a shop's customer manager reads: its place over a single bubble
// and over a double one; false when the shop has no lock sign.
bool LockPlaces(const std::wstring& file, Point& single, Point& pair) {
    TiXmlDocument document;
    if (file.empty() || !document.LoadFile("Data/Resources/Customers/" + NarrowString(file)) ||
        !document.RootElement())
        return false;
    const TiXmlElement* animation = document.RootElement()->FirstChildElement("Animation");
    if (!animation)
        return false;
    single = Point(IntAttribute(*animation, "x", 0), IntAttribute(*animation, "y", 0));
    pair = single;
    if (const TiXmlElement* place = document.RootElement()->FirstChildElement("DoubleBubbleAnimationPos"))
        pair = Point(IntAttribute(*place, "x", pair.x), IntAttribute(*place, "y", pair.y));
    return true;
}

// A locked customer's lock sign, grown to its full size over the bubble, hides
// nothing of the order: not on a single bubble, not on a double one, in no shop.
TEST_F(SampleBubbles, ALockSignHidesNoOrderOfAnyBubble) {
    const auto lockPicture = pictures.find("IMAGE_CUSTOMER_LOCK");
    ASSERT_NE(lockPicture, pictures.end());
    const Rect lock = OpaqueBox(lockPicture->second);
    ASSERT_FALSE(lock.IsEmpty());
    std::vector<std::string> findings;
    int checked = 0;
    for (const Location& location : Locations()) {
        const CustomerManager* manager = ManagerOf(location.name);
        ASSERT_NE(manager, nullptr) << location.name;
        const CustomerPlayStyle& style = manager->GetStyle();
        Point single, pair;
        if (!LockPlaces(style.lockerFile, single, pair))
            continue; // the shop draws no lock sign
        const std::pair<std::wstring, Point> bubbles[] = {{style.singleBubble, single},
                                                          {style.doubleBubble, pair}};
        for (const auto& [file, place] : bubbles) {
            const Rect order = OrderArea(file, pictures);
            ASSERT_FALSE(order.IsEmpty()) << NarrowString(file);
            const Rect shown(place.x + lock.x, place.y + lock.y, lock.width, lock.height);
            ++checked;
            if (shown.Intersects(order))
                findings.push_back(location.name + " " + NarrowString(file) + ": the lock at " +
                                   Describe(shown) + " covers the order at " + Describe(order));
        }
    }
    EXPECT_GE(checked, 2);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

// Each seat's lock sign stands apart from every other seat's, a couple's included
// (on a day with couples), so that two locked customers show two locks: at least
// a third of a lock's width between them.
TEST_F(SampleBubbles, NoTwoSeatsLockSignsStandSideBySide) {
    const std::map<std::string, std::string> pictures = BubblePictures();
    const auto lockPicture = pictures.find("IMAGE_CUSTOMER_LOCK");
    ASSERT_NE(lockPicture, pictures.end());
    const Rect lock = OpaqueBox(lockPicture->second);
    ASSERT_FALSE(lock.IsEmpty());
    const int apart = lock.width / 3;
    std::vector<std::string> findings;
    int days = 0;
    for (const Location& location : Locations()) {
        const CustomerPlayStyle& style = ManagerOf(location.name)->GetStyle();
        Point single, pair;
        if (!LockPlaces(style.lockerFile, single, pair))
            continue; // the shop draws no lock sign
        const std::vector<BubbleSpot> spots =
            BubbleSpots("Data/Resources/Screens/" + location.name + "/layout.xml");
        for (const fs::path& file : DayFiles(location)) {
            TiXmlDocument day;
            ASSERT_TRUE(day.LoadFile(file.string()) && day.RootElement()) << file;
            ++days;
            std::ifstream in(file);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const int couples = CountOf(text, "<Twiner") / 2;
            const int seats =
                std::min(IntAttribute(*day.RootElement(), "maxCustomerCount", static_cast<int>(spots.size())),
                         static_cast<int>(spots.size()));
            struct Sign {
                std::string what;
                int seat;
                bool couple;
                Rect box;
            };
            std::vector<Sign> signs;
            for (int seat = 0; seat < seats; ++seat) {
                const BubbleSpot& spot = spots[static_cast<size_t>(seat)];
                const std::string name = "seat " + std::to_string(seat);
                signs.push_back(
                    {name + "'s lock", seat, false,
                     Rect(spot.x + single.x + lock.x, spot.y + single.y + lock.y, lock.width, lock.height)});
                const Point bubble = style.queue ? Point(spot.x1, spot.y1) : Point(spot.x, spot.y);
                if (couples > 0)
                    signs.push_back({name + "'s couple's lock", seat, true,
                                     Rect(bubble.x + pair.x + lock.x, bubble.y + pair.y + lock.y, lock.width,
                                          lock.height)});
            }
            for (size_t i = 0; i < signs.size(); ++i)
                for (size_t j = i + 1; j < signs.size(); ++j) {
                    const Sign& a = signs[i];
                    const Sign& b = signs[j];
                    if (a.seat == b.seat || (a.couple && b.couple && couples < 2))
                        continue;
                    const Rect around(a.box.x - apart, a.box.y - apart, a.box.width + 2 * apart,
                                      a.box.height + 2 * apart);
                    if (around.Intersects(b.box))
                        findings.push_back(file.generic_string() + ": " + a.what + " at " + Describe(a.box) +
                                           " stands beside " + b.what + " at " + Describe(b.box));
                }
        }
    }
    EXPECT_GT(days, 5);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

} // namespace

namespace {

// The opaque box of a screen's scene picture at (x, y); empty when it has none.
Rect SceneOpaqueBox(const std::string& screen, const std::string& picture, Point at) {
    const auto pictures = ManifestPictures("Data/Resources/Screens/" + screen + "/resources.xml");
    const auto found = pictures.find(picture);
    const Rect opaque = found == pictures.end() ? Rect() : OpaqueBox(found->second.path);
    return opaque.IsEmpty() ? Rect() : Rect(at.x + opaque.x, at.y + opaque.y, opaque.width, opaque.height);
}

// The scene pictures of a screen's section ("BackImages", "Images") with an id.
std::vector<const TiXmlElement*> ScenePictures(const TiXmlDocument& document, const char* section,
                                               const std::string& id) {
    std::vector<const TiXmlElement*> found;
    const TiXmlElement* list =
        document.RootElement() ? document.RootElement()->FirstChildElement(section) : nullptr;
    for (const TiXmlElement* e = list ? list->FirstChildElement("Image") : nullptr; e;
         e = e->NextSiblingElement("Image"))
        if (e->Attribute("id") && e->Attribute("image") && e->Attribute("id") == id)
            found.push_back(e);
    return found;
}

// The names painted into a shop's room rather than hung as a picture of their
// own: the pizza shop's is the title of its menu board (tools/art/pizzaart,
// "Pizza!" at 685,120), the box of its letters.
const std::map<std::string, Rect> kPaintedNames = {{"PizzaShop", Rect(638, 97, 92, 23)}};

// Where the "Closed" sign comes to rest, its opaque pixels hide every edge of
// the shop's name sign (in a shop that hangs one) or painted name.
TEST_F(SampleBubbles, TheClosedSignHidesTheShopsNameSignWhole) {
    std::vector<std::string> findings;
    int signs = 0;
    for (const Location& location : Locations()) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile("Data/Resources/Screens/" + location.name + "/sceneimages.xml"))
            << location.name;
        const auto closed = ScenePictures(document, "Images", "ID_LEVEL_CLOSE");
        ASSERT_EQ(closed.size(), 1u) << location.name;
        const Rect rest = ClosedSignRest(location.name);
        const Rect board =
            SceneOpaqueBox(location.name, closed.front()->Attribute("image"), Point(rest.x, rest.y));
        ASSERT_FALSE(board.IsEmpty()) << location.name;
        std::vector<Rect> names;
        for (const TiXmlElement* name : ScenePictures(document, "BackImages", "name_sign"))
            names.push_back(SceneOpaqueBox(location.name, name->Attribute("image"),
                                           Point(IntAttribute(*name, "x", 0), IntAttribute(*name, "y", 0))));
        if (const auto painted = kPaintedNames.find(location.name); painted != kPaintedNames.end())
            names.push_back(painted->second);
        for (const Rect& sign : names) {
            ++signs;
            if (sign.IsEmpty() || sign.x < board.x || sign.y < board.y ||
                sign.x + sign.width > board.x + board.width || sign.y + sign.height > board.y + board.height)
                findings.push_back(location.name + ": the name sign at " + Describe(sign) +
                                   " shows beside the closed sign at " + Describe(board));
        }
    }
    EXPECT_GE(signs, 3); // the bakery's and the boutique's signs, the pizza shop's board
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

} // namespace
