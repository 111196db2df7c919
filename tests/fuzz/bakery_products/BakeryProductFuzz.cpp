// Reads arbitrary bytes as the product folder's three files and the special
// decorations file, and uses what they hold as the game does. The root element,
// and each child of it, is offered to the components, configurations and templates
// readers (so one document can carry all three under a common root) and read as a
// special decoration. Then every template becomes a cake, every component is made
// into a cake and added to the others, cakes are combined, copied, compared, drawn
// and decorated, and each decoration is prepared, filled piece by piece and drawn.
// Image ids "A" to "C" name small pictures; others name nothing.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Food/ProductManager.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Scene/SceneImages.h"

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

class FuzzImages : public Kit::SceneImageSource {
public:
    FuzzImages() {
        int size = 3;
        for (const char* id : {"A", "B", "C"}) {
            auto image = std::make_shared<Kit::MemoryImage>();
            std::vector<uint32_t> pixels(static_cast<size_t>(size * size), 0x80ff8040u);
            pixels[0] = 0;
            image->SetBits(pixels.data(), size, size, true);
            images[id] = image;
            size += 4;
        }
    }
    Kit::SharedImageRef GetImage(const std::string& id) override {
        auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, Kit::SharedImageRef> images;
};

void Offer(const TiXmlElement* element,
           std::vector<std::shared_ptr<Kit::SpecialCakeDecoration>>& decorations) {
    Kit::BakeryProductComponents::Instance().Load(element, Kit::ComponentFilter());
    Kit::BakeryProductConfiguration::Instance().Load(element);
    Kit::BakeryProductTemplateLoader::Instance().Load(element);
    if (decorations.size() < 8) {
        auto decoration = std::make_shared<Kit::SpecialCakeDecoration>();
        decoration->Load(element);
        decorations.push_back(decoration);
    }
}

// Loads every table from the document; a second pass so that tables emptied by a
// later child's failed load still see the earlier children.
void LoadAll(const TiXmlElement* root,
             std::vector<std::shared_ptr<Kit::SpecialCakeDecoration>>& decorations) {
    if (!root)
        return;
    Offer(root, decorations);
    int count = 0;
    for (const TiXmlElement* child = root->FirstChildElement(); child && count < 16;
         child = child->NextSiblingElement(), ++count)
        Offer(child, decorations);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzImages images;
    Kit::SetSceneImageSource(&images);
    Kit::ProductManager& manager = Kit::ProductManager::Instance();
    manager.Reset();

    TiXmlDocument document;
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::shared_ptr<Kit::SpecialCakeDecoration>> decorations;
    LoadAll(document.RootElement(), decorations);

    Kit::MemoryImage frame;
    frame.Create(24, 24);
    Kit::Graphics g(&frame);

    // Every template as a cake, combined into the one before it.
    std::vector<Kit::ProductRef> cakes;
    int made = 0;
    for (const auto& entry : Kit::BakeryProductTemplateLoader::Instance().GetTemplates()) {
        if (++made > 12)
            break;
        Kit::ProductRef cake = manager.CreateProduct(entry.first);
        if (!cakes.empty())
            manager.CombineProducts(cake, cakes.back());
        cakes.push_back(cake);
    }
    // Every component as a cake of its own, then added to the cakes and checked.
    made = 0;
    for (const auto& type : Kit::BakeryProductComponents::Instance().GetComponents())
        for (const auto& name : type.second) {
            if (++made > 24)
                break;
            Kit::ProductRef cake;
            manager.ApplyAction(L"create", type.first, name.first, cake);
            for (const Kit::ProductRef& other : cakes) {
                manager.ApplyAction(L"check_to_add", type.first, name.first,
                                    const_cast<Kit::ProductRef&>(other));
                Kit::ProductRef target = other;
                manager.ApplyAction(L"add", type.first, name.first, target);
            }
            Kit::ProductRef any;
            manager.ApplyAction(L"check_to_add", type.first, std::wstring(), any);
            if (cake)
                cakes.push_back(cake);
        }
    // Copies, comparisons, pictures and decorations.
    for (size_t i = 0; i < cakes.size() && i < 24; ++i) {
        Kit::BakeryProduct* cake = Kit::AsBakeryProduct(cakes[i].get());
        if (!cake)
            continue;
        Kit::BakeryProduct copy(*cake);
        copy.IsSameAs(*cakes[(i + 1) % cakes.size()]);
        copy.GetFirstComponent();
        copy.FindComponentName(L"a");
        copy.SetName(L"x");
        if (!decorations.empty())
            copy.ApplySpecialDecoration(decorations[i % decorations.size()].get());
        copy.SetPosition(2, 3, true);
        copy.Update();
        copy.Draw(&g);
    }
    for (const auto& decoration : decorations) {
        decoration->SetImage(images.GetImage("C"), {1, 2});
        decoration->PrepareSegments();
        decoration->SetHintImage(images.GetImage("A"), {1, -1});
        int completions = 0;
        decoration->GetCompletionCallback() = [&completions](Kit::SpecialCakeDecoration&) {
            return ++completions;
        };
        Kit::SpecialCakeDecoration copy(*decoration);
        int placed = 0;
        for (const Kit::DecorationSegment& segment :
             std::vector<Kit::DecorationSegment>(copy.GetSegments())) {
            if (++placed > 32)
                break;
            copy.Draw(&g);
            copy.PlacePiece({segment.x, segment.y}, segment.name, {-1, -1}, images.GetImage("B"));
        }
        for (int tick = 0; tick < 3; ++tick)
            copy.Update();
        copy.Draw(&g);
        copy.FillAllSegments();
        copy.ClearSegments();
        int width = 0;
        int height = 0;
        copy.GetImageSize(width, height);
    }
    manager.Reset();
    return 0;
}
