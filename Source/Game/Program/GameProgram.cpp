#include "Game/Program/GameProgram.h"

#include "Game/Program/GameTrace.h"
#include "Game/Program/SaveBoxes.h"

#include "Framework/Resources/AppServices.h"
#include "Framework/Util/Buffer.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/Lena.h"
#include "Game/Customers/PhoneCalls.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "Game/Equipment/BakeryProductRules.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/TV.h"
#include "Game/Food/FoodManager.h"
#include "Game/Food/ProductManager.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/MessageDialogs.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/ProgressLine.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Progress/TutorialManager.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/TransitionHost.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/EffectPaths.h"
#include "Game/Screens/Effects.h"
#include "Game/Screens/Heroine/HeroinePlace.h"
#include "Game/Screens/MainMenu/MenuScreens.h"
#include "Game/Screens/MainMenu/MovieLauncher.h"
#include "Game/Screens/MainMenu/SaveSlots.h"
#include "Game/Screens/Play/Bakery.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/Shop/ShopScreens.h"
#include "Game/Screens/Start/GameStartScreens.h"
#include "Game/Screens/Town/TownScreens.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/RandomChannels.h"
#include "Game/Shell/TextManager.h"
#include "Platform/Folders.h"
#include "libCore/AtomicFile.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <atomic>

