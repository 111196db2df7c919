// The playing screen: the screen base with its day, and the day's stage over the
// screen's scene, layers, dialogs and managers.
#include "Game/Screens/Play/PlayingScreen.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/Phone.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Screens/Day/EquipmentPlacement.h"
#include "Game/Screens/Effects.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Screens/PowerUps/CustomClock.h"
#include "Game/Screens/PowerUps/ProgressMeter.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/ScreenServices.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <cstdio>
#include <deque>

namespace Kit {

namespace {

constexpr int kOverlayLayer = 255;
constexpr int kClockParticleTemplate = 16;
constexpr int kLogoParticleTemplate = 10;

const wchar_t* const kDayCommands[] = {
    L"intro_dialog",       L"success_dialog",     L"failed_dialog",        L"progress_screen",
    L"start_intro_dialog", L"start_outro_dialog", L"init_tutorial_system", L"deactivate_tutorial_system",
    L"tutorial_notify",    L"start_game_play",
};

// The equipment and food managers as the placement of a day's equipment asks
// them.
class GameEquipmentCatalog : public DayEquipmentCatalog {
public:
    void ClearEquipment() override { EquipmentManager::Instance().ClearEquipment(); }
    // The walking-heroine shops place their equipment by spot and record only.
    std::vector<std::wstring> CollectAvailableFoods() const override { return {}; }
    std::vector<EquipmentRef> CollectTemplatesAccepting(const std::wstring&) const override { return {}; }
    EquipmentRef FindTemplate(const std::wstring& name) const override {
        return EquipmentManager::Instance().FindTemplate(name);
    }
    // Every template of the shop's files: which of them stands where is the
    // day's record (or the layout's default) that the placement reads.
    std::vector<EquipmentRef> CollectAvailableTemplates() const override {
        std::vector<EquipmentRef> list;
        for (const auto& entry : EquipmentManager::Instance().GetTemplates())
            if (entry.second)
                list.push_back(entry.second->Clone());
        return list;
    }
    std::wstring FindTemplateGroup(const std::wstring& id) const override {
        return EquipmentManager::Instance().FindTemplateGroup(id);
    }
    std::vector<EquipmentRef> CollectCompulsoryFoodGenerators() const override {
        EquipmentManager::EquipmentList list = EquipmentManager::Instance().CollectCompulsoryFoodGenerators();
        return std::vector<EquipmentRef>(list.begin(), list.end());
    }
    std::wstring GetTutorialName(const Equipment&) const override { return std::wstring(); }
};

} // namespace

// --- The customer manager of the day --------------------------------------------------

CustomerManagerDay::CustomerManagerDay(std::function<CustomerManager*()> current)
    : current(current ? std::move(current) : [] { return CurrentCustomerManager(); }) {}

void CustomerManagerDay::Activate(bool on) {
    if (CustomerManager* manager = current()) {
        // The start of play: the fixed seats of the cursor shops are laid anew
        // (without them nobody sits down).
        if (on)
            manager->Activate(true);
        else
            manager->Deactivate();
    }
}

void CustomerManagerDay::SetScheduleLooping(bool on) {
    if (CustomerManager* manager = current())
        manager->SetScheduleLooping(on);
}

void CustomerManagerDay::StartArrivals() {
    if (CustomerManager* manager = current())
        manager->StartArrivals();
}

void CustomerManagerDay::StopArrivals() {
    if (CustomerManager* manager = current())
        manager->StopArrivals();
}

int CustomerManagerDay::GetCustomerCount() const {
    CustomerManager* manager = current();
    return manager ? static_cast<int>(manager->GetCustomerCount()) : 0;
}

unsigned CustomerManagerDay::GetServedCount() const {
    CustomerManager* manager = current();
    return manager ? static_cast<unsigned>(manager->GetServedCount()) : 0;
}

void CustomerManagerDay::RemoveScenarioHolders() {
    if (CustomerManager* manager = current())
        manager->RemoveScenarioHolders();
}

bool CustomerManagerDay::HasArrivalsLeft() const {
    const CustomerManager* manager = current();
    if (!manager)
        return false;
    // A day without a schedule runs to its clock.
    if (manager->GetScheduleLength() == 0 || manager->IsScheduleLooping() ||
        manager->GetNextEntryIndex() < manager->GetScheduleLength())
        return true;
    // A caller on the phone still waits for the order.
    const auto* phone = dynamic_cast<const Phone*>(EquipmentManager::Instance().FindPhone().get());
    return phone && (phone->IsRinging() || phone->IsTalking() || phone->IsWaiting());
}

void CustomerManagerDay::ShopClosed() {
    if (CustomerManager* manager = current())
        manager->ShopClosed();
}

bool CustomerManagerDay::IsOnlyMoneyLeft() const {
    const CustomerManager* manager = current();
    return manager && manager->IsOnlyMoneyLeft();
}

void CustomerManagerDay::TakeMoneyLeft() {
    if (CustomerManager* manager = current())
        manager->TakeMoneyLeft();
}

// --- The screen -------------------------------------------------------------------------

PlayingScreen::PlayingScreen(const std::wstring& name, DayServices services)
    : Screen(name), customers(std::make_unique<CustomerManagerDay>(nullptr)),
      day(std::make_unique<PlayingDay>(*this, std::move(services), relaxedMode)) {
    day->saveToPlayer = [this] { SaveDayResult(); };
    SetHeroineScreen(this);
    SetCurrentPlayingScreen(this);
}

PlayingScreen::~PlayingScreen() {
    if (GetHeroineScreen() == this)
        SetHeroineScreen(nullptr);
    if (CurrentPlayingScreen() == this)
        SetCurrentPlayingScreen(nullptr);
    day.reset();
}

void PlayingScreen::ReadArguments() {
    day->ReadLaunchArguments(arguments);
    replayMode = day->replayMode;
    shopName = day->shopName.empty() ? GetName() : day->shopName;
    day->LoadEquipmentDescriptions();
}

void PlayingScreen::LoadResources(const std::vector<std::string>& imagesToErase) {
    LoadScreenFolder(imagesToErase);
    day->LoadLevelSettings();
    screenEquipment = day->screenEquipment;
    // The day asked for has no file that loaded: no other day is played in its place.
    const LevelRef& level = day->currentLevel;
    if (const int lost = level ? level->GetUnplayableSelection() : 0) {
        const std::wstring& file = level->GetUnplayableDays().at(lost);
        NoteUnusable("day " + std::to_string(lost) + " of " + NarrowString(level->GetName()) +
                     " cannot be played: " +
                     (file.empty() ? "no day file holds it" : NarrowString(file) + " is damaged"));
    }
}

bool PlayingScreen::LoadProducts() {
    day->LoadScreenEquipment();
    day->CreateGoalLogos();
    return LoadDialogs();
}

// --- Ticks, drawing, leaving ------------------------------------------------------------

void PlayingScreen::Update() {
    // The clock is one of the scene objects: Screen::Update steps it with them.
    Screen::Update();
    // The customers arrive and leave on the screen's tick.
    if (CustomerManager* manager = CurrentCustomerManager())
        manager->Update();
    day->Update();
}

void PlayingScreen::Draw(Graphics* g) {
    Screen::Draw(g);
}

void PlayingScreen::Deactivate() {
    day->EndTutorial();
    Screen::Deactivate();
}

// --- Commands ------------------------------------------------------------------------------

void PlayingScreen::RegisterCommands() {
    Screen::RegisterCommands();
    CommandListener& registry = CommandListener::Instance();
    for (const wchar_t* name : kDayCommands)
        registry.RegisterCommand(name, this, name);
}

void PlayingScreen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    if (day->HandleCommand(name, argumentText))
        return;
    Screen::HandleCommand(name, argumentText);
}

