/*
 * Reads the list of locations, has them load their days, and answers for the selected location and
 * day. Init keeps the command registry, registers three console commands and loads the
 * definitions; loading the definitions drops the selection, so one must be made again afterwards.
 * The selection lives in two places: the manager holds the current location, and that location
 * holds its current day. Two sets of data are derived once the days are read: the pieces that
 * belong to a single day, which StartingEquipment takes out of a player's record, and the movie
 * names passed to SetDayMovies.
 */
#include "Game/Levels/LevelManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChildren.h"
#include "libCore/CommandListener.h"
#include "libCore/Console.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// The ids of an equipment file's templates (its root's elements), in lower case;
// none when it cannot be read.
std::set<std::wstring> TemplateIds(const std::wstring& path) {
    std::set<std::wstring> ids;
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return ids;
    const TiXmlElement* root = document.FirstChildElement("Equipment");
    // A file without an "Equipment" root gives an empty set, just like one that cannot be read.
    for (const TiXmlElement* piece = root ? root->FirstChildElement() : nullptr; piece;
         piece = piece->NextSiblingElement())
        ids.insert(LowerCaseCopyW(WidenCString(piece->Value())));
    return ids;
}

const std::map<int, std::wstring>& NoAutoBuy() {
    static const std::map<int, std::wstring> none;
    return none;
}

EquipmentMap WithoutPieces(const EquipmentMap& recorded, const std::set<std::wstring>& pieces) {
    EquipmentMap kept;
    for (const auto& [spot, id] : recorded)
        if (!pieces.count(LowerCaseCopyW(id)))
            kept.emplace(spot, id);
    return kept;
}

DayEquipment WithoutPieces(const DayEquipment& recorded, const std::set<std::wstring>& pieces) {
    return {WithoutPieces(recorded.screen, pieces), WithoutPieces(recorded.possible, pieces),
            WithoutPieces(recorded.broken, pieces)};
}

DayEquipment RecordOf(const PlayerManager& players, int dayId) {
    return {players.GetScreenEquipment(dayId), players.GetPossibleEquipment(dayId),
            players.GetBrokenEquipment(dayId)};
}

} // namespace

LevelManager::LevelManager(PlayerManager& players) : players(players) {}

LevelManager::~LevelManager() {
    // The registry is null until Init has run; a manager that was not initialised has no handler
    // to take back.
    if (registry)
        registry->UnregisterHandler(this);
}

LevelManager& LevelManager::Instance() {
    // The instance belongs to the current game session and is built on first use with that
    // session's players.
    return GameSession::Current().Get<LevelManager>(
        [] { return new LevelManager(PlayerManager::Instance()); });
}

bool LevelManager::Init() {
    return Init(CommandListener::Instance());
}

bool LevelManager::Init(CommandListener& commands) {
    // Stored before the commands are registered, because HandleCommand writes its answers through
    // it.
    registry = &commands;
    commands.RegisterCommand(L"load_levels", this, L"");
    commands.RegisterCommand(L"select_level", this,
                             L"select_level(location[,day]): selects a location and day");
    commands.RegisterCommand(L"level_info", this, L"shows the current location and day");
    return LoadLevelDefinitions();
}

bool LevelManager::LoadLevelDefinitions() {
    // The old state is dropped before the file is read, so a failed load leaves no locations and
    // no selection rather than the earlier ones.
    current.reset();
    levels.clear();
    daysOwn.clear();
    TiXmlDocument document;
    if (!LoadXmlDocument(definitionsPath, document))
        return false;
    const TiXmlElement* list = document.FirstChildElement("Levels");
    if (!list)
        return false;
    for (const TiXmlElement* entry = list->FirstChildElement("Level"); entry;
         entry = entry->NextSiblingElement("Level")) {
        // Declared inside the loop so that an entry without a shop does not inherit the one before
        // it.
        std::wstring levelName, folder, shop;
        int levelId = 0;
        // Name, id and folder are required and an entry lacking one is skipped; the shop may be
        // absent.
        if (!GetXmlStringAttr(entry, "name", levelName) || !GetXmlIntAttr(entry, "id", levelId) ||
            !GetXmlStringAttr(entry, "folder", folder))
            continue;
        GetXmlStringAttr(entry, "shop", shop);
        auto level = std::make_shared<Level>(levelId, levelName);
        level->SetShop(shop);
        level->SetFolder(folder);
        // Of two entries with one id the later replaces the earlier.
        levels[levelId] = level;
    }
    return LoadAllSublevels();
}