namespace Game {

namespace {

// The running shop's television as its fans see it: each fan watches through a
// watcher of its own, kept while the fan is registered; a fan that is gone has
// no say.
class FanWatcher : public Kit::TVWatcher {
public:
    explicit FanWatcher(std::weak_ptr<Kit::Lena> fan) : fan(std::move(fan)) {}
    int GetFavouriteChannel() const override {
        const std::shared_ptr<Kit::Lena> watching = fan.lock();
        return watching ? watching->GetFavoriteChannel() : -1;
    }

private:
    std::weak_ptr<Kit::Lena> fan;
};

class ShopTelevision : public Kit::FanTelevision {
public:
    void AddWatcher(const std::shared_ptr<Kit::Lena>& fan) override {
        Kit::TV* set = Set();
        if (!set || !fan)
            return;
        auto watcher = std::make_shared<FanWatcher>(fan);
        set->AddWatcher(watcher);
        watchers.emplace_back(fan.get(), std::move(watcher));
    }
    void RemoveWatcher(const Kit::Lena* fan) override {
        for (auto it = watchers.begin(); it != watchers.end(); ++it)
            if (it->first == fan) {
                if (Kit::TV* set = Set())
                    set->RemoveWatcher(it->second.get());
                watchers.erase(it);
                return;
            }
    }
    static Kit::TV* Set() { return dynamic_cast<Kit::TV*>(Kit::EquipmentManager::Instance().FindTV().get()); }

private:
    std::vector<std::pair<const Kit::Lena*, std::shared_ptr<FanWatcher>>> watchers;
};

// The scene objects' picture source (the game's resources) while it lives.
class InstalledSceneImages {
public:
    explicit InstalledSceneImages(Kit::ResourceManager& resources) : images(resources) {
        Kit::SetSceneImageSource(&images);
    }
    ~InstalledSceneImages() { Kit::SetSceneImageSource(nullptr); }

private:
    Kit::ResourceSceneImages images;
};

// The equipment's product rules, over the product manager, for the program's life.
Kit::BakeryProductRules& BakeryRules() {
    static Kit::BakeryProductRules rules;
    return rules;
}

// The game's texts, for the boxes about the saved games.
TextLookup TextsOf(Kit::GameApp& game) {
    return [&game](const std::wstring& id) { return game.Texts().GetText(id); };
}

// A save file that did not load: the player chooses between starting afresh
// (the file put aside) and leaving the game to mend it; nothing is written
// meanwhile, and the exit writes nothing over it. The box names the aside name the
// file would take, or says that every one is taken. Starting afresh that fails is
// told, with what the player can do before the next start; the game then ends
// without saving, as the question's No would.
void AskAboutUnloadedSave(Kit::GameApp& game, const Kit::UnloadedSave& held) {
    const TextLookup texts = TextsOf(game);
    const std::string aside = Kit::FreeAsideName(Kit::HeldAsideBase(held));
    const std::wstring caption = SaveCaptionText(texts);
    const int answer = game.MsgBoxW(UnloadedSaveText(texts, held, aside), caption,
                                    Kit::MessageBoxType::YesNo | Kit::MessageBoxType::IconWarning |
                                        Kit::MessageBoxType::DefaultButton2);
    if (answer == Kit::MessageBoxResult::Yes) {
        std::string keptAs;
        Kit::AfreshFailure failure;
        if (Kit::PlayerManager::Instance().StartAfresh(keptAs, failure)) {
            // Something took the name the box gave while it waited.
            if (!keptAs.empty() && keptAs != aside)
                game.MsgBoxW(KeptElsewhereText(texts, held, keptAs), caption,
                             Kit::MessageBoxType::IconInformation);
            return;
        }
        game.MsgBoxW(AfreshFailedText(texts, held, failure), caption, Kit::MessageBoxType::IconError);
    }
    Kit::CommandListener::Instance().PostCommand(L"exit_game");
}

// A save that could not be written: the folder and the reason, and a retry.
bool AskRetrySave(Kit::GameApp& game, const Kit::SaveWriteFailure& failure) {
    const TextLookup texts = TextsOf(game);
    return game.MsgBoxW(RetrySaveText(texts, failure), SaveCaptionText(texts),
                        Kit::MessageBoxType::RetryCancel | Kit::MessageBoxType::IconError) ==
           Kit::MessageBoxResult::Retry;
}

// What the player manager asks of the game: a player's bought recipes marked in
// the food manager, save-file failures and a save that did not load in message
// boxes, and the save file read through the application (so that a recorded demo
// replays it), which is told of every file the manager writes (a replay reads
// those back as it wrote them).
Kit::PlayerManagerServices PlayerServices(Kit::GameApp& game) {
    Kit::PlayerManagerServices services;
    services.markRecipesBought = [](const std::vector<std::wstring>& bought) {
        Kit::FoodManager::Instance().MarkRecipesBought(bought);
    };
    services.focusPlayerNameField = [] { return Kit::FocusPlayerNameField(); };
    services.showError = [&game](const std::wstring& text, const std::wstring& caption) {
        game.MsgBoxW(text, caption, 0);
    };
    services.reportUnloadedSave = [&game](const Kit::UnloadedSave& held) {
        AskAboutUnloadedSave(game, held);
    };
    services.askRetrySave = [&game](const Kit::SaveWriteFailure& failure) {
        return AskRetrySave(game, failure);
    };
    services.lookAtSaveLock = [&game] {
        return Kit::SaveLockStateOf(game.CheckInstanceLock(), game.InstanceLockFile(),
                                    game.InstanceLockProblem());
    };
    services.tellUnsaved = [&game](const Kit::UnsavedNotice& notice) {
        const TextLookup texts = TextsOf(game);
        game.MsgBoxW(UnsavedText(texts, notice), SaveCaptionText(texts), Kit::MessageBoxType::IconWarning);
    };
    services.fileWritten = [&game](const std::string& path) { game.NoteFileWritten(path); };
    // The day a screen plays or sells for is the level manager's selection (a day
    // played again among them).
    services.dayInPlay = [] {
        const Kit::LevelManager& levels = Kit::LevelManager::Instance();
        return Kit::DayPlace{levels.GetCurrentLevelId(), levels.GetCurrentSublevelId()};
    };
    services.readFile = [&game](const std::string& path, std::string& bytes) {
        Kit::Buffer buffer;
        if (!game.ReadBufferFromFile(path, buffer, Platform::FileKind::Save))
            return false;
        const uint8_t* data = buffer.GetData();
        bytes.assign(data ? reinterpret_cast<const char*>(data) : "",
                     static_cast<size_t>(buffer.GetDataLength()));
        return true;
    };
    return services;
}

// The save file's place from Config.xml: its folder below the user's data
// folder, its name, and whether it is written plain.
Kit::SaveFileSettings SaveSettingsOf(const Kit::GameConfig& config) {
    Kit::SaveFileSettings settings;
    settings.debug = config.saveDebug;
    settings.rootFolder = Platform::UserDataFolder();
    settings.folder = Kit::NarrowString(config.savePath);
    settings.fileName = Kit::NarrowString(config.saveFile);
    return settings;
}

} // namespace

std::unique_ptr<Kit::GameApp> MakeGameApp(const ProgramOptions& options) {
    auto app = std::make_unique<Kit::GameApp>();
    // When the application goes, the game's managers go in the order of the game's
    // shutdown (foods, the four customer managers, equipment and the heroine,
    // products, trophies); the others after them, the newest first.
    Kit::GameSession::Current()
        .SetTeardownOrder<Kit::FoodManager, Kit::TPSCustomerManager, Kit::FPSCustomerManager,
                          Kit::ShopCustomerManager, Kit::PizzaCustomerManager, Kit::EquipmentManager,
                          Kit::CharacterManager, Kit::ProductManager, Kit::TrophyManager>();
    // The logos, the title screen and the main menu it fades into.
    app->Startup().SetScreens(std::make_unique<Kit::GameStartScreens>(*app, options.startScreens));
    Kit::RegisterTitleScreen(*app);

    Kit::GameApp* game = app.get();
    // Screens without a class of their own are plain screens of their folder; the
    // screens' edge effect paths are made once while the game loads.
    Kit::RegisterPlainScreens(app->Screens());
    // The main menu with the players, and the movie screen between the menu and the town.
    Kit::MovieHost movies;
    movies.sounds = &game->Sounds();
    movies.isActive = [game] { return game->HasFocus(); };
    movies.sfxVolume = [game] { return game->GetSfxVolume(); };
    movies.musicVolume = [game] { return game->GetMusicVolume(); };
    movies.quit = [game] { game->ShutdownGame(); };
    // The application's clock: wall time in the game, still in headless and replayed
    // runs, whose movies are therefore never skipped for their speed.
    movies.drawClock = [game] { return game->GetClock() ? game->GetClock()->Milliseconds() : 0u; };
    Kit::RegisterMainMenuScreens(
        app->Screens(), [game] { return game->IsCloseRequested(); }, movies);
    app->Startup().Add(Kit::StartupStep::SaveSlots,
                       [] { Kit::SaveSlots::Instance().LoadConfig(Kit::SaveSlots::ConfigPath); });
    // The town map, the progress map, the trophy room and the gesture test screen;
    // the gesture screen stops the mouse trail while particles follow the mouse.
    Kit::RegisterTownScreens(app->Screens(), [game](bool on) {
        if (auto* trail = dynamic_cast<Kit::MouseMoveEffect*>(game->GetMouseTrail())) {
            if (on)
                trail->Enable();
            else
                trail->Stop();
        }
    });
    // The playing screens by their class names ("Bakery").
    Kit::RegisterPlayingScreens(app->Screens());
    // The shops between days ("BakeryShopScreen"), which the progress maps show
    // before a location's later days.
    Kit::RegisterShopScreens(app->Screens());
    // The book shops between the pizza shop's days ("PizzaShopScreen").
    Kit::RegisterBookShopScreens(app->Screens());
    // The names a save keeps are those the game's data defines: the boutique's
    // collections, the component shop's foods, the trophy list's ids, the level
    // definitions' locations and town places, the recipes, the special decorations,
    // the movies, the lessons, and the bakery's products and cold cabinets' trays
    // (a fridge product's configuration and place).
    using Kit::SavedNames;
    const std::pair<SavedNames, std::string> namesFiles[] = {
        {SavedNames::Collections,
         Kit::NarrowString(std::wstring(Kit::FashionShop::kFolder) + L"Collections.xml")},
        {SavedNames::Components, Kit::NarrowString(Kit::PizzaShopScreen::kFoods)},
        {SavedNames::Trophies, Kit::TrophyManager::kTrophyListPath},
        {SavedNames::Locations, Kit::NarrowString(Kit::LevelManager::kDefinitionsPath)},
        {SavedNames::TownPlaces, Kit::NarrowString(Kit::LevelManager::kDefinitionsPath)},
        {SavedNames::Recipes, Kit::NarrowString(Kit::FoodManager::kDefaultRecipes)},
        {SavedNames::Decorations, Kit::NarrowString(Kit::CharacterManager::kDefaultDecorations)},
        {SavedNames::Movies, Kit::MovieLauncher::DefinitionsPath},
        {SavedNames::Lessons, Kit::TutorialManager::kConfigPath},
        {SavedNames::Products, "Data/Resources/Products/Bakery/Configs.xml"},
        {SavedNames::FridgeTrays, "Data/Resources/Equipment/Bakery/Equipment.xml"},
    };
    for (const auto& [list, file] : namesFiles)
        Kit::SetSavedNamesFile(list, file);
    // The run's trace, when KIT_GAME_TRACE asks for one.
    auto trace = std::make_shared<std::unique_ptr<GameTrace>>();
    app->Startup().Add(Kit::StartupStep::Options, [game, trace] {
        *trace = GameTrace::FromEnvironment(*game);
        if (*trace && game->widgetManager)
            game->widgetManager->AddWidget(trace->get());
    });
    app->Startup().AddAtShutdown(Kit::ShutdownStep::RemoveWidgets, [game, trace] {
        if (*trace && game->widgetManager)
            game->widgetManager->RemoveWidget(trace->get());
        trace->reset();
    });
    app->Startup().Add(Kit::StartupStep::Transitions, [] { Kit::PrepareEffectPaths(); });
    // The mouse trail: particles behind the moving mouse, from template 1.
    app->Startup().SetMouseTrailFactory(
        [](const Particles::ParticleSystem& trail) -> std::unique_ptr<Kit::TrailWidget> {
            return std::make_unique<Kit::MouseMoveEffect>(&trail);
        });
    // Screen transitions: their frames on the loading thread, a step of progress
    // each; their random picks from a channel of their own, whose generator
    // gives full 32-bit numbers (modulus 0). The generator's low bits repeat
    // quickly, so its high half is handed over as the low one.
    app->Startup().Add(Kit::StartupStep::Transitions,
                       [game] { Kit::PrecomputeTwistFrames(game->width, game->height); });
    app->Startup().Add(Kit::StartupStep::Transitions,
                       [game] { Kit::PrecomputePageFlipFrames(game->width, game->height); });
    app->Startup().Add(Kit::StartupStep::Transitions,
                       [game] { Kit::PrecomputePageSkewFrames(game->width, game->height); });
    using Kit::PseudoRandGenerator;
    Kit::SeedRandomChannel(Kit::RandomChannel::ScreenTransitions, PseudoRandGenerator::DefaultMultiplier,
                           PseudoRandGenerator::DefaultIncrement, 0, PseudoRandGenerator::DefaultSeed);
    Kit::TheTransitionHost().SetRandomSource([] {
        std::shared_ptr<Kit::PseudoRandGenerator> channel =
            Kit::FindRandomGenerator(Kit::RandomChannel::ScreenTransitions);
        const uint32_t value = channel ? channel->Next() : 0;
        return (value >> 16) | (value << 16);
    });

    // Scene objects (the trophies among them) find their pictures in the game's
    // resources while the application lives (its start-up steps go with it).
    auto sceneImages = std::make_shared<std::unique_ptr<InstalledSceneImages>>();
    app->Startup().Add(Kit::StartupStep::Tutorials, [game, sceneImages] {
        *sceneImages = std::make_unique<InstalledSceneImages>(game->Resources());
        Kit::TutorialManager& tutorials = Kit::TutorialManager::Instance();
        tutorials.LoadConfig(Kit::TutorialManager::kConfigPath);
        if (game->widgetManager)
            tutorials.AddToWidgetManager(*game->widgetManager);
    });
    app->Startup().Add(Kit::StartupStep::Food, [] {
        // Its commands, the bubble icons and the save file's bought lists; then the
        // recipes (the shops load their own foods with their screens).
        Kit::FoodManager::Instance().Init();
        Kit::FoodManager::Instance().LoadRecipes();
    });
    app->Startup().Add(Kit::StartupStep::Equipment, [game] {
        // The equipment manager answers the equipment's questions; the heroine's
        // manager is its tutorial gate and the application its cursor.
        Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
        Kit::CharacterManager& heroine = Kit::CharacterManager::Instance();
        Kit::EquipmentManagerHooks hooks = equipment.GetHooks();
        hooks.tutorialGate = [&heroine](const std::wstring& event) {
            return heroine.CheckTutorialEvent(event);
        };
        hooks.setCursor = [game](int number) { game->SetCursor(number); };
        // The decorating station's special cake decorations, and whether a
        // tutorial runs (the automatic server takes no clicks then).
        hooks.findDecoration = [&heroine](const std::wstring& name) {
            return heroine.FindSpecialDecoration(name);
        };
        hooks.pickDecoration = [&heroine](const std::wstring& shape) {
            return heroine.PickRandomDecoration(shape);
        };
        hooks.tutorialRunning = [] {
            const Kit::HeroineScreen* screen = Kit::GetHeroineScreen();
            return screen && screen->IsTutorialActive();
        };
        // The television tells the customers on the screen what it shows; a product
        // thrown away costs its price on the bakery's playing screen.
        hooks.tvStarted = [](int channel, int hearts) {
            if (Kit::CustomerManager* customers = Kit::CurrentCustomerManager())
                customers->NotifyTv(channel, hearts);
        };
        // The television fans find the shop's set.
        static ShopTelevision television;
        Kit::SetFanTelevisionFinder(
            []() -> Kit::FanTelevision* { return ShopTelevision::Set() ? &television : nullptr; });
        hooks.bakeryScreenActive = [] {
            return dynamic_cast<Kit::TPSGameScreen*>(Kit::CurrentPlayingScreen()) != nullptr;
        };
        // In the shops served by hand the bin takes the food on the cursor.
        hooks.holdsItem = [] {
            const Kit::FPSGameScreen* screen = Kit::FPSGameScreen::Current();
            return screen && screen->IsHoldingFood();
        };
        hooks.dropHeldItem = [] {
            if (Kit::FPSGameScreen* screen = Kit::FPSGameScreen::Current())
                screen->ReleaseHeldFood();
        };
        equipment.SetHooks(hooks);
        heroine.LoadSpecialDecorations(Kit::CharacterManager::kDefaultDecorations);
        Kit::SetEquipmentHost(&equipment);
        // The bakery's product trays and oven doors join the equipment factory; trays
        // make, change and combine cakes by the product manager's rules.
        Kit::InstallEquipmentParts();
        // The telephone's callers, orders and bubble come from the customers.
        static Kit::PhoneCallServices phoneCalls;
        Kit::SetPhoneServices(&phoneCalls);
        Kit::SetProductRules(&BakeryRules());
        // The walking heroine, her work on arrival, and her place on the screens.
        Kit::InstallHeroine();
    });
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Equipment, [] {
        Kit::SetEquipmentHost(nullptr);
        Kit::SetPhoneServices(nullptr);
        Kit::SetFanTelevisionFinder(nullptr);
        Kit::EquipmentManager::Instance().Reset();
        Kit::ForgetHeroine();
        Kit::CharacterManager::Instance().ClearCharacters();
        Kit::SetProductRules(nullptr);
    });
    // The customers' behaviour kinds, once the command registry exists.
    app->Startup().Add(Kit::StartupStep::CustomerKinds, [] { Kit::InstallUniqueDataMaker(); });
    // The customer managers, third-person, first-person, pizza and shop: the day
    // files' customer elements become schedule entries (before the levels read
    // them); the fashion shop's prices; the customer kinds, difficulties, bubbles,
    // box and lock sign (their manifest read again on each load, so that a reload
    // defines its pictures anew).
    app->Startup().Add(Kit::StartupStep::CustomerManagers, [game] {
        Kit::TPSCustomerManager::Instance();
        Kit::FPSCustomerManager::Instance();
        Kit::PizzaCustomerManager::Instance();
        Kit::InstallCustomerPrototypeReader();
        Kit::InstallCustomerObjectReaders();
        Kit::CustomerObjectReaders readers = Kit::CustomerLibrary::Instance().GetReaders();
        readers.manifest = [game](const std::wstring& path) {
            return game->Resources().ReparseResourcesFile(Kit::NarrowString(path));
        };
        readers.preloadImage = [game](const std::wstring& id) {
            game->Resources().GetImageShared(Kit::NarrowString(id));
        };
        readers.unloadCustomerImages = [game] { game->Resources().UnloadGroup("Customers"); };
        Kit::CustomerLibrary::Instance().SetReaders(readers);
        Kit::ShopCustomerManager::Instance().LoadPrices();
        Kit::TPSCustomerManager::Instance().Init();
    });
    // The playing screens' customers: their shop over the running screen and the
    // customer managers as the screens see them.
    auto playingServices = std::make_shared<std::unique_ptr<Kit::PlayingServices>>();
    app->Startup().Add(Kit::StartupStep::CustomerManagers, [game, playingServices] {
        *playingServices = std::make_unique<Kit::PlayingServices>();
        (*playingServices)->shop.showError = [game](const std::wstring& title, const std::wstring& text) {
            game->MsgBoxW(text, title, 0);
        };
    });
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Customers,
                                 [playingServices] { playingServices->reset(); });
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Customers, [] {
        Kit::MakeCustomerManagerCurrent(nullptr);
        Kit::StopAllCustomerManagers();
        Kit::TPSCustomerManager::Instance().Reset();
        Kit::CustomerLibrary::Instance().SetReaders({});
    });
    // The players are read at start-up, so that every later save (at each screen
    // switch and at the end) writes them back; before that nothing is saved.
    auto playersRead = std::make_shared<std::atomic<bool>>(false);
    app->Startup().Add(Kit::StartupStep::Progress, [game, playersRead] {
        Kit::TrophyManager::Instance().RegisterCommands();
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        players.SetServices(PlayerServices(*game));
        players.SetSaveFileSettings(SaveSettingsOf(game->Config()));
        players.Init();
        players.LoadPlayers();
        *playersRead = true;
        Kit::LevelManager::Instance().Init();
        // Save-slot lines name a location by its level's name.
        Kit::SetLocationNameSource(
            [](int location) { return Kit::LevelManager::Instance().GetLevelName(location); });
        // The bakery's level screens fill it with their product folders.
        Kit::ProductManager::Instance();
    });
    Kit::GameHooks& hooks = app->Startup().Hooks();
    hooks.saveLockFile = [game] {
        return Kit::SaveLockFileOf(SaveSettingsOf(game->Config()), Kit::GetAppDataFolder());
    };
    hooks.savePlayers = [playersRead] {
        if (*playersRead)
            Kit::PlayerManager::Instance().SavePlayers();
    };
    hooks.savePlayersAtExit = [playersRead] {
        if (*playersRead)
            Kit::PlayerManager::Instance().SavePlayersAtExit();
    };
    // The exit question says so when the game knows that the player's progress
    // would stay unsaved, as the box at the exit would.
    hooks.exitQuestion = [game, playersRead](bool dayRuns) {
        if (!*playersRead)
            return std::wstring();
        const std::optional<Kit::UnsavedNotice> unsaved =
            Kit::PlayerManager::Instance().WhatTheExitWouldLeaveUnsaved();
        return unsaved ? ExitQuestionText(TextsOf(*game), *unsaved, dayRuns) : std::wstring();
    };
    hooks.isMovieUnlocked = [](const std::wstring& group, const std::wstring& movie) {
        return Kit::PlayerManager::Instance().IsMovieUnlocked(group, movie);
    };
    hooks.resetSeenTutorials = [] { Kit::TutorialManager::Instance().ResetSeen(); };
    hooks.progressText = [] {
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        auto hold = players.LockData();
        const std::shared_ptr<Kit::Player>& player = players.GetCurrentPlayer();
        return player ? Kit::ProgressLine(*player) : std::string("no player");
    };
    hooks.forgetLocation = [] {
        Kit::EquipmentManager& equipment = Kit::EquipmentManager::Instance();
        equipment.ClearEquipment();
        equipment.ClearTemplates();
        Kit::FoodManager::Instance().ForgetShopFoods();
        Kit::ForgetCustomerBubbleTemplates();
    };
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Food, [] { Kit::FoodManager::Instance().Reset(); });
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Products,
                                 [] { Kit::ProductManager::Instance().Reset(); });
    // The trophies go, and the pictures their award and unlock cards were given.
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Trophies, [] {
        Kit::TrophyManager::Instance().ClearTrophies();
        Kit::GameDialogs().ForgetImages();
    });
    app->Startup().AddAtShutdown(Kit::ShutdownStep::Teardown,
                                 [] { Kit::TutorialManager::Instance().RemoveFromWidgetManager(); });
    app->Startup().Add(Kit::StartupStep::Trophies,
                       [] { Kit::TrophyManager::Instance().LoadTrophyDefinitions(); });
    return app;
}

} // namespace Game