bool PlayingScreen::HasTutorial() const {
    return day->tutorial != nullptr;
}

bool PlayingScreen::CanPlay() {
    // The day's tutorial messages never pause play; any other modal dialog does.
    modalDialogShown = DialogsManager::Instance().IsDialogShown(std::wstring());
    if (day->tutorial && day->tutorial->IsRunning() && !day->tutorial->PausesGamePlay())
        return true;
    return !modalDialogShown;
}

bool PlayingScreen::IsFirstDayOfLevel() const {
    return day->currentSublevel && day->currentSublevel->GetId() == 1;
}

bool PlayingScreen::DropSublevelRecord(int levelId, int sublevelId) {
    return day->DropSublevelRecord(levelId, sublevelId);
}

void PlayingScreen::GiveUpUnwonDay() {
    day->GiveUpIfNotWon();
}

void PlayingScreen::AwardTrophies() {
    day->AwardTrophies();
}

void PlayingScreen::AddAutoBuyEquipment() {
    if (day->currentSublevel)
        CheckAutoBuyEquipment(*day->currentSublevel);
    day->AddAutoBuyEquipment();
}

void PlayingScreen::StartLevelPlay() {
    day->StartLevelPlay();
}

void PlayingScreen::ShowIntroDialog() {
    day->ShowIntroDialog();
}

