// The walking-heroine playing screen: its loading, the rush and break power-ups,
// the fridge carried from one day to the next, scheduled breakdowns, the charge
// for products left over and the heroine's end pose.
#include "Game/Screens/Play/TPSGameScreen.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/FoodManager.h"
#include "Game/Food/ProductManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Screens/Play/HeroinePose.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Screens/PowerUps/RushMeter.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Shell/RandomChannels.h"
#include "Particles/ParticleManager.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/RandomRange.h"
#include "libCore/ShellServices.h"

#include <cstdio>
#include <cstdlib>

namespace Kit {

namespace {

// Scene layer shared by the rush meter and the break power-up; LoadProducts places both there.
constexpr int kTPSMeterLayer = 255;
// The smoke of broken equipment when its effect name is no template number.
constexpr int kSmokeParticleTemplate = 4;

// Turns each char into one wide character without decoding, so it gives the right text only for
// plain ASCII. It is used here for the screen's folder path and the money command.
std::wstring Widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

struct TPSCommandName {
    const wchar_t* name;
    const wchar_t* help;
};

// RegisterCommands registers these names and HandleCommand compares against the same literals, so
// a name has to be changed in both places, spelling included. An entry without its branch there
// would fall through to the base screen.
constexpr TPSCommandName kTPSCommands[] = {
    {L"served_plus", L"Rush power up counter"},
    {L"start_rush", L"Start Rush power up"},
    {L"cutomer_hearts", L"Accumulate Stop time power up"},
    {L"break_equipment_by_uniq_id", L"Break some equipment"},
};

} // namespace

TPSGameScreen::TPSGameScreen(const std::wstring& name, DayServices services)
    : PlayingScreen(name, std::move(services)) {
    // The heroine's shop becomes the current manager on construction, but its commands are
    // registered later, in LoadResources.
    MakeCustomerManagerCurrent(&TPSCustomerManager::Instance());
    // Both slots start without settings. LoadProducts configures them and drops the rush slot when
    // its file fails to load, so code that uses a slot checks it for null first.
    rushSlot = std::make_shared<RushMeter>();
    breakSlot = std::make_shared<BreakTime>();
}

TPSGameScreen::~TPSGameScreen() {
    fridge.clear();
}

// --- Loading -----------------------------------------------------------------------------

void TPSGameScreen::LoadResources(const std::vector<std::string>& imagesToErase) {
    CustomerManager& heroineShop = TPSCustomerManager::Instance();
    // A different shop's manager gives up its commands before this one registers its own, so the
    // two are not registered side by side. When the heroine's shop is already current there is
    // nothing to withdraw.
    if (CustomerManager* current = CurrentCustomerManager(); current && current != &heroineShop)
        current->UnregisterCommands();
    MakeCustomerManagerCurrent(&heroineShop);
    heroineShop.RegisterCommands();
    // The level's resources: the power-ups, foods, products, equipment (the
    // shop's own group too) and the customers' bubbles.
    ParseManifest(L"Data/Resources/Customers/CustomerResources.xml");
    ParseManifest(L"Data/Resources/Customers/BubbleResources.xml");
    for (const wchar_t* group : {L"PowerUps", L"Food", L"Products", L"Equipment", L"Bubbles"})
        LoadResourceGroup(group);
    LoadResourceGroup(L"Equipment" + GetName());
    // The bubble templates come after the Bubbles group above has been loaded, and the base's
    // loading of the folder and day settings comes last.
    heroineShop.LoadBubbleTemplates();
    PlayingScreen::LoadResources(imagesToErase);
}

std::wstring TPSGameScreen::RushConfigPath() const {
    std::wstring path = L"Data/Resources/PowerUps/Config_ShugarRush_Bakery.xml";
    // A day that names its own combo file replaces the default outright; the two are not merged.
    // Without a current sublevel, or with an empty name, the default path stands.
    if (day->currentSublevel && !day->currentSublevel->GetCustomComboConfig().empty())
        path = day->currentSublevel->GetCustomComboConfig();
    return path;
}

bool TPSGameScreen::LoadProducts() {
    // The day's random picks (cake templates, smoke) start from the same seed
    // every time, so that a recorded day replays exactly.
    SeedRandomChannel(RandomChannel::FoodTemplates, PseudoRandGenerator::DefaultMultiplier,
                      PseudoRandGenerator::DefaultIncrement, PseudoRandGenerator::DefaultModulus,
                      PseudoRandGenerator::DefaultSeed);
    SetRandomRangeSeed(0);
    const std::wstring name = GetName();
    // The shop's own foods, else the game's (the equipment names its foods).
    if (!FoodManager::Instance().LoadFoodDefinitionsFile(L"Data/Resources/Food/" + name +
                                                         L"/FoodDefinition.xml"))
        FoodManager::Instance().LoadDefaultFoodDefinitions();
    day->LoadScreenEquipment();
    EquipmentManager& equipment = EquipmentManager::Instance();
    const std::wstring folder = Widen(ScreenFolderPath(name));
    equipment.LoadProductTypes(folder + L"Equipment.xml", false);
    // A day in an interior of its own adds that folder's product types.
    if (day->currentSublevel && !day->currentSublevel->GetInteriorFolder().empty())
        equipment.LoadProductTypes(day->currentSublevel->GetInteriorFolder() + L"/Equipment.xml", true);
    const std::wstring products = L"Data/Resources/Products/" + name + L"/";
    ProductManager& productManager = ProductManager::Instance();
    // The product folder is loaded twice. This first pass has an empty filter, and the fridge is
    // refilled right after it, because yesterday's cakes may use components that today's equipment
    // does not list. The second pass below then applies today's filter. Moving the restore after
    // that pass would build the old cakes from the narrowed set.
    productManager.LoadProductFolder(products, ComponentFilter());
    RestoreFridgeProducts();
    // The filter maps each component type to the names that the equipment's product types list for
    // it.
    ComponentFilter filter;
    for (const auto& [type, names] : equipment.GetProductTypes())
        for (const auto& entry : names)
            filter[type].insert(entry.first);
    productManager.LoadProductFolder(products, filter);
    // A rush meter whose settings fail to load is dropped rather than shown, and the served_plus
    // and start_rush commands then do nothing. The failure does not affect the result of
    // LoadProducts, which is that of LoadDialogs.
    if (auto* rush = dynamic_cast<RushMeter*>(rushSlot.get())) {
        rush->SetEquipment(nullptr);
        if (rush->LoadConfig(RushConfigPath()))
            sceneObjects.Add(rushSlot, kTPSMeterLayer);
        else
            rushSlot.reset();
    }
    PlaceBreakTime(kTPSMeterLayer);
    day->CreateGoalLogos();
    return LoadDialogs();
}

void TPSGameScreen::AddedToManager(WidgetManager* manager) {
    PlayingScreen::AddedToManager(manager);
    day->SetupCashLabels();
    day->SetCashDirty();
}

void TPSGameScreen::Deactivate() {
    PlayingScreen::Deactivate();
    // The product manager is one instance shared by the screens, so its state is reset once the
    // base has finished deactivating.
    ProductManager::Instance().Reset();
}

// --- Input ----------------------------------------------------------------------------------

bool TPSGameScreen::TakesClicks() const {
    // Clicks count between the start of the intro and the start of the outro, and not while a
    // command delay runs or outro commands wait. A breakdown sets the delay, so presses are
    // dropped until it has counted down to 0.
    return day->introStarted && !day->outroStarted && day->commandDelay == 0 && day->outroCommands.empty();
}

bool TPSGameScreen::IsHandObject(const ImageObject* object) const {
    return object && (dynamic_cast<const Customer*>(object) || dynamic_cast<const Bubble*>(object) ||
                      dynamic_cast<const TPSEquipment*>(object));
}

void TPSGameScreen::MouseMove(int x, int y) {
    // The pointer is the default for every move. The hand replaces it only after the base has
    // handled the move, since hoveredObject is read after that call.
    TheScreenEnvironment().SetCursor(kPointerCursor);
    PlayingScreen::MouseMove(x, y);
    if (IsHandObject(hoveredObject))
        TheScreenEnvironment().SetCursor(kHandCursor);
}

void TPSGameScreen::MouseDown(int x, int y, int button, int clickCount) {
    // Only the press is held back. MouseUp passes every release on, so a button pressed just
    // before clicks were shut off still gets its release.
    if (TakesClicks())
        PlayingScreen::MouseDown(x, y, button, clickCount);
}

void TPSGameScreen::MouseUp(int x, int y, int button, int clickCount) {
    PlayingScreen::MouseUp(x, y, button, clickCount);
    TheScreenEnvironment().SetCursor(IsHandObject(releasedObject) ? kHandCursor : kPointerCursor);
}

// --- Commands ---------------------------------------------------------------------------------

void TPSGameScreen::RegisterCommands() {
    PlayingScreen::RegisterCommands();
    CommandListener& registry = CommandListener::Instance();
    for (const TPSCommandName& entry : kTPSCommands)
        registry.RegisterCommand(entry.name, this, entry.help);
}

void TPSGameScreen::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    const std::wstring& n = command.Name();
    const std::wstring first = command.ArgOrEmpty(0);
    if (n == L"served_plus") {
        if (!first.empty() && rushSlot)
            rushSlot->OnAction(first);
    } else if (n == L"start_rush") {
        if (rushSlot) {
            // The power-up starts first and its first-time tutorial is posted afterwards. With no
            // rush slot neither happens.
            rushSlot->Start();
            PostCommand(L"activate_tutorial(TutorialFirstTimeShugarRush)");
        }
    } else if (n == L"cutomer_hearts") {
        if (breakSlot)
            breakSlot->AddPoint();
    } else if (n == L"break_equipment_by_uniq_id") {
        if (!first.empty())
            BreakEquipment(first);
    } else {
        // Names not handled above go to the base with their original argument text, not the parsed
        // form.
        PlayingScreen::HandleCommand(name, argumentText);
    }
}

