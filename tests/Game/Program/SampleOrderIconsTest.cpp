// What a customer orders shows inside its bubble, with the sample pictures: what
// shows of each order icon as drawn (its visible pixels, at its scale) lies within
// the bubble's body inside its outline (bubbleart.py: a rounded rectangle 4 px in
// from the picture's sides, 22 px short of its bottom, corners of radius 22) and
// above the row of hearts. In the bakery, for both of its bubble files (a customer
// alone, a couple), every product template of the sample data and every cake of
// them with a special decoration, in every order place; in the boutique, every
// clothe of every collection at every order position of its bubble.

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/ShopBubble.h"
#include "Game/Customers/TPSBubble.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/Clothe.h"
#include "Game/Food/ProductManager.h"
#include "Game/Scene/SceneImages.h"
#include "SampleData.h"
#include "libCore/OwnSession.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kit;
using namespace Kit::SampleData;
namespace fs = std::filesystem;

// The bubble's outline as bubbleart.py draws it, and how wide its stroke may be.
constexpr int kBodyInset = 4;
constexpr int kTailHeight = 22;
constexpr int kCornerRadius = 22;
constexpr int kStroke = 3;

// The sample pictures of some manifests, by id, read from their files.
class SamplePictures : public SceneImageSource {
public:
    explicit SamplePictures(const std::vector<std::string>& manifests) {
        for (const std::string& manifest : manifests)
            for (const auto& [id, picture] : ManifestPictures(manifest))
                paths[id] = picture;
        SetSceneImageSource(this);
    }
    ~SamplePictures() override { SetSceneImageSource(nullptr); }
    SharedImageRef GetImage(const std::string& id) override {
        const auto path = paths.find(id);
        if (path == paths.end())
            return nullptr;
        SharedImageRef& image = images[id]; // kept: pictures are held weakly
        if (image)
            return image;
        const std::unique_ptr<ImageLib::Image> file(ImageLib::GetImage(path->second.path));
        if (!file || !file->bits)
            return nullptr;
        auto loaded = std::make_shared<MemoryImage>();
        loaded->SetBits(file->bits, file->width, file->height, true);
        loaded->celColumns = path->second.cols;
        loaded->celRows = path->second.rows;
        image = loaded;
        return image;
    }

private:
    std::map<std::string, Picture> paths;
    std::map<std::string, SharedImageRef> images;
};

// A bakery bubble showing products chosen by the test.
class ShowingBubble : public TPSBubble {
public:
    using TPSBubble::ShowProducts;
};

struct IconBox {
    float left, top, right, bottom;
};

// What shows of a product as drawn: its visible pixels at its scale.
IconBox VisibleBox(const ImageObject& product) {
    const OpaqueBounds b = product.GetOpaqueBounds();
    const FloatRect& drawn = product.GetScaledRect();
    const float scale = product.GetScale();
    return {drawn.x + static_cast<float>(b.left) * scale, drawn.y + static_cast<float>(b.top) * scale,
            drawn.x + static_cast<float>(b.right + 1) * scale,
            drawn.y + static_cast<float>(b.bottom + 1) * scale};
}

// Whether a point (relative to the bubble) lies inside the body's outline, the
// stroke excluded: within the rounded rectangle shrunk by the stroke.
bool InsideBody(float x, float y, int width, int height) {
    const float left = kBodyInset + kStroke, top = kBodyInset + kStroke;
    const float right = static_cast<float>(width - kBodyInset - kStroke);
    const float bottom = static_cast<float>(height - kTailHeight - kStroke);
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const float r = kCornerRadius - kStroke;
    const float cx = std::clamp(x, left + r, right - r);
    const float cy = std::clamp(y, top + r, bottom - r);
    return std::hypot(x - cx, y - cy) <= r;
}

int HeartsTop(const Bubble& bubble) {
    int top = bubble.GetHeight();
    for (const HeartRef& heart : bubble.GetHearts())
        top = std::min(top, heart->GetPosition().y);
    return top;
}

// Whether a box (on the screen) lies within the body of a bubble and above its hearts.
bool InsideBubble(const IconBox& seen, const Bubble& bubble, IconBox& at) {
    const float x = static_cast<float>(bubble.GetX()), y = static_cast<float>(bubble.GetY());
    at = {seen.left - x, seen.top - y, seen.right - x, seen.bottom - y};
    const int w = bubble.GetWidth(), h = bubble.GetHeight();
    return InsideBody(at.left, at.top, w, h) && InsideBody(at.right, at.top, w, h) &&
           InsideBody(at.left, at.bottom, w, h) && InsideBody(at.right, at.bottom, w, h) &&
           at.bottom <= static_cast<float>(HeartsTop(bubble));
}

std::vector<std::wstring> ProductTemplates() {
    std::vector<std::wstring> ids;
    TiXmlDocument document;
    if (!document.LoadFile("Data/Resources/Products/Bakery/Templates.xml") || !document.RootElement())
        return ids;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->Attribute("id"))
            ids.push_back(WidenString(e->Attribute("id")));
    return ids;
}

// The templates, and each of them with every special decoration that goes on
// it ("Birthday+Heart"): what the decorating station's customers are shown.
std::vector<std::wstring> OrderedProducts(const std::vector<std::wstring>& templates) {
    std::vector<std::wstring> names = templates;
    for (const std::wstring& id : templates)
        for (const wchar_t* decoration : {L"Heart", L"Rose"}) {
            const ProductRef product = ProductManager::Instance().CreateProduct(id);
            auto* cake = AsBakeryProduct(product.get());
            if (cake && cake->AddComponent({L"Decoration", decoration}))
                names.push_back(id + L"+" + decoration);
        }
    return names;
}