void PlayingScreen::ShowOutroDialog() {
    day->ShowOutroDialog();
}

void PlayingScreen::CloseLevel() {
    day->CloseLevel();
}

void PlayingScreen::StartTutorial(const std::wstring& tutorialFile) {
    day->StartTutorial(tutorialFile);
    tutorialActive = day->tutorialActive;
}

void PlayingScreen::EndTutorial() {
    day->EndTutorial();
    tutorialActive = day->tutorialActive;
}

void PlayingScreen::NextTutorialStep() {
    day->NextTutorialStep();
}

void PlayingScreen::SaveDayResult() {
    day->SaveLevelResult();
}

// --- DayStage: commands, sounds, texts ----------------------------------------------------

void PlayingScreen::PostCommand(const std::wstring& command) {
    if (!command.empty())
        CommandListener::Instance().PostCommand(command, 0);
}

void PlayingScreen::ExecuteCommand(const std::wstring& command) {
    if (!command.empty())
        CommandListener::Instance().ExecuteCommand(command, 0);
}

void PlayingScreen::PlaySound(const std::wstring& alias) {
    Sounds().PlaySound(alias, true, -1);
}

void PlayingScreen::FadeOutSounds() {
    Sounds().FadeOutSounds(false);
}

std::wstring PlayingScreen::LookupText(const std::wstring& id) const {
    return Texts().GetText(id);
}

void PlayingScreen::Report(const std::string& line) {
    // Faults of the day's data: in the log, and among the screen's load notes.
    OutputDebugFormat("%s\n", line.c_str());
    Note(line);
}

void PlayingScreen::LiftFaderHold() {
    if (screenFader)
        screenFader->holdDark = false;
}

void PlayingScreen::SetArrowCursor() {
    TheScreenEnvironment().SetCursor(0);
}

void PlayingScreen::PutOffTheDaysWork() {
    EquipmentManager::Instance().PutOffTheDaysWork();
}

// Only a screen that shows the portrait (the cursor shops) has anything to do.
void PlayingScreen::HideIconCharacter() {
    if (ScreenCharacters* characters = TheScreenCharacters(); characters && characters->IconCharacter())
        HandleDialogButton(L"icon_char_hide");
}

void PlayingScreen::ShowIconCharacter() {
    if (ScreenCharacters* characters = TheScreenCharacters(); characters && characters->IconCharacter())
        HandleDialogButton(L"icon_char_show");
}

DayCustomers* PlayingScreen::GetCustomers() {
    return customers.get();
}

// --- DayStage: the clock and the closed sign -------------------------------------------------

