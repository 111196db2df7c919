// Reads arbitrary bytes as the boutique's files (parts split by lines "----"): the
// collections, the stands, the cursor's places, the hint and the shop bubble. Each
// collection's clothes get their pictures and prices and copies of them go onto
// the stands, which lay them out, light them up under a sweeping pointer, match
// them against an order and are drawn; the cursor carries some and the hint shows
// over them; the bubble shows an order of them as pictures, text lines and colour
// lines, drawn. Every image id finds the same small strip.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Customers/ShopBubble.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Equipment/FashionShopSupport.h"
#include "Game/Food/Clothe.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Fashion/HintAnimation.h"
#include "Game/Screens/Fashion/MultyCursor.h"
#include "fuzz/CustomerFuzzSupport.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kParts = 5;
// Enough to lay out and draw; bigger inputs only repeat the work.
constexpr size_t kMostClothes = 64;

std::vector<std::string> Split(const std::string& bytes) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < kParts) {
        const size_t at = bytes.find("\n----\n", start);
        if (at == std::string::npos)
            break;
        parts.push_back(bytes.substr(start, at - start));
        start = at + 6;
    }
    parts.push_back(bytes.substr(start));
    parts.resize(kParts);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kit::FuzzSupport::AnyIdImages images(12, 64, 4, 1);
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    Kit::SetSceneImageSource(&images);
    Kit::EquipmentTest::FakeFashionShop shop;
    shop.prices[L"dress"] = 20.0f;

    const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size));
    TiXmlDocument collectionsDoc, stacksDoc, cursorDoc, hintDoc, bubbleDoc;
    Kit::ParseXmlText(collectionsDoc, parts[0]);
    Kit::ParseXmlText(stacksDoc, parts[1]);
    Kit::ParseXmlText(cursorDoc, parts[2]);
    Kit::ParseXmlText(hintDoc, parts[3]);
    Kit::ParseXmlText(bubbleDoc, parts[4]);

    // The clothes of every collection, with their pictures and prices.
    Kit::ClotheList clothes;
    if (const TiXmlElement* root = collectionsDoc.RootElement())
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            Kit::Collection collection;
            if (!collection.LoadFromXml(e))
                continue;
            collection.LoadImages();
            std::vector<std::wstring> names;
            collection.GetClotheNames(names);
            for (const std::wstring& name : names)
                if (clothes.size() < kMostClothes)
                    if (Kit::ClotheRef copy = collection.CreateClothe(name))
                        clothes.push_back(copy);
        }

    // The stands, filled with the clothes they take.
    std::vector<Kit::ClothesStackRef> stacks;
    const TiXmlElement* stackRoot = stacksDoc.RootElement();
    if (stackRoot && std::string(stackRoot->Value()) != "ClotheStacks")
        stackRoot = stackRoot->FirstChildElement("ClotheStacks");
    for (const TiXmlElement* e = stackRoot ? stackRoot->FirstChildElement("ClotheStack") : nullptr; e;
         e = e->NextSiblingElement("ClotheStack")) {
        auto stack = std::make_shared<Kit::ClothesStack>();
        if (!stack->LoadExtraFromXml(e))
            continue;
        stack->SetPosition(20 + static_cast<int>(stacks.size()) * 10, 40, true);
        stack->ComputeViewPoints();
        stacks.push_back(stack);
    }
    for (const Kit::ClothesStackRef& stack : stacks) {
        Kit::ClotheList taken;
        for (const Kit::ClotheRef& clothe : clothes)
            if (!clothe->GetStack() && stack->AcceptsType(clothe->GetType()))
                taken.push_back(clothe);
        stack->PutClothes(taken);
        stack->Relayout();
    }

    Kit::MemoryImage target;
    target.Create(160, 120);
    Kit::Graphics g(&target);
    Kit::ClotheList wanted(clothes.begin(),
                           clothes.begin() + static_cast<std::ptrdiff_t>(clothes.size() / 2));
    for (int tick = 0; tick < 40; ++tick) {
        const int x = (tick * 37) % 160;
        const int y = (tick * 23) % 120;
        for (const Kit::ClothesStackRef& stack : stacks) {
            stack->HitTestIfHoverable(x, y);
            stack->HoverClothe(x, y);
            stack->UpdateGap(x, y);
            stack->Update();
            if (tick % 10 == 0)
                stack->Draw(&g);
        }
    }
    for (const Kit::ClothesStackRef& stack : stacks) {
        Kit::ClotheList copy = wanted;
        stack->MatchClothes(copy);
        stack->GetFreeClothes();
    }

    // The cursor's places and the hint over what it carries.
    Kit::MultyCursor cursor;
    cursor.LoadOffsets(cursorDoc.RootElement());
    for (const Kit::ClotheRef& clothe : clothes) {
        cursor.AddClothe(clothe, 0);
        cursor.MoveTo(50, 50);
    }
    cursor.Update();
    cursor.Draw(&g);
    Kit::HintAnimation hint;
    hint.LoadFromXml(hintDoc.RootElement());
    hint.CreateImage();
    std::vector<Kit::Point> points;
    for (const Kit::ClotheRef& clothe : cursor.GetClothes())
        points.emplace_back(clothe->GetX(), clothe->GetY());
    hint.ShowAt(points);
    for (int tick = 0; tick < 30; ++tick)
        hint.Update();
    hint.Draw(&g);

    // The bubble's three ways of showing an order.
    Kit::ShopBubble bubble;
    bubble.LoadTemplate(bubbleDoc.RootElement());
    for (int mode = 0; mode < 3; ++mode) {
        bubble.SetModes(mode == 1, mode == 2);
        bubble.SetItems(wanted);
        bubble.SetPosition(10, 10, true);
        bubble.LayoutItems();
        bubble.BuildColorLines();
        bubble.GetShopOrderBounds();
        bubble.Update();
        bubble.DrawOrder(&g);
    }
    Kit::SetSceneImageSource(nullptr);
    return 0;
}
