#pragma once

#include "Game/Screens/Screen.h"

#include <functional>
#include <string>

namespace Kit {

class GUIDialog;
class GUILabel;
class LevelManager;
class PlayerManager;

// The main menu: the first screen the player acts on. Its menus are layers of the
// screen ("FirstMenu", "PlayMenu", "Player" and any others its data defines),
// switched by "screen_show_layer"; it keeps up to eight player profiles (create,
// rename, delete, select through dialogs of its data), starts a new game through
// the intro movie and continues a saved one on the progress or town map.
//
// A menu switch asked for while the screen's fader runs waits for the fade's end
// and is then made (the last one asked for wins); one asked for while a modal
// dialog is up, or while the game is closing, is dropped.
//
// Main thread only, like every screen; the player manager locks its own data.
class MainMenu : public Screen {
public:
    // The names the menu's data gives its parts.
    static constexpr const wchar_t* FirstMenuLayer = L"FirstMenu";
    static constexpr const wchar_t* PlayMenuLayer = L"PlayMenu";
    static constexpr const wchar_t* PlayerLayer = L"Player";

    MainMenu(PlayerManager& players, LevelManager& levels);

    // Whether the game is closing (the player asked to quit); menu switches are
    // then dropped. Not closing when unset.
    void SetClosingCheck(std::function<bool()> check) { isClosing = std::move(check); }

    // The name whole when `fits` takes it, else its longest beginning that fits
    // followed by "..." ("Hannelore Schmidt" -> "Hannelore S..."). No text longer
    // than `longest` characters is measured (a line of that many pixels holds no
    // more), and the beginning is found by halving: a name of any length costs
    // a few measurements.
    static std::wstring ShortName(const std::wstring& name,
                                  const std::function<bool(const std::wstring&)>& fits, size_t longest);

    // --- Screen -------------------------------------------------------------------------
    void AddedToManager(WidgetManager* manager) override;
    void Activate(WidgetManager* manager) override;
    void Update() override;
    void KeyDown(int keyCode) override;
    void ShowLayer(const std::wstring& name) override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // --- The menus ------------------------------------------------------------------------
    void UpdateMenus();
    void FillPlayerList();
    void AnimateMenuButtons();
    void UpdatePlayerList();

    // --- Players ------------------------------------------------------------------------------
    void ShowCreatePlayerDialog();
    void CreatePlayerFromDialog();
    void CancelCreatePlayer();
    void ShowRenameDialog();
    void RenamePlayerFromDialog();
    void HideRenameDialog();
    void ShowDeleteDialog();
    void HideDeleteDialog();
    void DeleteCurrentPlayer();
    void SelectPlayer(int index);
    void RefreshAndSave();

    // --- Games -----------------------------------------------------------------------------------
    void ContinueGame();
    void StartNewGame();
    void StartNewGameConfirmed();

    bool IsAskingForPlayer() const { return askForPlayer; }
    // The menu switch waiting for a fade to end; empty when none.
    const std::wstring& PendingLayer() const { return pendingLayer; }

private:
    // A switch may be made now; `deferrable` tells whether only a fade stands in
    // the way.
    bool CanSwitchLayer(bool& deferrable) const;
    void SwitchLayer(const std::wstring& name);
    GUIDialog* Dialog(const wchar_t* name) const;
    void ShowDialogForced(const wchar_t* name);
    void HideDialog(const wchar_t* name);
    // "CreatePlayer" shown with its name field "PlayerName" emptied and focused.
    void OpenCreatePlayer();
    std::wstring CurrentName() const;
    // The current player's name in the first menu's header, whole when it fits,
    // else shortened with "...".
    void ShowPlayerName(GUILabel& label) const;

    PlayerManager& players;
    LevelManager& levels;
    std::function<bool()> isClosing;
    bool askForPlayer = true;
    std::wstring pendingLayer;
};

} // namespace Kit
