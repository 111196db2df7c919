#pragma once

#include "Game/Progress/Trophy.h"
#include "Game/Scene/ActionTimer.h"
#include "Game/Screens/Screen.h"

#include <map>
#include <vector>

namespace Kit {

class PlayerManager;
class TrophyManager;

// The room of the trophies the player has earned. Every trophy of the trophy list
// is a Trophy scene object of the trophy manager, borrowed here: opened ones show
// their revealed picture at once, new ones their unrevealed picture, and from one
// second after arrival the new ones are revealed one every half second (the
// appearance animation "ID_APPEAR", a sound), each moved from the player's new
// list to the opened list and saved at once. The mouse is ignored until the last
// one is revealed; a revealed trophy shows its named hint under the mouse.
class TrophyRoom : public Screen {
public:
    static constexpr float kFirstRevealSeconds = 1.0f;
    static constexpr float kRevealSeconds = 0.5f;

    TrophyRoom();
    TrophyRoom(PlayerManager& players, TrophyManager& trophies);
    ~TrophyRoom() override;

    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override;
    void AddedToManager(WidgetManager* manager) override;
    void Deactivate() override;
    void Update() override;
    void MouseMove(int x, int y) override;
    // The player's lists as they stand in the room.
    void SaveToPlayer() override { StoreSeenTrophies(); }

    void StoreSeenTrophies();
    void RevealNextTrophy();

    bool IsReady() const { return roomReady; }
    const std::vector<int>& OpenedTrophies() const { return openedTrophies; }
    const std::vector<int>& NewTrophies() const { return newTrophies; }
    const std::map<int, TrophyRef>& RoomTrophies() const { return roomTrophies; }

private:
    PlayerManager& players;
    TrophyManager& trophies;
    bool roomReady = false;
    std::map<int, TrophyRef> roomTrophies;
    std::vector<int> openedTrophies;
    std::vector<int> newTrophies;
    ActionTimer revealTimer;
};

} // namespace Kit