ProductRef MakeOrderedProduct(const std::wstring& name) {
    const size_t plus = name.find(L'+');
    const ProductRef product = ProductManager::Instance().CreateProduct(name.substr(0, plus));
    if (auto* cake = AsBakeryProduct(product.get()); cake && plus != std::wstring::npos) {
        cake->AddComponent({L"Decoration", name.substr(plus + 1)});
        cake->RenderComposite();
    }
    return product;
}

std::string DescribeIcon(const IconBox& b) {
    std::ostringstream out;
    out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
    return out.str();
}

TEST(SampleOrderIcons, EveryBakeryProductShowsInsideItsBubble) {
    const fs::path previous = fs::current_path();
    fs::current_path(KIT_SOURCE_DIR);
    {
        SessionTest::OwnSession session;
        SamplePictures pictures(
            {"Data/Properties/resources.xml", "Data/Resources/Customers/BubbleResources.xml"});
        ASSERT_TRUE(ProductManager::Instance().LoadProductFolder(L"Data/Resources/Products/Bakery/", {}));
        const std::vector<std::wstring> templates = ProductTemplates();
        ASSERT_GT(templates.size(), 5u);
        std::vector<std::string> findings;
        for (const char* file : {"TPSBubble.xml", "TPSBubbleBig.xml"}) {
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile(std::string("Data/Resources/Customers/Bubbles/") + file) &&
                        document.RootElement())
                << file;
            ShowingBubble bubble;
            ASSERT_TRUE(bubble.LoadTemplate(document.RootElement()));
            bubble.LoadImages();
            bubble.SetPosition(300, 200, true);
            ASSERT_GT(bubble.GetWidth(), 0) << file;
            const size_t places = static_cast<size_t>(bubble.GetFoodPositionCount());
            ASSERT_GT(places, 0u) << file;
            for (const std::wstring& id : OrderedProducts(templates)) {
                std::deque<ProductRef> order;
                for (size_t i = 0; i < places; ++i)
                    order.push_back(MakeOrderedProduct(id));
                bubble.ShowProducts(order);
                for (size_t i = 0; i < places; ++i) {
                    IconBox at{};
                    if (!InsideBubble(VisibleBox(*order[i]), bubble, at))
                        findings.push_back(std::string(file) + ": " + NarrowString(id) + " in place " +
                                           std::to_string(i) + " shows at " + DescribeIcon(at));
                }
            }
        }
        EXPECT_TRUE(findings.empty()) << FindingLines(findings);
    }
    fs::current_path(previous);
}

// The boutique's clothes of every collection, one to four of them, each at its
// order position of the boutique's bubble, with the icon's own offset and scale.
TEST(SampleOrderIcons, EveryBoutiqueClotheShowsInsideItsBubble) {
    const fs::path previous = fs::current_path();
    fs::current_path(KIT_SOURCE_DIR);
    {
        SessionTest::OwnSession session;
        SamplePictures pictures({"Data/Resources/Screens/FashionShop/resources.xml",
                                 "Data/Resources/Customers/BubbleResources.xml"});
        std::vector<std::shared_ptr<Clothe>> clothes;
        TiXmlDocument collections;
        ASSERT_TRUE(collections.LoadFile("Data/Resources/Screens/FashionShop/Collections.xml") &&
                    collections.RootElement());
        for (const TiXmlElement* collection = collections.RootElement()->FirstChildElement(); collection;
             collection = collection->NextSiblingElement())
            for (const TiXmlElement* e = collection->FirstChildElement(); e; e = e->NextSiblingElement()) {
                auto clothe = std::make_shared<Clothe>();
                ASSERT_TRUE(clothe->LoadExtraFromXml(e));
                clothe->LoadImages();
                clothes.push_back(clothe);
            }
        ASSERT_GT(clothes.size(), 5u);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile("Data/Resources/Customers/Bubbles/ShopBubble.xml") &&
                    document.RootElement());
        ShopBubble bubble;
        ASSERT_TRUE(bubble.LoadTemplate(document.RootElement()));
        bubble.LoadImages();
        bubble.SetPosition(300, 200, true);
        bubble.SetModes(false, false);
        std::vector<std::string> findings;
        for (const auto& [count, points] : bubble.GetOrderPositions())
            for (const std::shared_ptr<Clothe>& clothe : clothes) {
                ClotheList items;
                for (int i = 0; i < count; ++i)
                    items.push_back(std::make_shared<Clothe>(*clothe));
                bubble.SetItems(items);
                bubble.LayoutItems();
                for (int i = 0; i < count; ++i) {
                    ASSERT_NE(items[static_cast<size_t>(i)]->GetImage(), nullptr)
                        << NarrowString(clothe->GetClotheName());
                    IconBox at{};
                    if (!InsideBubble(VisibleBox(*items[static_cast<size_t>(i)]), bubble, at))
                        findings.push_back(NarrowString(clothe->GetClotheName()) + " as " +
                                           std::to_string(i + 1) + " of " + std::to_string(count) +
                                           " shows at " + DescribeIcon(at));
                }
            }
        EXPECT_TRUE(findings.empty()) << FindingLines(findings);
    }
    fs::current_path(previous);
}

} // namespace