// --- Breakdowns -----------------------------------------------------------------------------------

void TPSGameScreen::BreakEquipment(const std::wstring& id) {
    // The id is either the heroine's shoes id or a decimal equipment number, the two forms that
    // ChooseEquipmentToBreak produces. The shoes have no equipment object, so their breakdown
    // shows as particles on the heroine.
    if (id == kHeroineShoesId) {
        if (heroine) {
            heroine->ShowParticle(true);
            PlaySound(L"SOUND_EQUIPMENT_CRASH");
        }
    } else {
        const std::string narrow = NarrowString(id);
        char* end = nullptr;
        const unsigned long index = std::strtoul(narrow.c_str(), &end, 10);
        // Text without leading digits leaves end at the start and gives an empty reference, as
        // does a number too large for 32 bits; \"12\" looks up item 12. The result is a temporary
        // whose life the const reference extends to the end of this block.
        const EquipmentRef& found = end != narrow.c_str() && index <= 0xFFFFFFFFul
                                        ? EquipmentManager::Instance().FindById(static_cast<unsigned>(index))
                                        : EquipmentRef();
        // An item that is already broken is left alone, so its smoke and crash sound are not
        // repeated.
        if (found && !found->IsBroken()) {
            found->SetBroken(true);
            found->SetAnimationIndex(Equipment::BrokenPicture);
            ShowBrokenSmoke(*found);
            PlaySound(L"SOUND_EQUIPMENT_CRASH");
        }
    }
    // The delay is set on every path, even when nothing was found to break.
    day->commandDelay = kBreakDelayTicks;
}