bool PlayingScreen::CreateClock() {
    auto back = sceneImages.find(L"ID_LEVEL_CLOCK_BACK");
    auto hand = sceneImages.find(L"ID_LEVEL_CLOCK_HAND");
    if (back == sceneImages.end() || hand == sceneImages.end() || !back->second || !hand->second ||
        back->second->GetAnimations().empty() || hand->second->GetAnimations().empty())
        return false;
    const ImageObject::ImageConfig& face = *back->second->GetAnimations().front();
    const ImageObject::ImageConfig& pointer = *hand->second->GetAnimations().front();
    if (!face.image || !pointer.image)
        return false;
    const Particles::ParticleSystem* particles = Game().GetParticleTemplate(kClockParticleTemplate);
    clock = std::make_shared<CustomClock>(face.image->GetWidth(), face.image->GetHeight(), particles);
    clock->AddAnimationWithOffset(face.image, 0, 0, 1.0f, false);
    // The hand is placed relative to the face.
    clock->AddAnimationWithOffset(pointer.image, hand->second->GetX() - back->second->GetX(),
                                  hand->second->GetY() - back->second->GetY(), 1.0f, false);
    for (int sector = 1; sector <= 8; ++sector)
        if (SharedImageRef image =
                TheScreenEnvironment().FindImage("ID_IMAGE_CLOCK_SECTOR_" + std::to_string(sector)))
            clock->AddAnimationWithOffset(image, 0, 0, 1.0f, false);
    clock->SetPosition(back->second->GetX(), back->second->GetY(), false);
    sceneObjects.Add(clock, kOverlayLayer);
    return true;
}

void PlayingScreen::StartClock(int seconds) {
    if (clock)
        clock->Start(seconds);
}

void PlayingScreen::StopClock() {
    if (clock)
        clock->Stop();
}

bool PlayingScreen::IsClockMoving() const {
    return clock &&
           (clock->GetState() == CustomClock::Appearing || clock->GetState() == CustomClock::Leaving);
}

void PlayingScreen::EmitClockWarning() {
    if (!clock)
        return;
    clock->EmitWarning();
    clock->StartPulse(true, 500, 1.2f, 1);
}

void PlayingScreen::SetClockDailySpecial() {
    if (clock)
        clock->SetDailySpecial(true);
}

bool PlayingScreen::ShowClosedSign() {
    auto found = sceneImages.find(L"ID_LEVEL_CLOSE");
    if (found == sceneImages.end() || !found->second)
        return false;
    closedSign = found->second;
    closedSign->RestartPointPath();
    sceneObjects.Add(closedSign, kOverlayLayer);
    return true;
}

bool PlayingScreen::IsClosedSignMoving() const {
    return closedSign && closedSign->IsMoving();
}

// --- DayStage: logos, meters, effects -------------------------------------------------------

ImageObjectRef& PlayingScreen::LogoSlot(DayLogo logo) {
    switch (logo) {
    case DayLogo::DailySpecial:
        return dailySpecialLogo;
    case DayLogo::Goal:
        return goalLogo;
    case DayLogo::SuperGoal:
        break;
    }
    return superGoalLogo;
}

const ImageObjectRef& PlayingScreen::LogoSlot(DayLogo logo) const {
    return const_cast<PlayingScreen*>(this)->LogoSlot(logo);
}

bool PlayingScreen::HasLogo(DayLogo logo) const {
    return LogoSlot(logo) != nullptr;
}

void PlayingScreen::StartLogo(DayLogo logo) {
    if (auto* effect = dynamic_cast<CustomEffect*>(LogoSlot(logo).get()))
        effect->Start(TheScreenEnvironment().DisplayWidth() / 2, TheScreenEnvironment().DisplayHeight() / 2);
}

bool PlayingScreen::IsLogoVisible(DayLogo logo) const {
    const ImageObjectRef& slot = LogoSlot(logo);
    return slot && slot->IsVisible();
}

void PlayingScreen::ReleaseLogo(DayLogo logo) {
    ImageObjectRef& slot = LogoSlot(logo);
    if (slot)
        RemoveObject(slot);
    slot.reset();
}

void PlayingScreen::CreateLogos(bool dailySpecial) {
    struct Made {
        DayLogo logo;
        const char* image;
    };
    const Made made[] = {{DayLogo::DailySpecial, "ID_IMAGE_DAILY_SPECIAL_LOGO"},
                         {DayLogo::Goal, "ID_IMAGE_GOAL_LOGO"},
                         {DayLogo::SuperGoal, "ID_IMAGE_SUPER_GOAL_LOGO"}};
    for (const Made& entry : made) {
        ImageObjectRef& slot = LogoSlot(entry.logo);
        slot.reset();
        if (entry.logo == DayLogo::DailySpecial && !dailySpecial)
            continue;
        auto effect = std::make_shared<CustomEffect>();
        if (SharedImageRef image = TheScreenEnvironment().FindImage(entry.image))
            effect->AddAnimationWithOffset(image, 0, 0, 1.0f, true);
        if (const Particles::ParticleSystem* particles = Game().GetParticleTemplate(kLogoParticleTemplate))
            effect->SetParticles(Particles::ParticleSystem::CopyOf(*particles));
        slot = effect;
    }
    if (dailySpecial)
        SetClockDailySpecial();
}

