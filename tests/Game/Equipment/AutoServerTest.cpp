// The automatic server: its icon lifted and put back, a customer served with it,
// the last charge taking it out of the player's installed equipment (through the
// player into the save file and back).

#include "WorkCycleSupport.h"

#include "Game/Equipment/AutoServer.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/ScratchDataFolder.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

// The running screen's scene: what was queued for it.
class SceneQueue : public ActiveScreenQueue {
public:
    // Registers itself as the global queue for as long as it lives. The destructor clears the
    // pointer, so nothing queued after a test reaches a destroyed object.
    SceneQueue() { SetActiveScreenQueue(this); }
    ~SceneQueue() override { SetActiveScreenQueue(nullptr); }
    void QueueAddObject(const ImageObjectRef& object, int layer) override {
        added.push_back(object);
        // Kept in step with added: the same index gives an object and its layer.
        layers.push_back(layer);
    }
    void QueueRemoveObject(const ImageObject* object) override { removed.push_back(object); }
    std::vector<ImageObjectRef> added;
    std::vector<int> layers;
    std::vector<const ImageObject*> removed;
};

// The current customer manager's side: it holds the icon; "serve" is a
// customer served with it.
class Carrier : public IconCarrier {
public:
    Carrier() { SetCurrentIconCarrier(this); }
    ~Carrier() override { SetCurrentIconCarrier(nullptr); }
    bool IsCarrierActive() const override { return active; }
    bool HasCarriedIcon() const override { return icon != nullptr; }
    void SetCarriedIcon(std::shared_ptr<CarriedIcon> carried) override { icon = std::move(carried); }
    void DropCarriedIcon() override {
        // Moving the pointer out empties icon before Remove runs, so HasCarriedIcon is already
        // false during that call. With no icon held, nothing happens.
        if (const auto dropped = std::move(icon))
            dropped->Remove();
    }
    void ReleaseCarriedIcon() override {
        // The owner is charged first, while the icon is still held; dropping alone costs nothing.
        if (icon)
            icon->UseOwner();
        DropCarriedIcon();
    }
    bool active = true;
    std::shared_ptr<CarriedIcon> icon;
};

// Each test gets its own scene and carrier, both registered before its body places a server.
class AutoServerTest : public BakeryFixture {
protected:
    // Places a server with the given number of charges, its top left corner at 100, 100.
    EquipmentRef Server(int count) {
        return Place(R"(<AutoServer><Autoserver count=")" + std::to_string(count) + R"(" sound="SOUND_SERVED">
              <Images><Active>PIC</Active><Inactive>HL</Inactive></Images>
              <Icon imageID="BTN" x="-20" y="-15" layer="30"/></Autoserver></AutoServer>)",
                     100, 100);
    }
    static AutoServer& As(const EquipmentRef& equipment) { return dynamic_cast<AutoServer&>(*equipment); }
    // A click in the middle of the 40 x 30 picture.
    static bool Click(const EquipmentRef& server) { return server->MouseDown(120, 115, 0, 1); }

    SceneQueue scene;
    Carrier carrier;
};

TEST_F(AutoServerTest, AClickLiftsTheIconAndASecondPutsItBackKeepingTheCharge) {
    const EquipmentRef server = Server(2);
    ASSERT_TRUE(Click(server));
    ASSERT_TRUE(carrier.HasCarriedIcon());
    ASSERT_EQ(scene.added.size(), 1u);
    EXPECT_EQ(scene.layers, std::vector<int>{30});
    EXPECT_EQ(server->GetAnimationIndex(), AutoServer::Inactive);
    // It follows the mouse and lets clicks through.
    ImageObject& icon = *scene.added.front();
    // The hover test reports no hit but still moves the icon: its x becomes the mouse's 400.
    EXPECT_FALSE(icon.HitTestIfHoverable(400, 300));
    EXPECT_EQ(icon.GetX(), 400);
    EXPECT_FALSE(icon.MouseDown(400, 300, 0, 1));

    ASSERT_TRUE(Click(server));
    EXPECT_FALSE(carrier.HasCarriedIcon());
    // The scene's added list still shares ownership of the icon, so its address stays valid for
    // this comparison after the carrier let go.
    EXPECT_EQ(scene.removed, std::vector<const ImageObject*>{&icon});
    EXPECT_EQ(server->GetAnimationIndex(), AutoServer::Active);
    // Lifting and putting back never goes through UseOwner, so both charges remain.
    EXPECT_EQ(As(server).GetCount(), 2);
}

TEST_F(AutoServerTest, ClicksAreIgnoredWhileTheDayTakesNone) {
    const EquipmentRef server = Server(1);
    carrier.active = false;
    EXPECT_FALSE(Click(server));
    carrier.active = true;
    // The picture covers x 100 to 140 and y 100 to 130, so 5, 5 misses it.
    EXPECT_FALSE(server->MouseDown(5, 5, 0, 1)); // beside it
    EXPECT_FALSE(carrier.HasCarriedIcon());
    // With no charges left, a server refuses both the click and the hover, even with the carrier
    // active.
    const EquipmentRef empty = Server(0);
    EXPECT_FALSE(Click(empty));
    EXPECT_FALSE(empty->HitTestIfHoverable(120, 115));
}

TEST_F(AutoServerTest, TheLastChargeMakesTheServerBuyableAgainUnderItsPositionInTheSaveFile) {
    ScratchDataFolder folder("autoserver");
    PlayerManager& players = PlayerManager::Instance();
    SaveFileSettings settings;
    settings.rootFolder = (std::filesystem::current_path() / "data").string();
    settings.folder = "Saves";
    players.SetSaveFileSettings(settings);
    ASSERT_EQ(players.CreatePlayer(L"Ann"), PlayerManager::Done);
    players.SetCurrentLocationId(0);
    players.SetSublevelResult(0, 1, 0, 0, false);
    players.SetCurrentSublevelId(1);
    // The installed name is in capitals on purpose: the server must be found whatever the letter
    // case.
    players.SetScreenEquipment({{2, L"Mixer"}, {5, L"AUTOSERVER"}});
    players.SetPossibleEquipment({{7, L"Oven"}});

    const EquipmentRef server = Server(1);
    ASSERT_TRUE(Click(server));
    // Drops whatever was logged up to here, so the check below sees only the sound of serving.
    sounds.log.clear();
    carrier.ReleaseCarriedIcon(); // a customer was served with it
    EXPECT_EQ(As(server).GetCount(), 0);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_SERVED"});
    EXPECT_FALSE(As(server).UseOnce());

    ASSERT_TRUE(players.SavePlayers());
    // Emptying both maps after the save means the values checked below can only have come from the
    // file.
    players.SetScreenEquipment({});
    players.SetPossibleEquipment({});
    ASSERT_TRUE(players.LoadPlayers());
    ASSERT_EQ(players.SelectPlayer(L"Ann"), PlayerManager::Done);
    players.SetCurrentLocationId(0);
    players.SetCurrentSublevelId(1);
    // Key 5 moved from the installed map to the possible one, now spelled AutoServer; the entries
    // at 2 and 7 are unchanged.
    EXPECT_EQ(players.GetScreenEquipment(), (EquipmentMap{{2, L"Mixer"}}));
    EXPECT_EQ(players.GetPossibleEquipment(), (EquipmentMap{{5, L"AutoServer"}, {7, L"Oven"}}));
    // The manager is a shared instance, so the player would otherwise outlive this test.
    players.DeleteCurrentPlayer();
}

} // namespace
} // namespace Kit::EquipmentTest