std::vector<std::wstring> TPSGameScreen::ChooseEquipmentToBreak() {
    std::vector<std::wstring> chosen;
    if (!day->currentSublevel)
        return chosen;
    EquipmentManager& manager = EquipmentManager::Instance();
    // Each listed name takes at most one item by its group. Items already in brokenEquipment are
    // skipped, so a group listed twice moves on to the next item of that group. Comparisons ignore
    // case.
    for (const std::wstring& listed : day->currentSublevel->GetBrokenEquipmentList()) {
        const std::wstring name = LowerCaseCopyW(listed);
        for (const auto& [item, templateId] : day->screenEquipment) {
            if (day->brokenEquipment.count(item))
                continue;
            const std::wstring group = LowerCaseCopyW(manager.FindTemplateGroup(templateId));
            if (name == group) {
                EquipmentRef match;
                for (const EquipmentRef& live : manager.GetEquipment())
                    if (live && LowerCaseCopyW(live->GetId()) == LowerCaseCopyW(templateId)) {
                        match = live;
                        break;
                    }
                // An item with no live equipment is passed over without being recorded, and the
                // search goes on to the next one.
                if (!match)
                    continue;
                // The breakdown is recorded when it is chosen, before its command runs.
                // SaveDayResult later stores this map with the player.
                day->brokenEquipment[item] = templateId;
                chosen.push_back(std::to_wstring(static_cast<unsigned>(match->GetIndex())));
                break;
            }
            // A listed name that equals the template id itself, rather than its group, stands for
            // the heroine's shoes, and counts only when there is a heroine.
            if (name == LowerCaseCopyW(templateId) && heroine) {
                day->brokenEquipment[item] = templateId;
                chosen.push_back(kHeroineShoesId);
            }
        }
    }
    return chosen;
}

