/*
 * Shows the player's earned trophies and turns the new ones into opened ones, one at a time on a
 * timer. LoadScreenFolder copies the player's two lists and sets up the shared Trophy objects,
 * AddedToManager starts the timer, and RevealNextTrophy restarts it until the new list is empty,
 * which sets roomReady and lets the mouse in. The copied lists go back to the player after each
 * reveal and again on Deactivate.
 */
#include "Game/Screens/Town/TrophyRoom.h"

#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/TextBox.h"
#include "Game/Screens/Town/NoticeQueue.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

#include <algorithm>

namespace Kit {

namespace {

constexpr int kHintLayer = 255;
constexpr unsigned kHintFadeMs = 150;

bool Holds(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

TrophyRoom::TrophyRoom() : TrophyRoom(PlayerManager::Instance(), TrophyManager::Instance()) {}

TrophyRoom::TrophyRoom(PlayerManager& players, TrophyManager& trophies)
    : Screen(L"TrophyRoom"), players(players), trophies(trophies) {}

TrophyRoom::~TrophyRoom() {
    // The trophies outlive the room: their room state goes with it.
    for (auto& [id, trophy] : roomTrophies) {
        trophy->SetAppearance(nullptr);
        sceneObjects.Erase(trophy);
    }
}

void TrophyRoom::LoadScreenFolder(const std::vector<std::string>& imagesToErase) {
    Screen::LoadScreenFolder(imagesToErase);
    ImageObjectRef appearTemplate;
    if (auto found = sceneImages.find(L"ID_APPEAR"); found != sceneImages.end())
        appearTemplate = found->second;

    textHints.clear();
    openedTrophies = players.GetOpenedTrophies();
    newTrophies = players.GetNewTrophies();
    roomTrophies = trophies.GetTrophies();
    for (auto& [id, trophy] : roomTrophies) {
        // The trophy objects are shared with the manager, so an appearance left from an earlier
        // visit is dropped first.
        trophy->SetAppearance(nullptr);
        // Opened is tested first, so an id found in both lists counts as opened. An id in neither
        // list is not added to the scene.
        if (Holds(openedTrophies, id)) {
            trophy->SetState(Trophy::Opened);
            trophy->SelectAnimation(1);
        } else if (Holds(newTrophies, id)) {
            trophy->SetState(Trophy::New);
            trophy->SelectAnimation(0);
        } else {
            trophy->SetState(Trophy::NotEarned);
            trophy->SelectAnimation(0);
            continue;
        }
        trophy->SetDoFinger(true);
        sceneObjects.Add(trophy, trophy->GetLayer());
        if (trophy->GetState() == Trophy::New && appearTemplate)
            trophy->SetAppearance(std::make_shared<ImageObject>(*appearTemplate));

        auto hint = std::dynamic_pointer_cast<ImageObjectTextBox>(trophy->GetHintBox());
        if (!hint)
            continue;
        // The hint starts fully transparent, as it is in the scene from the start and should
        // appear only on the enter command.
        hint->SetAlpha(0);
        hint->SetFadeSpeed(true, kHintFadeMs);
        const std::wstring& name = hint->GetSceneId();
        // The enter and leave commands address the hint by its name, so one without a name is left
        // out of the scene.
        if (name.empty())
            continue;
        textHints[name] = hint;
        trophy->SetEnterCommand(L"show_hint(" + name + L")");
        trophy->SetLeaveCommand(L"hide_hint(" + name + L")");
        sceneObjects.Add(hint, kHintLayer);
    }
}

void TrophyRoom::AddedToManager(WidgetManager* manager) {
    Screen::AddedToManager(manager);
    CommandListener::Instance().PostCommand(L"activate_tutorial(TutorialFirstTimeTrophyRoom)", 0);
    revealTimer.SetDuration(kFirstRevealSeconds);
    revealTimer.SetOnFinish([this] { RevealNextTrophy(); });
    revealTimer.Start();
}

void TrophyRoom::RevealNextTrophy() {
    // Reached one interval after the last reveal: with two new trophies the reveals come at about
    // 1.0 and 1.5 seconds and the room is ready at 2.0; with none it is ready at 1.0.
    if (newTrophies.empty()) {
        roomReady = true;
        return;
    }
    revealTimer.SetDuration(kRevealSeconds);
    revealTimer.Start();
    const int id = newTrophies.front();
    newTrophies.erase(newTrophies.begin());
    openedTrophies.push_back(id);
    // An id without a trophy object has already moved to the opened list, so it is saved without
    // picture or sound and does not stop the sequence.
    if (auto found = roomTrophies.find(id); found != roomTrophies.end()) {
        Trophy& trophy = *found->second;
        trophy.PlayAppearance();
        trophy.SetState(Trophy::Opened);
        trophy.SelectAnimation(1);
        Sounds().PlaySound(L"SOUND_TROPHYROOM_NEW_TROPHY", true, -1);
    }
    StoreSeenTrophies();
}

void TrophyRoom::StoreSeenTrophies() {
    players.SetOpenedTrophies(openedTrophies);
    players.SetNewTrophies(newTrophies);
}

void TrophyRoom::Deactivate() {
    StoreSeenTrophies();
    Screen::Deactivate();
}

void TrophyRoom::Update() {
    // The reveal timer is updated only past this test, so a pause holds the reveals back too.
    if (TickPause())
        return;
    Screen::Update();
    revealTimer.Update();
}

void TrophyRoom::MouseMove(int x, int y) {
    if (!roomReady)
        return;
    Screen::MouseMove(x, y);
    SetScreenCursor(dynamic_cast<Trophy*>(hoveredObject) ? 1 : 0);
}

} // namespace Kit
