#include "Game/Screens/Screen.h"

#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Progress/Tutorial.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/OptionsManager.h"
#include "Particles/ParticleManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

namespace Kit {

int runningSimpleEffects = 0;

namespace {

std::string NarrowName(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out.push_back(static_cast<char>(c));
    return out;
}

// The scene layer list's particle step: 0.01 s a tick.
constexpr float kTickSeconds = 0.01f;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyRight = 0x27;

} // namespace

std::string ScreenFolderPath(const std::wstring& name) {
    return "Data/Resources/Screens/" + NarrowName(name) + "/";
}

Screen::Screen(const std::wstring& name)
    : AScene(name), particles(std::make_unique<Particles::ParticleManager>(20.0f)) {
    runningSimpleEffects = 0;
    // The display's copies of the shared pictures stay: a screen is made as the
    // switch to it begins, before the screen left is drawn once more for the
    // loading fade, and made on the loading thread while the logos are drawn; the
    // copies dropped here were made again on the main thread by that draw (the
    // bakery's day: 16 MiB). The switch drops them itself once that draw is done.
    ClearObjects(true, false);
    relaxedMode = TheOptions && TheOptions->IsRelaxedMode();
}

Screen::~Screen() {
    // Only a screen that goes while it is the active one takes the dialogs down:
    // one left before goes after the next one has loaded, whose dialogs these are
    // (and which the loader thread may be reading in at this moment).
    if (GetActiveScene() == this)
        DialogsManager::Instance().HideAllDialogs();
    modalDialogShown = false;
    // The live equipment stays: the screen manager drops a screen it left after the
    // next screen has loaded (and placed its equipment) on the loader thread; the
    // equipment went when this screen was left. So do the display's copies of the
    // shared pictures, dropped as the switch began: dropped again here they would
    // be the next screen's, while its loader makes them or once it has.
    ClearObjects(false, false);
}

void Screen::Note(const std::string& line) {
    loadNotes.push_back(line);
    WriteDebugOutput(NarrowString(GetName()) + ": " + line + "\n");
}

void Screen::NoteUnusable(const std::string& line) {
    Note(line);
    unusable = true;
}

bool Screen::TakeOnce(const std::wstring& key) {
    std::wstring lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return onceCommands.emplace(lower, 0).second;
}

bool Screen::Load(const TiXmlElement* element) {
    const bool extra = LoadExtra(element);
    const bool scene = AScene::Load(element);
    return extra && scene;
}

bool Screen::LoadDialogs() {
    DialogsManager::Instance().LoadDialogs(GetName());
    return true;
}

// --- Scene objects -------------------------------------------------------------------

void Screen::AddEquipment(const std::shared_ptr<Equipment>& equipment) {
    if (!equipment)
        return;
    EquipmentManager::Instance().AddEquipment(equipment);
    AddObjectAtLayer(equipment, equipment->GetLayer());
}

void Screen::AddObjectAtLayer(const ImageObjectRef& object, int layer) {
    sceneObjects.Add(object, layer);
}

bool Screen::RemoveObjectRaw(const ImageObject* object) {
    return sceneObjects.RemoveIfPresent(object);
}

bool Screen::RemoveObject(const ImageObjectRef& object) {
    if (!object || !sceneObjects.Contains(object))
        return false;
    return sceneObjects.Erase(object);
}

void Screen::ClearSceneObjects() {
    ClearObjects(true);
}

void Screen::ClearObjects(bool withEquipment, bool dropCopies) {
    sceneObjects.ResetAreaForAll();
    sceneObjects.Clear();
    workSpots.clear();
    walkNodes.clear();
    walkLinks.clear();
    walkGraph.Clear();
    // A movie between two days keeps the day's equipment.
    if (withEquipment && GetName() != L"MovieLauncher")
        EquipmentManager::Instance().ClearEquipment();
    ClearBackgroundAnimations();
    backImageDescs.clear();
    imageDescs.clear();
    sceneImages.clear();
    backImages.clear();
    pendingAdds.clear();
    pendingRemoves.clear();
    hoveredObject = pressedObject = releasedObject = nullptr;
    if (dropCopies)
        TheScreenEnvironment().DeleteNativeImageData();
}

void Screen::QueueAddObject(const ImageObjectRef& object, int layer) {
    if (object)
        pendingAdds.emplace_back(object, layer);
}

void Screen::QueueRemoveObject(const ImageObject* object) {
    if (object)
        pendingRemoves.push_back(object);
}

void Screen::ProcessQueuedObjects() {
    // Adds first: an object queued for adding and removal in one tick goes.
    while (!pendingAdds.empty()) {
        auto entry = std::move(pendingAdds.front());
        pendingAdds.pop_front();
        sceneObjects.Add(entry.first, entry.second);
    }
    while (!pendingRemoves.empty()) {
        const ImageObject* object = pendingRemoves.front();
        pendingRemoves.pop_front();
        if (hoveredObject == object)
            hoveredObject = nullptr;
        if (pressedObject == object)
            pressedObject = nullptr;
        if (releasedObject == object)
            releasedObject = nullptr;
        sceneObjects.RemoveIfPresent(object);
    }
}

// --- Customers -----------------------------------------------------------------------

ScreenCustomerManager* Screen::GetCurrentCustomerManager() {
    ScreenCustomerManagers* managers = TheScreenCustomers();
    return managers ? managers->Current() : nullptr;
}

void Screen::StopCustomerManagers() {
    if (ScreenCustomerManager* current = GetCurrentCustomerManager()) {
        current->Deactivate();
        current->ClearCustomers();
        current->ForgetHeldCustomer();
    }
    levelRunning = false;
    ScreenCustomerManagers* managers = TheScreenCustomers();
    if (!managers)
        return;
    const std::vector<ScreenCustomerManager*> all = managers->All();
    for (ScreenCustomerManager* manager : all)
        if (manager)
            manager->Deactivate();
    for (ScreenCustomerManager* manager : all)
        if (manager)
            manager->ClearCustomers();
}

bool Screen::CustomerAcceptsAt(int kind, int index, unsigned char& out) {
    ScreenCustomerManager* current = GetCurrentCustomerManager();
    return current && current->CustomerAcceptsAt(kind, index, out);
}

bool Screen::CanServeCustomerAt(int index) {
    ScreenCustomerManager* current = GetCurrentCustomerManager();
    return current && current->CanServeCustomerAt(index);
}

// --- Pausing -------------------------------------------------------------------------

void Screen::SetPaused(bool pause) {
    paused = pause;
    ScreenCustomerManager* current = GetCurrentCustomerManager();
    if (current && levelRunning) {
        if (pause)
            current->Deactivate();
        else
            current->Activate(true);
    }
    PauseLayers(pause);
}

bool Screen::CanPlay() {
    // A tutorial message never pauses play.
    if (tutorial && !tutorial->IsFinished() && tutorial->IsOnlyStepDialogShown())
        return true;
    modalDialogShown = DialogsManager::Instance().IsDialogShown(std::wstring());
    return !modalDialogShown;
}

void Screen::UpdatePauseState() {
    if (TheScreenEnvironment().IsWindowActive() && !leaving && CanPlay()) {
        if (paused)
            SetPaused(false);
    } else if (!paused && updatedOnce) {
        SetPaused(true);
    }
}

void Screen::ApplyPauseToSounds() {
    if (modalDialogShown && !soundsPaused) {
        Sounds().PauseAll(true);
        soundsPaused = true;
    } else if (!modalDialogShown && soundsPaused) {
        Sounds().PauseAll(false);
        soundsPaused = false;
    }
}

// --- Queries -------------------------------------------------------------------------

bool Screen::IsGameFaderActive() const {
    return gameFader && gameFader->IsActive();
}

bool Screen::IsVeilHeld() const {
    return gameFader && gameFader->IsHeld();
}

bool Screen::TutorialAcceptsEvent(const std::wstring& event) const {
    return tutorial && !tutorial->IsFinished() && tutorial->AllowsAction(event);
}

std::string Screen::MusicAlias() const {
    std::string name = NarrowName(GetName());
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return "MUSIC_" + name;
}

// --- Widget life -----------------------------------------------------------------------

void Screen::AddedToManager(WidgetManager* manager) {
    if (Layer* first = GetLayer(std::wstring())) {
        if (auto* skip = first->GetButton(L"skip_tutorial"))
            skip->SetVisible(false);
        if (auto* menu = first->GetButton(L"Menu"))
            menu->SetVisible(true);
    }
    screenFader = std::make_shared<ScreenFader>(this);
    gameFader = std::make_shared<GameFader>(L"GameFader");
    if (manager)
        manager->AddWidget(screenFader.get());
    AScene::AddedToManager(manager);
    if (manager)
        manager->MouseMove(manager->lastMouseX, manager->lastMouseY);
    sceneObjects.UpdateAll();
}

void Screen::RemovedFromManager(WidgetManager* manager) {
    if (manager && screenFader && manager->HasWidget(screenFader.get()))
        manager->RemoveWidget(screenFader.get());
    AScene::RemovedFromManager(manager);
    StopCustomerManagers();
    screenFader.reset();
    gameFader.reset();
}

void Screen::Activate(WidgetManager* manager) {
    RegisterCommands();
    AScene::Activate(manager);
    SoundService& sounds = Sounds();
    std::string alias = MusicAlias();
    const std::wstring first(alias.begin(), alias.end());
    if (IsFirstDayOfLevel() && sounds.HasAlias(first + L"_FIRST"))
        alias += "_FIRST";
    const std::wstring wide(alias.begin(), alias.end());
    if (sounds.IsPlaying(wide))
        sounds.StopSound(alias, true);
    sounds.FadeOutAll(true);
    sounds.PlaySound(wide, true, -1);
}

void Screen::Deactivate() {
    AScene::Deactivate();
    DialogsManager::Instance().HideAllDialogs();
    StopCustomerManagers();
    ClearSceneObjects();
    UnregisterCommands();
}

// --- Ticks and drawing -----------------------------------------------------------------

bool Screen::TickPause() {
    ApplyPauseToSounds();
    if (gameFader)
        gameFader->Update();
    // The veil of a dialog's fade (the pause menu's first) is up from the fade's
    // first step until it has lifted: the mouse trail hides under it. Told here, on
    // the main thread, since the dialogs may be built by the loading thread while
    // a frame is drawn.
    TheScreenEnvironment().SetMouseTrailVeiled(gameFader &&
                                               (gameFader->IsCovering() || gameFader->IsActive()));
    UpdatePauseState();
    if (!IsPaused())
        return false;
    // Nothing of the screen changes while it is paused; the dialogs and effects
    // over it mark themselves when they change.
    PurgeDialogEffects(false);
    return true;
}

void Screen::Update() {
    if (genericScreen && TickPause())
        return;
    UpdateTutorialTimers();
    AScene::Update();
    ProcessQueuedObjects();
    sceneObjects.UpdateAll();
    if (ScreenCharacters* characters = TheScreenCharacters())
        characters->Update();
    particles->UpdateAll(kTickSeconds);
    if (dailySpecialLogo)
        dailySpecialLogo->Update();
    for (ImageObjectRef* logo : {&goalLogo, &superGoalLogo}) {
        if (!*logo)
            continue;
        const bool wasVisible = (*logo)->IsVisible();
        (*logo)->Update();
        if (wasVisible && !(*logo)->IsVisible())
            logo->reset();
    }
    updatedOnce = true;
}

bool Screen::SceneLookChanged(const std::function<void(Graphics*)>& alsoDrawn) {
    if (!sceneRecorder)
        sceneRecorder = std::make_unique<DrawingCallRecorder>(width, height);
    sceneRecorder->Reset();
    Graphics g(sceneRecorder.get());
    Screen::Draw(&g);
    if (alsoDrawn)
        alsoDrawn(&g);
    const uint64_t look = sceneRecorder->Signature();
    const bool changed = !sceneLookKnown || look != sceneLook;
    sceneLook = look;
    sceneLookKnown = true;
    return changed;
}

void Screen::UpdateF(float fraction) {
    if (!IsPaused())
        sceneObjects.UpdateAllF(fraction);
}

void Screen::Draw(Graphics* g) {
    sceneObjects.DrawAll(g);
    particles->RenderAll(g);
    for (const ImageObjectRef& logo : {dailySpecialLogo, goalLogo, superGoalLogo})
        if (logo)
            logo->Draw(g);
}

// --- Input -------------------------------------------------------------------------------

void Screen::KeyDown(int keyCode) {
    if (scrollByKeyboard && (keyCode == kKeyLeft || keyCode == kKeyRight)) {
        ScrollBy(Vec2(keyCode == kKeyLeft ? -1.0f : 1.0f, 0.0f));
        return;
    }
    AScene::KeyDown(keyCode);
}

void Screen::MouseMove(int x, int y) {
    AScene::MouseMove(x, y);
    sceneObjects.MouseMove(x, y);
    hoveredObject = sceneObjects.TakeCapturedObject();
}

void Screen::MouseDown(int x, int y, int button, int clickCount) {
    AScene::MouseDown(x, y, button, clickCount);
    sceneObjects.MouseDownPass(x, y, button, clickCount);
    pressedObject = sceneObjects.TakeCapturedObject();
}

void Screen::MouseUp(int x, int y, int button, int clickCount) {
    AScene::MouseUp(x, y, button, clickCount);
    sceneObjects.MouseUpPass(x, y, button, clickCount);
    releasedObject = sceneObjects.TakeCapturedObject();
}

void Screen::MouseDrag(int x, int y) {
    AScene::MouseDrag(x, y);
    sceneObjects.DragPass(x, y);
}

// --- Particles -----------------------------------------------------------------------------

void Screen::SpawnScreenParticles(int templateNumber, int x, int y, float delay) {
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(templateNumber);
    if (!particles || !prototype)
        return;
    // The delay goes on a copy: the template stays as loaded for its other users.
    std::unique_ptr<Particles::ParticleSystem> delayed = Particles::ParticleSystem::CopyOf(*prototype);
    delayed->SetStartDelay(delay);
    particles->SpawnSystem(delayed.get(), static_cast<float>(x), static_cast<float>(y));
}

void Screen::SpawnScreenParticlesOnPath(int templateNumber, const PointList& path, float value) {
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(templateNumber);
    if (!particles || !prototype)
        return;
    particles->SpawnSystemOnPath(prototype, path, false, false, value, 0);
}

} // namespace Kit