void TPSGameScreen::QueueEquipmentBreaks() {
    QueueBreaks(false, day->startCommands);
}

void TPSGameScreen::QueueLaterEquipmentBreaks() {
    QueueBreaks(true, day->outroCommands);
}

void TPSGameScreen::QueueBreaks(bool afterBreakDay, std::deque<std::wstring>& commands) {
    if (!day->currentLevel || !day->currentSublevel || !day->services.levels || day->replayMode)
        return;
    const int breakDay = day->services.levels->FindSublevelWithBrokenEquipment(day->currentLevel->GetId());
    const int today = day->currentSublevel->GetId();
    // With a break day of 3, the plain call goes ahead on day 3 only, and the later call on day 4
    // and after.
    if (afterBreakDay ? today <= breakDay : today != breakDay)
        return;
    // Choosing also writes to brokenEquipment, so it must stay below the day checks; otherwise
    // days without a breakdown would record one.
    const std::vector<std::wstring> ids = ChooseEquipmentToBreak();
    if (ids.empty())
        return;
    day->startCommands.push_back(L"activate_tutorial(TutorialFirstTimeBreakEquipment)");
    for (const std::wstring& id : ids)
        commands.push_back(L"break_equipment_by_uniq_id(" + id + L")");
}

void TPSGameScreen::LevelPlayStarting() {
    QueueEquipmentBreaks();
    PlayingScreen::LevelPlayStarting();
}

void TPSGameScreen::PlaceLevelEquipment() {
    // Entries numbered above 1000 are shown on the heroine instead of on a work spot. One such
    // entry is enough, as the particle is simply switched on.
    if (heroine)
        for (const auto& entry : day->brokenEquipment)
            if (entry.first > 1000) {
                heroine->ShowParticle(true);
                break;
            }
    for (const EquipmentRef& live : EquipmentManager::Instance().GetEquipment())
        if (live && live->IsBroken())
            ShowBrokenSmoke(*live);
}

void TPSGameScreen::EmitSmoke(const std::wstring& effect, int x, int y, float scale) {
    int number = kSmokeParticleTemplate;
    // The effect name is used only if the whole text is a number from 1 to 999. \"7\" selects
    // template 7, while \"7a\", \"0\" and \"1000\" keep the default.
    if (!effect.empty()) {
        const std::string narrow = NarrowString(effect);
        char* end = nullptr;
        const long value = std::strtol(narrow.c_str(), &end, 10);
        if (end != narrow.c_str() && *end == '\0' && value > 0 && value < 1000)
            number = static_cast<int>(value);
    }
    // Counted before the template and particle checks, so the count covers requests and not just
    // smoke that was spawned.
    ++smokeBursts;
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(number);
    if (!prototype || !particles)
        return;
    // The scale is set on a copy, so the shared template keeps its size for the next burst. The
    // copy is destroyed when this method returns.
    std::unique_ptr<Particles::ParticleSystem> smoke = Particles::ParticleSystem::CopyOf(*prototype);
    smoke->SetSizeScale(scale);
    particles->SpawnSystem(smoke.get(), static_cast<float>(x), static_cast<float>(y));
}

void TPSGameScreen::ShowBrokenSmoke(Equipment& equipment) {
    if (!equipment.IsBroken())
        return;
    const int x0 = equipment.GetX();
    const int y0 = equipment.GetY();
    const int w = equipment.GetWidth();
    const int h = equipment.GetHeight();
    const int qw = w / 4;
    const int qh = h / 4;
    // Pictures under four pixels in either direction are skipped. A step of 0 would keep the loops
    // below from advancing.
    if (qh <= 0 || qw <= 0)
        return;
    // The smoke rises from the picture's pixels, not the whole outline.
    int y = y0 + h;
    // Searches upward from the bottom edge along the middle column, a quarter of the height at a
    // time. A picture 80 high at y 0 is tested at 80, 60, 40, 20 and 0; if none hits, there is no
    // smoke.
    while (!equipment.ImageObject::HitTest(x0 + 2 * qw, y)) {
        y -= qh;
        if (y < y0)
            return;
    }
    // On the row found, tests points a quarter of the width apart and smokes at those that hit the
    // picture. A width of 100 at x 0 gives 0, 25, 50 and 75, each with its own random size.
    for (int x = x0; x < x0 + w; x += qw)
        if (equipment.ImageObject::HitTest(x, y))
            EmitSmoke(equipment.GetExtraName(), x, y, RandomFloatRange(0.4f, 0.8f));
}

