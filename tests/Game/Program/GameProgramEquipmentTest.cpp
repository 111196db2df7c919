// The equipment the game program's start-up makes possible: after its equipment
// step the factory builds the bakery's sample equipment with the work cycle's
// parts, and trays make cakes by the product manager's rules.

#include "Game/Program/GameProgram.h"

#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/OvenDoor.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Food/ProductManager.h"

#include "Game/Scene/SceneTestSupport.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace Kit;

// The path operator joins the two parts only when `relative` is relative: an absolute path given
// here would replace the source folder.
std::wstring SourcePath(const std::wstring& relative) {
    return (std::filesystem::path(KIT_SOURCE_DIR) / relative).wstring();
}

// Every picture the sample files name, as one 20 x 20 square.
class AnyPictures : public SceneImageSource {
public:
    // Registers itself for as long as it lives. The destructor sets the source to null, not back
    // to an earlier one, so two of these must not overlap.
    AnyPictures() { SetSceneImageSource(this); }
    ~AnyPictures() override { SetSceneImageSource(nullptr); }
    SharedImageRef GetImage(const std::string& id) override {
        if (id.rfind("IMAGE_", 0) != 0)
            return nullptr;
        // The first request for an id adds an empty entry, filled just below; a second request for
        // the same id gets the same picture.
        SharedImageRef& image = images[id]; // kept: pictures are held weakly
        if (!image)
            image = SceneTest::MakeSolidSheet(1, 1, 20, 20);
        return image;
    }
    std::map<std::string, SharedImageRef> images;
};

TEST(GameProgramEquipment, TheFactoryBuildsTheBakerysOvenWithItsDoorAndTraysMakeCakes) {
    const EquipmentBuilders savedBuilders = TheEquipmentBuilders();
    // Emptied first, so that builders left by another test can't stand in for those the start-up
    // step adds.
    TheEquipmentBuilders() = EquipmentBuilders();
    {
        // The order of these three matters: locals go in reverse, so the game is destroyed while
        // the picture source is still registered, and the session goes last.
        SessionTest::OwnSession session;
        AnyPictures pictures;
        std::unique_ptr<GameApp> app = Game::MakeGameApp();
        app->Startup().Run(StartupStep::Equipment);

        FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
        EquipmentManager& equipment = EquipmentManager::Instance();
        ASSERT_TRUE(
            equipment.LoadDescriptions(SourcePath(L"Data/Resources/Equipment/Bakery/Description.xml")));
        ASSERT_TRUE(equipment.LoadTemplates(SourcePath(L"Data/Resources/Equipment/Bakery/Equipment.xml"),
                                            TemplateScreen::ThirdPersonGame, true));
        const EquipmentRef oven = equipment.FindTemplate(L"oven");
        ASSERT_NE(oven, nullptr);
        // A cast of a null pointer gives null, so an oven with no door fails here as one with
        // another kind of door does.
        EXPECT_NE(dynamic_cast<OvenDoor*>(oven->GetDoor().get()), nullptr);
        EXPECT_NE(dynamic_cast<BakeryProductTray*>(oven->GetTray(0).get()), nullptr);

        ASSERT_TRUE(
            ProductManager::Instance().LoadProductFolder(SourcePath(L"Data/Resources/Products/Bakery/"), {}));
        const ProductRef cake = TheProductRules().CreateFromComponent(L"Cake", L"Vanilla");
        // `made` owns nothing: it is reached through `cake`, which must stay alive while it is
        // used.
        const BakeryProduct* made = AsBakeryProduct(cake.get());
        ASSERT_NE(made, nullptr);
        // The one component is the Vanilla the cake was created from.
        EXPECT_EQ(made->GetComponents().size(), 1u);
    }
    TheEquipmentBuilders() = savedBuilders;
}

} // namespace