void PlayingScreen::PlaceBreakTime(int meterLayer) {
    if (!breakSlot)
        return;
    const Sublevel* today = day->currentSublevel.get();
    const int maximum = today ? today->GetBreakTimeMaximum() : 0;
    if (maximum <= 0) {
        breakSlot.reset();
        return;
    }
    breakSlot->SetMaximum(maximum);
    breakSlot->SetDuration(today->GetBreakTimeDuration());
    breakSlot->SetHost(&breakHost);
    if (breakSlot->LoadConfig(L"Data/Resources/PowerUps/Config_BreakTime_" + GetName() + L".xml"))
        sceneObjects.Add(breakSlot, meterLayer);
    else
        breakSlot.reset();
}

void PlayingScreen::BreakHost::SetBreakForAll(bool on) {
    if (CustomerManager* customers = CurrentCustomerManager())
        customers->SetBreakForAll(on);
}

void PlayingScreen::BreakHost::SetCursor(int number) {
    TheScreenEnvironment().SetCursor(number);
}

bool PlayingScreen::IsMeterLogoActive() const {
    return (rushSlot && rushSlot->IsLogoEffectActive()) || (breakSlot && breakSlot->IsLogoEffectActive());
}

void PlayingScreen::ReleaseMeters() {
    if (rushSlot) {
        rushSlot->Reset();
        RemoveObject(rushSlot);
        rushSlot.reset();
    }
    if (breakSlot) {
        breakSlot->Reset();
        RemoveObject(breakSlot);
        breakSlot.reset();
    }
}

int PlayingScreen::GetRunningEffects() const {
    return runningSimpleEffects;
}

void PlayingScreen::ShowFlyingMoney(float x, float y, const std::wstring& text, int layer,
                                    const Color& color) {
    // Money paid at a point off the screen (the boutique's speed bonus pays at
    // -400,-400) shows no text: it would rise where no player reads it.
    const ScreenEnvironment& environment = TheScreenEnvironment();
    if (day->accountsShown || x < 0 || y < 0 || x >= static_cast<float>(environment.DisplayWidth()) ||
        y >= static_cast<float>(environment.DisplayHeight()))
        return;
    auto money = std::make_shared<FlyingMoneyX>();
    money->SetFont(TheScreenEnvironment().GetFont("FONT_CREAMPUF18"));
    money->SetText(text);
    money->SetColor(color);
    money->SetPosition(static_cast<int>(x), static_cast<int>(y), false);
    money->Start();
    QueueAddObject(money, layer);
}

void PlayingScreen::ClearMoneyTexts() {
    std::deque<ImageObjectRef> objects;
    sceneObjects.CollectObjects(objects);
    for (const ImageObjectRef& object : objects)
        if (dynamic_cast<const FlyingMoneyX*>(object.get()))
            sceneObjects.RemoveIfPresent(object.get());
}

bool PlayingScreen::ShowMoneyUp(float x, float y, int layer) {
    auto found = sceneImages.find(L"ID_MONEY_UP_ANIM");
    if (found == sceneImages.end() || !found->second)
        return false;
    auto effect = std::make_shared<SimpleEffect>(*found->second);
    effect->SetPosition(static_cast<int>(x), static_cast<int>(y) - found->second->GetHeight() / 2, false);
    effect->Start();
    QueueAddObject(effect, layer);
    return true;
}

// --- DayStage: the head-up display and the dialogs ---------------------------------------------

namespace {

Control* HudControl(const AScene& scene, const std::wstring& name) {
    Layer* first = scene.GetLayer(std::wstring());
    return first ? first->GetControl(name) : nullptr;
}

GUILabel* DialogLabel(const std::wstring& dialog, const std::wstring& label) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    return found ? found->GetControlWidget<GUILabel>(label) : nullptr;
}

} // namespace