bool LevelManager::LoadAllSublevels() {
    bool loaded = true;
    for (const auto& [levelId, level] : levels)
        if (!level->LoadSublevels()) {
            loaded = false;
            break;
        }
    // Both tables are rebuilt even after a failure above, so that they match the days now held and
    // not those of an earlier load.
    ReadDaysOwnEquipment();
    TellDayMovies();
    return loaded;
}

// The movies the days name, which a save may note as seen (the names as the movie
// screen notes them: "<group>/<movie>", lower-cased).
void LevelManager::TellDayMovies() const {
    // A set, because several days may name the same movie.
    std::set<std::wstring> movies;
    for (const auto& [levelId, level] : levels)
        for (const auto& [dayId, day] : level->GetSublevels())
            for (const MovieRecord* movie :
                 {&day->GetMovieIntro(), &day->GetMovieOutro(), &day->GetMovieShop()})
                if (!movie->group.empty())
                    movies.insert(LowerCaseCopyW(movie->group) + L"/" + LowerCaseCopyW(movie->movie));
    SetDayMovies(std::move(movies));
}

void LevelManager::ReadDaysOwnEquipment() {
    daysOwn.clear();
    for (const auto& [levelId, level] : levels) {
        std::set<std::wstring> shops;
        // The location's own file is read at most once, and only when some day has an equipment
        // folder.
        bool shopsRead = false;
        for (const auto& [dayId, day] : level->GetSublevels()) {
            const std::wstring folder = DayEquipmentFolderOf(level->GetName(), day.get());
            if (folder.empty())
                continue;
            if (!shopsRead) {
                shops = TemplateIds(EquipmentFolderOf(level->GetName()) + L"Equipment.xml");
                shopsRead = true;
            }
            // If the day's file lists "oven" and "cake_stand" and the location's file lists
            // "oven", only "cake_stand" is kept as the day's own. A day left with nothing gets no
            // entry, and GetDaysOwnEquipment then answers with its empty set.
            std::set<std::wstring> own = TemplateIds(folder + L"Equipment.xml");
            // A piece the location's own file holds too is the shop's, not the day's.
            for (const std::wstring& id : shops)
                own.erase(id);
            if (!own.empty())
                daysOwn[{levelId, dayId}] = std::move(own);
        }
    }
}

// --- Selection ---------------------------------------------------------------------

bool LevelManager::SelectLevel(int levelId) {
    LevelRef level = GetLevel(levelId);
    if (!level)
        return false;
    // The location becomes current even when it has no playable day and the answer is false.
    current = level;
    return current->SelectFirstSublevel() == Level::Selected;
}

bool LevelManager::SelectLevelByName(const std::wstring& levelName) {
    const std::wstring wanted = LowerCaseCopyW(levelName);
    for (const auto& [levelId, level] : levels) {
        if (LowerCaseCopyW(level->GetName()) != wanted)
            continue;
        current = level;
        // When a location of that name has no playable day, the search goes on to another with the
        // same name. If none has one, the last match stays current although the answer is false.
        if (level->SelectFirstSublevel() == Level::Selected)
            return true;
    }
    return false;
}

bool LevelManager::SelectSublevelInCurrentLevel(int dayId) {
    return current && current->SelectSublevel(dayId);
}

bool LevelManager::SelectLevelAndSublevel(int levelId, int dayId) {
    // SelectLevel first makes the lowest day current and clears the unplayable selection. If the
    // wanted day is then refused, the answer is false with that first day still current, and an
    // unplayable id is noted in the location for StorePositionInPlayer.
    return SelectLevel(levelId) && current->SelectSublevel(dayId);
}

bool LevelManager::SelectPlayersPosition() {
    return SelectLevelAndSublevel(players.GetCurrentLocationId(), players.GetCurrentSublevelId());
}