// --- The fridge ---------------------------------------------------------------------------------------

bool TPSGameScreen::IsFridge(const Equipment* equipment) const {
    // Without a current player nothing counts as a fridge, since there is nobody to keep its
    // contents for. StoreFridgeProducts relies on this check when it uses the player without
    // testing it again.
    if (!equipment || !day->services.players || !day->services.players->GetCurrentPlayer())
        return false;
    const std::wstring id = LowerCaseCopyW(equipment->GetId());
    return id == L"fridge2" || id == L"fridge3";
}

void TPSGameScreen::RestoreFridgeProducts() {
    fridge.clear();
    PlayerManager* players = day->services.players;
    const std::shared_ptr<Player> player = players ? players->GetCurrentPlayer() : nullptr;
    if (!player)
        return;
    EquipmentRef fridgeEquipment;
    for (const EquipmentRef& live : EquipmentManager::Instance().GetEquipment())
        if (IsFridge(live.get())) {
            fridgeEquipment = live;
            break;
        }
    if (!fridgeEquipment)
        return;
    const int dayId = day->currentSublevel ? day->currentSublevel->GetId() : -1;
    // Products are stored under the day they were left on, so day 5 reads the records of day 4.
    fridge = player->GetFridgeProducts(dayId - 1);
    for (const FridgeProducts& record : fridge) {
        std::vector<ComponentPair> components;
        for (const auto& [type, name] : record.components)
            components.push_back(ComponentPair{type, name});
        BakeryProductRef product = BakeryProduct::ConstructFromComponents(components, record.configName);
        // A record whose product cannot be built is skipped, and so is one whose tray number this
        // fridge does not have; the rest are still restored.
        if (!product)
            continue;
        product->RenderComposite();
        if (ProductTrayRef tray = fridgeEquipment->GetTray(record.place))
            tray->PutProduct(product);
    }
}

bool TPSGameScreen::StoreFridgeProducts(Equipment* equipment) {
    if (!IsFridge(equipment))
        return false;
    const std::shared_ptr<Player> player = day->services.players->GetCurrentPlayer();
    const int dayId = day->currentSublevel ? day->currentSublevel->GetId() : -1;
    // The day's old records go first, so storing the same day again replaces them instead of
    // adding to them. Trays that are empty or hold something other than a bakery product leave no
    // record.
    player->ClearFridgeProducts(dayId);
    for (const auto& [index, tray] : equipment->GetProductTrays()) {
        const BakeryProduct* product = tray ? AsBakeryProduct(tray->GetProductRef().get()) : nullptr;
        if (!product)
            continue;
        FridgeProducts record;
        for (const ComponentPair& component : product->GetComponents())
            record.components.emplace_back(component.type, component.name);
        record.place = index;
        record.configName = product->GetConfiguration().id;
        player->AddFridgeProduct(record, dayId);
    }
    return true;
}

// --- The end of the day ------------------------------------------------------------------------------

HeroinePose* TPSGameScreen::Pose() const {
    // Null when there is no heroine or when she is of a class without end poses, so callers must
    // check.
    return dynamic_cast<HeroinePose*>(heroine.get());
}