bool PlayingScreen::HasHudControl(const std::wstring& name) const {
    return HudControl(*this, name) != nullptr;
}

std::wstring PlayingScreen::GetHudLabelTextId(const std::wstring& name) const {
    Control* control = HudControl(*this, name);
    GUILabel* label = control ? control->WidgetAs<GUILabel>() : nullptr;
    return label ? label->GetText() : std::wstring();
}

void PlayingScreen::SetHudLabelText(const std::wstring& name, const std::wstring& text) {
    Control* control = HudControl(*this, name);
    if (GUILabel* label = control ? control->WidgetAs<GUILabel>() : nullptr)
        label->SetTextById(text);
}

void PlayingScreen::SetHudVisible(const std::wstring& name, bool visible) {
    Control* control = HudControl(*this, name);
    if (control && control->widget)
        control->widget->SetVisible(visible);
}

bool PlayingScreen::IsHudVisible(const std::wstring& name) const {
    Control* control = HudControl(*this, name);
    return control && control->widget && control->widget->visible;
}

bool PlayingScreen::GetHudLabelColor(const std::wstring& name, Color& color) const {
    Control* control = HudControl(*this, name);
    GUILabel* label = control ? control->WidgetAs<GUILabel>() : nullptr;
    if (!label || label->colors.size() < 3)
        return false;
    color = label->colors[2];
    return true;
}

void PlayingScreen::SetHudLabelColor(const std::wstring& name, const Color& color) {
    Control* control = HudControl(*this, name);
    if (GUILabel* label = control ? control->WidgetAs<GUILabel>() : nullptr)
        label->SetColor(2, color);
}

bool PlayingScreen::ShowDialog(const std::wstring& dialog) {
    DialogsManager& dialogs = DialogsManager::Instance();
    if (!dialogs.GetDialog(dialog))
        return false;
    dialogs.ShowDialog(dialog, true);
    return true;
}

void PlayingScreen::HideDialog(const std::wstring& dialog) {
    DialogsManager::Instance().HideDialog(dialog);
}

bool PlayingScreen::GetDialogRect(const std::wstring& dialog, Rect& rect) const {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    if (!found)
        return false;
    rect = found->GetRect();
    return true;
}

void PlayingScreen::RunDialogEffect(const std::wstring& arguments) {
    DialogsManager::Instance().HandleCommand(L"dlg_efx", arguments);
}

void PlayingScreen::SetDialogLabelTextId(const std::wstring& dialog, const std::wstring& label,
                                         const std::wstring& textId) {
    if (GUILabel* found = DialogLabel(dialog, label))
        found->SetTextById(textId);
}

void PlayingScreen::SetDialogLabelText(const std::wstring& dialog, const std::wstring& label,
                                       const std::wstring& text) {
    if (GUILabel* found = DialogLabel(dialog, label))
        found->SetTextById(text);
}

void PlayingScreen::RewriteDialogLabels(
    const std::wstring& dialog, const std::wstring& label,
    const std::function<std::wstring(const std::wstring& ownText)>& make) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    if (!found || !make)
        return;
    for (Control* control : found->GetControlsByName(label)) {
        // A label keeps the text it was made with as its own: the rewrite is made
        // from that every time, not from an earlier rewrite.
        GUILabel* shown = control ? control->WidgetAs<GUILabel>() : nullptr;
        if (!shown)
            continue;
        auto own = ownLabelTexts.emplace(shown, shown->GetText()).first;
        shown->SetTextById(make(own->second));
    }
}

void PlayingScreen::SetDialogControlVisible(const std::wstring& dialog, const std::wstring& control,
                                            bool visible) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    Control* named = found ? found->GetControl(control) : nullptr;
    if (named && named->widget)
        named->widget->SetVisible(visible);
}

// --- DayStage: equipment and resources -------------------------------------------------------

void PlayingScreen::LoadEquipmentDescriptions(const std::wstring& path) {
    EquipmentManager::Instance().LoadDescriptions(path);
}

