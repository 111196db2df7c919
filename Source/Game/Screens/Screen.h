#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/PointsSet.h"
#include "Game/Scene/SceneLayerList.h"
#include "Game/Scene/SceneObjectDesc.h"
#include "Game/Scene/WorkSpot.h"
#include "libCore/scene/AScene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Particles {
class ParticleManager;
}

namespace Kit {

class DrawingCallRecorder;
class Equipment;
class GameFader;
class ImageObjectTextBox;
class ScreenCharacter;
class ScreenCustomerManager;
class ScreenFader;
class Sublevel;
class Tutorial;

// The base of every game and menu screen: a scene (AScene) with its scene objects
// by layer, updated once a tick, drawn every frame and offered the mouse; its
// folder "Data/Resources/Screens/<name>/" (resource group, layout with the walk
// graph and work spots, scene images and text hints, background animations);
// its commands; two faders, a particle manager, the goal logos, the heroine's
// place, pausing while a modal dialog is up, and its music.
//
// Life: made on the main thread; ReadArguments, LoadScreenFolder, the scene file
// and LoadDialogs on the screen loader's thread while the loader holds the
// resource manager's lock; everything else on the main thread. The screen takes no
// lock itself.
class Screen : public AScene, public ActiveScreenQueue {
public:
    explicit Screen(const std::wstring& name);
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // --- Loading (the loader's thread) --------------------------------------------
    virtual void LoadScreenFolder(const std::vector<std::string>& imagesToErase);
    // The screen's dialog file over the common one; true.
    virtual bool LoadDialogs();
    // Derived screens read their launch arguments here; empty.
    virtual void ReadArguments() {}
    // Reads the scene XML: LoadExtra, then the scene's own; true only when both are.
    bool Load(const TiXmlElement* element) override;
    virtual bool LoadExtra(const TiXmlElement* /*element*/) { return true; }

    // The folder files; see ScreenFolder.cpp.
    virtual bool LoadLayout(SceneLayerList& objects, const std::string& path);
    virtual void LoadSceneImages(const std::string& path, bool alternative);
    // The same from an element read elsewhere (its `BackImages`, `Images`,
    // `TextHint` and `TextHintAni` children); `path` names it in the notes.
    void LoadSceneImagesFrom(const TiXmlElement& element, const std::string& path, bool alternative);
    virtual void LoadAnimations(const std::string& path);
    virtual void ClearBackgroundAnimations();

    // --- Scene objects ------------------------------------------------------------
    // The equipment joins the equipment manager's live equipment (which numbers
    // it) and the scene objects at its own layer; null does nothing.
    virtual void AddEquipment(const std::shared_ptr<Equipment>& equipment);
    virtual void AddObjectAtLayer(const ImageObjectRef& object, int layer);
    virtual bool RemoveObjectRaw(const ImageObject* object);
    // False for null or an object not listed.
    virtual bool RemoveObject(const ImageObjectRef& object);
    // Also empties the equipment manager's live equipment, except on the movie
    // screen "MovieLauncher".
    void ClearSceneObjects();
    // ActiveScreenQueue: both take effect at the next update.
    void QueueAddObject(const ImageObjectRef& object, int layer) override;
    void QueueRemoveObject(const ImageObject* object) override;
    virtual void ProcessQueuedObjects();

    // --- Commands (ScreenCommands.cpp) ---------------------------------------------
    virtual void RegisterCommands();
    virtual void UnregisterCommands();
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    virtual bool HandleParamCommand(const std::wstring& name, const std::wstring& argumentText);
    virtual bool HandleDialogButton(const std::wstring& button);
    // Hooks the navigation buttons use; the playing screens give them meaning.
    virtual bool DropSublevelRecord(int /*levelId*/, int /*sublevelId*/) { return false; }
    // A day left without being won gives its record back (PlayingDay::GiveUpIfNotWon).
    virtual void GiveUpUnwonDay() {}
    virtual void AwardTrophies() {}
    virtual void SaveToPlayer() {}
    virtual void AddAutoBuyEquipment() {}
    virtual void StartLevelPlay() {}
    virtual void ShowIntroDialog() {}
    virtual void ShowOutroDialog() {}
    virtual void CloseLevel() {}
    virtual void StartTutorial(const std::wstring& /*tutorialFile*/) {}
    virtual void EndTutorial() {}
    virtual void NextTutorialStep() {}
    // The tutorial step's timer starts again with a limit in seconds (the
    // playing screens keep it).
    virtual void RestartTutorialStepTimer(int /*seconds*/) {}
    // The two tutorial timers advance a tick (the playing screens keep them).
    virtual void UpdateTutorialTimers() {}
    // The day's counters start afresh once the folder is loaded (the playing
    // screens keep them).
    virtual void ResetDayCounters() {}
    // The screen plays day 1 of a level (its music may then be the "_FIRST" one).
    virtual bool IsFirstDayOfLevel() const { return false; }
    // Particle effects of the screen's manager from the game's templates.
    void SpawnScreenParticles(int templateNumber, int x, int y, float delay);
    void SpawnScreenParticlesOnPath(int templateNumber, const PointList& path, float value);

    // --- Customers ------------------------------------------------------------------
    virtual void StopCustomerManagers();
    virtual ScreenCustomerManager* GetCurrentCustomerManager();
    virtual bool CustomerAcceptsAt(int kind, int index, unsigned char& out);
    virtual bool CanServeCustomerAt(int index);