float TPSGameScreen::ChargeProductsLeft() {
    float charged = 0;
    auto charge = [this, &charged](float price, int x, int y) {
        // A price of 12.5 at 300, 200 becomes \"mirel_command( -12.500000,loose_money,300,200 )\".
        // The same price is added to the screen's lostMoney and to the sum returned.
        char command[96];
        std::snprintf(command, sizeof command, "mirel_command( -%f,loose_money,%d,%d )",
                      static_cast<double>(price), x, y);
        ExecuteCommand(Widen(command));
        lostMoney += price;
        charged += price;
    };
    for (const EquipmentRef& live : EquipmentManager::Instance().GetEquipment()) {
        // The fridge is exempt, as its contents carry over to the next day. With no current player
        // IsFridge says no, and its trays are charged like the others.
        if (!live || IsFridge(live.get()))
            continue;
        for (const auto& [index, tray] : live->GetProductTrays()) {
            if (!tray)
                continue;
            // The product is held and its price read before the tray is cleared. The tray is
            // emptied even when the price is 0; only the charge is skipped.
            const ProductRef product = tray->GetProductRef();
            const float price = product ? product->GetPrice() : 0.0f;
            tray->ClearProduct();
            if (price != 0) {
                const Rect& r = tray->GetRect();
                // The charge appears at the middle of the tray: equipment at x 100 with a tray at
                // 20 that is 40 wide gives 100 + 20 + 20 = 140.
                charge(price, live->GetX() + r.x + r.width / 2, live->GetY() + r.y + r.height / 2);
            }
        }
    }
    if (HeroinePose* pose = Pose()) {
        // Whatever the heroine carries is taken from her, but only a bakery product with a price
        // is charged, at the middle of her bounds.
        const ProductRef carried = pose->TakeCarriedItem();
        const BakeryProduct* cake = AsBakeryProduct(carried.get());
        if (cake && cake->GetPrice() != 0) {
            const Rect bounds = pose->GetBounds();
            charge(cake->GetPrice(), bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
        }
    }
    return charged;
}

float TPSGameScreen::EndLevel() {
    EquipmentManager::Instance().SetAllEquipmentActive(false);
    QueueLaterEquipmentBreaks();
    const float charged = ChargeProductsLeft();
    HeroinePose* pose = Pose();
    if (pose)
        pose->StopAnimation();
    // The day's result with the charge counted decides the pose.
    const float penalties = day->relaxedMode ? 0.0f : charged;
    DayResult result;
    result.Compute(day->moneyEarned, day->tipsEarned, day->expenses, penalties);
    const bool success = day->Wins(result);
    if (pose) {
        if (success) {
            // The success pose is held, while the failure pose plays once and the equipment plays
            // its losing animations too.
            pose->HoldAnimation(kSuccessPose);
        } else {
            pose->PlayAnimationOnce(kFailurePose);
        }
    }
    if (!success)
        EquipmentManager::Instance().PlayLooseAnimations();
    return charged;
}

float TPSGameScreen::CollectPenalties() {
    // Asking for the penalties is what ends the level: it stops the equipment, queues later
    // breakdowns, empties the trays and sets the pose.
    return EndLevel();
}

bool TPSGameScreen::IsHeroineAnimating() const {
    // Answers no even while the end pose plays, so a caller that waits on this does not wait for
    // the pose.
    return false;
}

void TPSGameScreen::SaveDayResult() {
    // A day short of its goal stores nothing, neither fridge nor breakdowns, and the base's
    // SaveDayResult is not reached.
    if (!day->IsGoalReached())
        return;
    PlayerManager* players = day->services.players;
    const std::shared_ptr<Player> player = players ? players->GetCurrentPlayer() : nullptr;
    if (day->replayMode) {
        if (player && day->currentSublevel) {
            const int dayId = day->currentSublevel->GetId();
            // A replay writes the day's stored fridge back as it was and ignores what is in the
            // trays now, so the next day still starts from the earlier result.
            fridge = player->GetFridgeProducts(dayId);
            player->ClearFridgeProducts(dayId);
            for (const FridgeProducts& record : fridge)
                player->AddFridgeProduct(record, dayId);
        }
    } else {
        const std::wstring name = GetName();
        std::wstring folder = DayEquipmentFolderOf(name, day->currentSublevel.get());
        // The day's own equipment folder comes first, and the screen's is used when the day has
        // none.
        if (folder.empty())
            folder = EquipmentFolderOf(name);
        const std::wstring file = folder + L"Equipment.XML";
        EquipmentManager::Instance().LoadProductTypes(file, false);
        // The empty filter replaces the one LoadProducts set for the day, before the fridge's
        // products are read for storing.
        ProductManager::Instance().LoadProductFolder(L"Data/Resources/Products/" + name + L"/",
                                                     ComponentFilter());
        // Every live item is offered; StoreFridgeProducts turns away those that are not a fridge.
        for (const EquipmentRef& live : EquipmentManager::Instance().GetEquipment())
            StoreFridgeProducts(live.get());
    }
    // The day's own record: a day played again is not the one the player stands on.
    if (player)
        player->SetBrokenEquipment(day->brokenEquipment,
                                   day->currentSublevel ? day->currentSublevel->GetId() : -1);
    PlayingScreen::SaveDayResult();
}

} // namespace Kit