void PlayingScreen::LoadEquipmentTemplates(const std::wstring& path, bool keep) {
    EquipmentManager::Instance().LoadTemplates(path, TemplateScreen::ThirdPersonGame, keep);
}

void PlayingScreen::ParseManifest(const std::wstring& path) {
    std::string lastGroup;
    TheScreenEnvironment().ParseResourcesFile(NarrowString(path), lastGroup);
}

void PlayingScreen::LoadResourceGroup(const std::wstring& group) {
    ScreenEnvironment& environment = TheScreenEnvironment();
    if (!environment.LoadGroup(NarrowString(group)))
        Note("the resource group \"" + NarrowString(group) + "\" did not load" + environment.ResourceError());
}

void PlayingScreen::FillWorkSpotsWithEquipment() {
    GameEquipmentCatalog catalog;
    EquipmentPlacementSite site;
    site.workSpots = workSpots;
    site.defaultEquipment = defaultEquipment;
    site.addEquipment = [this](const EquipmentRef& equipment) {
        EquipmentManager::Instance().AddEquipment(equipment);
        sceneObjects.Add(equipment, equipment->GetLayer());
    };
    site.report = [this](const std::string& line) { Report("Day equipment: " + line); };
    EquipmentPlacement placement(catalog, site, GetName(), day->startCommands);
    placement.FillWorkSpots(day->possibleEquipment, day->screenEquipment, day->brokenEquipment);
    screenEquipment = day->screenEquipment;
    PlaceLevelEquipment();
}

// --- HeroineScreen ------------------------------------------------------------------------------

bool PlayingScreen::IsPlaceClosed() const {
    return day->dayAccountsClosed;
}

void PlayingScreen::AddMoney(float amount) {
    day->AddIncome(amount);
}

void PlayingScreen::AddTips(float amount) {
    day->AddTips(amount);
}

void PlayingScreen::AddMoneyAndTips(float money, float tips) {
    day->AddMoney(money, tips);
}

void PlayingScreen::LoseMoney(float amount) {
    day->AddExpense(amount);
}

void PlayingScreen::ShowFloatingText(const std::wstring& text, int x, int y, int alpha, int /*flag*/) {
    Color color = ColorWhite;
    color.alpha = alpha;
    ShowFlyingMoney(static_cast<float>(x), static_cast<float>(y), text, kOverlayLayer, color);
}

bool PlayingScreen::IsTutorialActive() const {
    return day->tutorialActive;
}

bool PlayingScreen::TutorialAcceptsEvent(const std::wstring& event) {
    return day->TutorialAcceptsEvent(event);
}

// --- The entry for the screen manager -----------------------------------------------------------

PlayingScreenEntry::PlayingScreenEntry(std::shared_ptr<PlayingScreen> screen, ScreenKind kind)
    : screen(std::move(screen)), kind(kind) {}

AScene& PlayingScreenEntry::Scene() {
    return *screen;
}

const std::wstring& PlayingScreenEntry::Name() const {
    return screen->GetName();
}

bool PlayingScreenEntry::IsVeilHeld() const {
    return screen->IsVeilHeld();
}

bool PlayingScreenEntry::IsDayUnfinished() const {
    return ManagedScreen::IsDayUnfinished() && !screen->Day().IsOver();
}

void PlayingScreenEntry::SettleDay() {
    screen->Day().KeepIfWon();
    screen->Day().GiveUpIfNotWon();
}

void PlayingScreenEntry::SetArguments(const std::vector<std::wstring>& arguments) {
    screen->arguments = arguments;
}

bool PlayingScreenEntry::LoadContent(const std::wstring& /*previousScreen*/,
                                     const std::vector<std::string>& releasedImages) {
    screen->ReadArguments();
    screen->LoadResources(releasedImages);
    if (!screen->LoadDocument(ScreenScenePath(screen->GetName())))
        return false;
    // A day missing a file it cannot be played without is not shown: the player is told.
    return screen->LoadProducts() && !screen->IsUnusable();
}

void PlayingScreenEntry::ClearSceneObjects() {
    screen->ClearSceneObjects();
}

ActiveScreenQueue* PlayingScreenEntry::ObjectQueue() {
    return screen.get();
}

} // namespace Kit