    // --- Pausing --------------------------------------------------------------------
    virtual void SetPaused(bool pause);
    virtual bool IsPaused() const { return paused; }
    virtual void UpdatePauseState();
    virtual bool CanPlay();
    virtual void ApplyPauseToSounds();
    // The part of a tick before the screen's own: the pause state to the sounds, the
    // game fader one step, the pause check. True when the screen is paused (then only
    // finished dialog effects are purged and a redraw is asked for).
    bool TickPause();

    // --- The heroine (ScreenHeroine.cpp) ---------------------------------------------
    bool AddHeroineToScene(const std::wstring& characterName);
    void ApplyHeroineShoes();
    void RemoveHeroineFromScene();
    bool AddIconCharacterToScene(const std::wstring& characterName);
    void RemoveIconCharacterFromScene();

    // --- Queries ------------------------------------------------------------------------
    virtual bool IsFinished() const { return finished; }
    bool IsGameFaderActive() const;
    // The game fader's veil is held (GameFader::IsHeld).
    bool IsVeilHeld() const;
    virtual bool HasTutorial() const { return tutorial != nullptr; }
    bool IsTutorialActive() const { return tutorialActive; }
    bool TutorialAcceptsEvent(const std::wstring& event) const;
    // The music alias Activate plays.
    std::string MusicAlias() const;

    // --- AScene and Widget ----------------------------------------------------------------
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Activate(WidgetManager* manager) override;
    void Deactivate() override;
    void Update() override;
    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;
    void KeyDown(int keyCode) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // --- Data, readable by the screen manager, the managers and derived screens ------
    const std::wstring& ScreenName() const { return GetName(); }
    std::vector<std::wstring> arguments;
    SceneLayerList sceneObjects;
    std::deque<Point> walkNodes;
    std::vector<std::vector<int>> walkLinks;
    PointsSet walkGraph;
    std::vector<WorkSpot> workSpots;
    int defaultCharacterSpot = -1;
    std::vector<SceneObjectDesc> backImageDescs;
    std::vector<SceneObjectDesc> imageDescs;
    std::map<std::wstring, ImageObjectRef> backImages;
    std::map<std::wstring, ImageObjectRef> sceneImages;
    std::map<std::wstring, std::shared_ptr<ImageObjectTextBox>> textHints;
    std::map<std::wstring, std::shared_ptr<ImageObjectContainer>> backgroundAnimations;
    std::map<int, std::wstring> defaultEquipment;
    std::map<int, std::wstring> screenEquipment;
    std::shared_ptr<ScreenFader> screenFader;
    std::shared_ptr<GameFader> gameFader;
    std::shared_ptr<ScreenCharacter> heroine;
    std::unique_ptr<Particles::ParticleManager> particles;
    std::unique_ptr<DrawingCallRecorder> sceneRecorder; // SceneLookChanged's
    uint64_t sceneLook = 0;
    bool sceneLookKnown = false;
    std::unique_ptr<Tutorial> tutorial;
    bool tutorialActive = false;
    // The goal logos (CustomEffect), updated and drawn by the screen.
    ImageObjectRef dailySpecialLogo;
    ImageObjectRef goalLogo;
    ImageObjectRef superGoalLogo;
    ImageObject* hoveredObject = nullptr;
    ImageObject* pressedObject = nullptr;
    ImageObject* releasedObject = nullptr;
    bool genericScreen = false;
    bool relaxedMode = false;
    bool levelRunning = false;
    bool paused = false;
    bool updatedOnce = false;
    bool leaving = false;
    bool modalDialogShown = false;
    bool soundsPaused = false;
    bool shopScreen = false;
    bool finished = false;
    bool replayMode = false;
    std::wstring shopName;
    // What LoadScreenFolder and the folder readers noticed, one line each; each
    // line goes to the log too, after the screen's name.
    std::vector<std::string> loadNotes;
    // Command names and dialog buttons that act once per screen object.
    std::map<std::wstring, int> onceCommands;

    // A file the screen cannot work without did not load when it was last loaded:
    // the screen manager then reports it as not loaded, and the player is told.
    bool IsUnusable() const { return unusable; }

protected:
    // Whether the scene objects, particles and logos (what Screen::Draw draws) draw
    // otherwise than when last asked, by the fingerprint of their drawing calls;
    // true the first time. A screen that marks itself only on a change asks it
    // once a tick. `alsoDrawn` draws what the screen draws beyond them, which
    // then counts too.
    bool SceneLookChanged(const std::function<void(Graphics*)>& alsoDrawn = nullptr);
    // True the first time for a key (lower-cased), false after.
    bool TakeOnce(const std::wstring& key);
    void Note(const std::string& line);
    // A note of a file the screen cannot work without (IsUnusable).
    void NoteUnusable(const std::string& line);
    // Notes the current day's AutoBuyEquipment entries for a work spot this screen
    // has not, or of equipment that neither a loaded template nor the location's
    // descriptions name, with the day file.
    void CheckAutoBuyEquipment(const Sublevel& day);

private:
    // dropCopies: the display's copies of every shared picture go too.
    void ClearObjects(bool withEquipment, bool dropCopies = true);

    bool unusable = false;
    std::deque<std::pair<ImageObjectRef, int>> pendingAdds;
    std::deque<const ImageObject*> pendingRemoves;
};

// The count of running one-shot effects (SimpleEffect); every new screen sets it to 0.
extern int runningSimpleEffects;

// The screen folder of a name, "Data/Resources/Screens/<name>/".
std::string ScreenFolderPath(const std::wstring& name);

} // namespace Kit