bool LevelManager::StorePositionInPlayer() {
    const int levelId = GetCurrentLevelId();
    // A day asked for that cannot be played is where the player stands: what loads
    // next tells it, rather than playing the day before in its place.
    const int unplayable = current ? current->GetUnplayableSelection() : 0;
    // If day 1 is current and day 4 was asked for but is unplayable, 4 is stored.
    const int dayId = unplayable > 0 ? unplayable : GetCurrentSublevelId();
    // Nothing is written unless both ids are valid, so the player's stored position is not half
    // changed. Without a selection the ids are -1 and the check fails.
    if (levelId < 0 || dayId < 1)
        return false;
    players.SetCurrentLocationId(levelId);
    players.SetCurrentSublevelId(dayId);
    return true;
}

// --- The current location and day --------------------------------------------------

int LevelManager::GetCurrentLevelId() const {
    return current ? current->GetId() : -1;
}

const std::wstring& LevelManager::GetCurrentLevelName() const {
    return current ? current->GetName() : NoText();
}

const std::wstring& LevelManager::GetCurrentLevelShop() const {
    return current ? current->GetShop() : NoText();
}

int LevelManager::GetCurrentLevelSublevelCount() const {
    return current ? current->GetSublevelCount() : 0;
}

const std::wstring& LevelManager::GetCurrentInteriorFolder() const {
    return current ? current->GetCurrentInteriorFolder() : NoText();
}

const MovieRecord& LevelManager::GetCurrentMovieIntro() const {
    return current ? current->GetCurrentMovieIntro() : NoMovie();
}

const MovieRecord& LevelManager::GetCurrentMovieOutro() const {
    return current ? current->GetCurrentMovieOutro() : NoMovie();
}

const MovieRecord& LevelManager::GetCurrentMovieShop() const {
    return current ? current->GetCurrentMovieShop() : NoMovie();
}

const SublevelRef& LevelManager::GetCurrentSublevel() const {
    // Gives a reference to the shared null day rather than a temporary, so that callers may bind
    // the result to a reference.
    return current && current->HasCurrentSublevel() ? current->GetCurrentSublevel() : NullSublevel();
}

int LevelManager::GetCurrentSublevelId() const {
    const SublevelRef& day = GetCurrentSublevel();
    return day ? day->GetId() : -1;
}

bool LevelManager::HasDailySpecial() const {
    const SublevelRef& day = GetCurrentSublevel();
    return day && day->HasDailySpecial();
}

float LevelManager::GetDailyGoal() const {
    const SublevelRef& day = GetCurrentSublevel();
    return day ? day->GetDailyGoal() : 0.0f;
}

float LevelManager::GetDailySuperGoal() const {
    const SublevelRef& day = GetCurrentSublevel();
    return day ? day->GetDailySuperGoal() : 0.0f;
}

float LevelManager::GetDailyOrderPrice() const {
    const SublevelRef& day = GetCurrentSublevel();
    return day ? day->GetDailyOrderPrice() : 0.0f;
}

// --- Lookups -----------------------------------------------------------------------

LevelRef LevelManager::GetLevel(int levelId) const {
    auto found = levels.find(levelId);
    // Found by id, with null for an unknown one; the lookups below turn that null into -1, 0 or an
    // empty text.
    return found == levels.end() ? nullptr : found->second;
}

LevelRef LevelManager::FindByName(const std::wstring& levelName) const {
    // Letter case is ignored here, unlike in Level::SelectSublevelByName; of equal names the
    // lowest id wins.
    const std::wstring wanted = LowerCaseCopyW(levelName);
    for (const auto& [levelId, level] : levels)
        if (LowerCaseCopyW(level->GetName()) == wanted)
            return level;
    return nullptr;
}

const std::wstring& LevelManager::GetLevelName(int levelId) const {
    auto found = levels.find(levelId);
    return found == levels.end() ? NoText() : found->second->GetName();
}

int LevelManager::GetLevelIdByName(const std::wstring& levelName) const {
    LevelRef level = FindByName(levelName);
    return level ? level->GetId() : -1;
}

const std::wstring& LevelManager::GetLevelShopByName(const std::wstring& levelName) const {
    LevelRef level = FindByName(levelName);
    // The text returned belongs to the location, which the map keeps alive after this local
    // reference ends; it must not be held across a reload of the definitions.
    return level ? level->GetShop() : NoText();
}

int LevelManager::GetSublevelCountByLevelName(const std::wstring& levelName) const {
    LevelRef level = FindByName(levelName);
    return level ? level->GetSublevelCount() : 0;
}

