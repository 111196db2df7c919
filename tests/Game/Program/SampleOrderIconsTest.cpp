// Every product a bakery customer can order shows inside its bubble: for both of
// the bakery's bubble files (a customer alone, a couple), every product template
// of the sample data and every cake of them with a special decoration, in every
// order place, with the sample pictures, what shows
// of the product as drawn (its visible pixels, at the place's scale) lies within
// the bubble's body inside its outline (bubbleart.py: a rounded rectangle 4 px in
// from the picture's sides, 22 px short of its bottom, corners of radius 22),
// and above the row of hearts.

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/TPSBubble.h"
#include "Game/Food/BakeryProduct.h"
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

int HeartsTop(const TPSBubble& bubble) {
    int top = bubble.GetHeight();
    for (const HeartRef& heart : bubble.GetHearts())
        top = std::min(top, heart->GetPosition().y);
    return top;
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
            const int heartsTop = HeartsTop(bubble);
            const size_t places = static_cast<size_t>(bubble.GetFoodPositionCount());
            ASSERT_GT(places, 0u) << file;
            for (const std::wstring& id : OrderedProducts(templates)) {
                std::deque<ProductRef> order;
                for (size_t i = 0; i < places; ++i)
                    order.push_back(MakeOrderedProduct(id));
                bubble.ShowProducts(order);
                for (size_t i = 0; i < places; ++i) {
                    const IconBox seen = VisibleBox(*order[i]);
                    const IconBox at{seen.left - 300, seen.top - 200, seen.right - 300, seen.bottom - 200};
                    const bool inside =
                        InsideBody(at.left, at.top, bubble.GetWidth(), bubble.GetHeight()) &&
                        InsideBody(at.right, at.top, bubble.GetWidth(), bubble.GetHeight()) &&
                        InsideBody(at.left, at.bottom, bubble.GetWidth(), bubble.GetHeight()) &&
                        InsideBody(at.right, at.bottom, bubble.GetWidth(), bubble.GetHeight()) &&
                        at.bottom <= static_cast<float>(heartsTop);
                    if (!inside)
                        findings.push_back(std::string(file) + ": " + NarrowString(id) + " in place " +
                                           std::to_string(i) + " shows at " + DescribeIcon(at));
                }
            }
        }
        std::string report;
        for (const std::string& line : findings)
            report += line + "\n";
        EXPECT_TRUE(findings.empty()) << report;
    }
    fs::current_path(previous);
}

} // namespace
