// Reads arbitrary bytes as an equipment file and as the shop's description file,
// then uses each equipment as a shop does: the template is made in the bakery's
// product mode and in the food mode, copied, placed, ticked with its parts and
// drawn, switched into rush, broken and back, hovered and clicked over its area,
// given a recipe of each button (and a drink machine a drink), and a copy of the
// copy drawn again. Image ids "A" to "C" name small pictures of one, three and five
// rows; others name nothing. The food "Cookie" is known.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentInfo.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/SceneImages.h"
#include "fuzz/SceneFuzzSupport.h"
#include "libCore/CommandListener.h"

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Descriptions from the input; everything else allowed.
class FuzzHost : public Kit::EquipmentHost {
public:
    bool CheckTutorialEvent(const std::wstring&) override { return true; }
    const Kit::EquipmentInfo* FindDescription(const std::wstring& lowerId) const override {
        const auto it = descriptions.find(lowerId);
        return it == descriptions.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<Kit::Equipment> CloneTemplate(const std::wstring&) override { return nullptr; }
    void SetCursor(int) override {}
    Kit::EquipmentInfoTable descriptions;
};

void Use(const Kit::EquipmentRef& made, Kit::Graphics& g) {
    if (!made)
        return;
    Kit::EquipmentRef live = made->Clone();
    if (!live)
        return;
    live->SetIndex(1);
    live->SetPosition(20, 30, true);
    live->ResetForLevel();
    // A drink machine takes its command once in the level.
    Kit::CommandListener::Instance().ExecuteCommand(L"create_drink(Lemonade)");
    for (int tick = 0; tick < 40; ++tick)
        live->Update();
    live->Draw(&g);
    live->DrawPlain(&g);
    for (const std::wstring& recipe : live->GetProductList()) {
        live->SelectRecipe(recipe);
        for (int tick = 0; tick < 30; ++tick)
            live->Update();
    }
    for (int y = 0; y < 120; y += 9)
        for (int x = 0; x < 120; x += 9) {
            live->HitTestIfHoverable(x, y);
            live->MouseDown(x, y, (x / 9) % 3, 1);
        }
    live->SetActive(true);
    live->Update();
    live->Draw(&g);
    live->SetActive(false);
    live->SetBroken(true);
    live->Update();
    live->Draw(&g);
    live->SetBroken(false);
    Kit::EquipmentRef again = live->Clone();
    again->SetPosition(-5, 7, true);
    again->Update();
    again->Draw(&g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kit::FuzzSupport::CelStripImages images(6, 4);
    static bool installed = (Kit::InstallEquipmentParts(), true);
    (void)installed;
    Kit::SetSceneImageSource(&images);
    Kit::SetEquipmentProblemSink([](const std::wstring&) {});
    Kit::FoodManager& foods = Kit::FoodManager::Instance();
    foods.Reset();
    foods.AddDefinition(std::make_shared<Kit::Food>(L"Cookie"));

    TiXmlDocument document;
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    const TiXmlElement* root = document.RootElement();

    FuzzHost host;
    Kit::SetEquipmentHost(&host);
    Kit::ReadEquipmentDescriptions(root, host.descriptions);

    Kit::MemoryImage frame;
    frame.Create(64, 64);
    Kit::Graphics g(&frame);
    int count = 0;
    for (const TiXmlNode* node = root ? root->FirstChild() : nullptr; node && count < 16;
         node = node->NextSibling(), ++count) {
        Use(Kit::CreateEquipmentFromXml(node, true), g);
        Use(Kit::CreateEquipmentFromXml(node, false), g);
    }
    // What the equipment posted (tutorial events, losses) is dropped.
    Kit::CommandListener::Instance().Update();
    Kit::SetEquipmentHost(nullptr);
    Kit::SetEquipmentProblemSink(nullptr);
    foods.Reset();
    return 0;
}