int LevelManager::GetSublevelCount(int levelId) const {
    LevelRef level = GetLevel(levelId);
    return level ? level->GetSublevelCount() : 0;
}

int LevelManager::FindSublevelWithBrokenEquipment(int levelId) const {
    LevelRef level = GetLevel(levelId);
    return level ? level->FindSublevelWithBrokenEquipment() : 0;
}

const std::map<int, std::wstring>& LevelManager::GetAutoBuyEquipment(int levelId, int dayId) const {
    // A negative location id means the current one, and a negative day id below means that
    // location's current day. The plain pointer outlives the temporary reference from GetLevel
    // because the map still owns the location.
    const Level* level = levelId < 0 ? current.get() : GetLevel(levelId).get();
    if (!level)
        return NoAutoBuy();
    const SublevelRef& day = dayId < 0 ? level->GetCurrentSublevel() : level->GetSublevel(dayId);
    return day ? day->GetAutoBuyEquipment() : NoAutoBuy();
}

const std::set<std::wstring>& LevelManager::GetDaysOwnEquipment(int levelId, int dayId) const {
    // A static empty set, so that a reference can be returned for a day without pieces of its own.
    static const std::set<std::wstring> none;
    auto found = daysOwn.find({levelId, dayId});
    return found == daysOwn.end() ? none : found->second;
}

DayEquipment LevelManager::StartingEquipment(const PlayerManager& players, int levelId, int dayId) const {
    // The parameter hides the member of the same name, so the record read is that of the players
    // passed in.
    const DayEquipment recorded = RecordOf(players, dayId);
    // The screen pieces alone decide whether the day counts as recorded. Its own pieces are left
    // out of the result in either case below.
    if (!recorded.screen.empty())
        return WithoutPieces(recorded, GetDaysOwnEquipment(levelId, dayId));
    // The first day has no day before it to take equipment from, so its record is returned as it
    // is.
    if (dayId <= 1)
        return recorded;
    // For day 5 without a record this takes day 4's equipment and removes the pieces that belonged
    // to day 4 alone, so they do not carry over into the next day.
    return WithoutPieces(RecordOf(players, dayId - 1), GetDaysOwnEquipment(levelId, dayId - 1));
}

std::map<std::wstring, int> LevelManager::GetLevelIdsByName() const {
    std::map<std::wstring, int> ids;
    // The names keep their letter case here; of two locations with exactly the same name the
    // higher id remains, since it is written last.
    for (const auto& [levelId, level] : levels)
        ids[level->GetName()] = levelId;
    return ids;
}

int LevelManager::GetEndingLevelId() const {
    // Runs from the highest id down and passes over locations without days. Unplayable days count
    // too, so a location whose day files were all refused can still be the ending one.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->second->GetSublevelCount() > 0)
            return it->first;
    return -1;
}

std::wstring LevelManager::DescribeSelection() const {
    if (!current)
        return L"No location selected";
    std::wstring text = L"Location " + std::to_wstring(current->GetId()) + L" " + current->GetName();
    const SublevelRef& day = GetCurrentSublevel();
    // Yields for example "Location 2 Bakery, no day selected of 5"; the total includes the days
    // that cannot be played.
    if (!day)
        return text + L", no day selected of " + std::to_wstring(current->GetSublevelCount());
    return text + L", day " + std::to_wstring(day->GetId()) + L" of " +
           std::to_wstring(current->GetSublevelCount()) + L": " + day->GetName();
}

void LevelManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    ParsedCommand command(name, argumentText);
    if (command.NameIs(L"load_levels")) {
        LoadLevelDefinitions();
    } else if (command.NameIs(L"select_level")) {
        // With one argument the location's first playable day is selected. The selection is echoed
        // whether or not it succeeded, so after a refusal the console shows what is really
        // current.
        if (command.HasAtLeastArgs(2))
            SelectLevelAndSublevel(command.ArgInt(0), command.ArgInt(1));
        else
            SelectLevel(command.ArgInt(0));
        EchoToConsole(*registry, DescribeSelection());
    } else if (command.NameIs(L"level_info")) {
        EchoToConsole(*registry, DescribeSelection());
    }
}

} // namespace Kit
