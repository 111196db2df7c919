/*
 * Keeps the map of trophies, awards them to the current player, unlocks town objects and reads and
 * writes the trophy part of a save. Posted commands arrive in HandleCommand, which changes the
 * player's data first and then fills a dialog and posts the command that shows it. A missing
 * dialog therefore does not undo an award or an unlock. The trophy map is touched only under
 * trophiesLock, and lookups hand out shared pointers or copies, so callers work on without the
 * lock. The save functions are static and use only the lists passed to them.
 */
#include "Game/Progress/TrophyManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/MessageDialogs.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace Kit {

// Replaces the first "%s" only: "show_dlg(%s)" with "ShowTrophy7" gives "show_dlg(ShowTrophy7)". A
// format without "%s" comes back unchanged.
std::wstring FillNameFormat(const std::wstring& format, const std::wstring& text) {
    std::wstring filled = format;
    size_t at = filled.find(L"%s");
    if (at != std::wstring::npos)
        filled.replace(at, 2, text);
    return filled;
}

TrophyManager::TrophyManager(PlayerManager& players) : players(&players) {}

TrophyManager::TrophyManager() = default;

// The registry is called here, so it must outlive the manager.
TrophyManager::~TrophyManager() {
    if (registry)
        registry->UnregisterHandler(this);
}

TrophyManager& TrophyManager::Instance() {
    return GameSession::Current().Get<TrophyManager>([] { return new TrophyManager(); });
}

// Looked up at each call when no manager was given, so nothing is kept from an earlier session.
PlayerManager& TrophyManager::Players() {
    return players ? *players : PlayerManager::Instance();
}

bool TrophyManager::RegisterCommands() {
    return RegisterCommands(CommandListener::Instance());
}

bool TrophyManager::RegisterCommands(CommandListener& commands) {
    registry = &commands;
    for (const wchar_t* name : {L"add_trophy", L"unlock_map_object", L"unlock_map_object_redirect"})
        commands.RegisterCommand(name, this, L"");
    return true;
}

// Goes to the registry the commands were registered with, so a manager on a registry of its own
// does not post into the program's.
void TrophyManager::Post(const std::wstring& command) {
    (registry ? *registry : CommandListener::Instance()).PostCommand(command, 0);
}

// --- The trophy list -----------------------------------------------------------------

bool TrophyManager::LoadTrophyDefinitions() {
    return LoadTrophyDefinitions(kTrophyListPath);
}

bool TrophyManager::LoadTrophyDefinitions(const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return false;
    const TiXmlElement* list = document.FirstChildElement("Trophies");
    if (!list)
        return false;
    // Read into a new map that replaces the old one, also when a trophy is refused
    // (the ones before it stay): the main thread may be awarding meanwhile.
    std::map<int, TrophyRef> read;
    bool complete = true;
    // Only the first node is looked up by name. After it every sibling element is read as a
    // trophy, whatever its tag.
    for (const TiXmlNode* node = list->FirstChildElement("Trophy"); node; node = node->NextSibling()) {
        if (!IsXmlElement(node))
            continue; // comments and stray text between the trophies
        auto trophy = std::make_shared<Trophy>();
        if (!trophy->LoadFromXml(node)) {
            complete = false;
            break;
        }
        // A repeated id keeps the trophy read first, as emplace does not overwrite; AddTrophy
        // follows the same rule.
        read.emplace(trophy->GetId(), trophy);
    }
    // Locked only for the swap, not while the file is read. The guard is declared after the map it
    // swaps with, so it is released first and the old trophies are freed outside the lock.
    std::lock_guard<std::mutex> guard(trophiesLock);
    trophies.swap(read);
    return complete;
}

void TrophyManager::ClearTrophies() {
    std::lock_guard<std::mutex> guard(trophiesLock);
    trophies.clear();
}

void TrophyManager::AddTrophy(const TrophyRef& trophy) {
    if (!trophy)
        return;
    std::lock_guard<std::mutex> guard(trophiesLock);
    trophies.emplace(trophy->GetId(), trophy);
}

// Returns a copy of the map, so the caller can walk it while another thread swaps the list. The
// trophies themselves are shared, not copied.
std::map<int, TrophyRef> TrophyManager::GetTrophies() const {
    std::lock_guard<std::mutex> guard(trophiesLock);
    return trophies;
}

TrophyRef TrophyManager::GetTrophy(int id) const {
    std::lock_guard<std::mutex> guard(trophiesLock);
    auto found = trophies.find(id);
    return found == trophies.end() ? nullptr : found->second;
}

int TrophyManager::FindTrophyIdByAwardedFor(const std::wstring& key) const {
    const std::wstring wanted = LowerCaseCopyW(key);
    std::lock_guard<std::mutex> guard(trophiesLock);
    for (const auto& [id, trophy] : trophies)
        if (LowerCaseCopyW(trophy->GetAwardedFor()) == wanted)
            return id;
    return -1;
}

std::wstring TrophyManager::GetTrophyText(int id) const {
    return Texts().GetText(L"ID_TEXT__TROPHY_" + std::to_wstring(id));
}

SharedImageRef TrophyManager::GetTrophyImage(int id) const {
    // GetTrophy releases the lock on return, so the picture is fetched without holding it; the
    // shared pointer keeps the trophy alive if the list is replaced meanwhile.
    TrophyRef trophy = GetTrophy(id);
    if (!trophy || trophy->GetIconImageId().empty())
        return nullptr;
    return SceneImages().GetImage(NarrowString(trophy->GetIconImageId()));
}

// --- Awards ----------------------------------------------------------------------------

bool TrophyManager::BuildAwardDialog(const std::wstring& dialog, int id, int variant) {
    const std::wstring number = std::to_wstring(id);
    // Ordered from the most specific to the most general. For id 7 and variant 1 the tries are
    // TemplateShow1Trophy7, TemplateShow1Trophy, TemplateShowTrophy7 and TemplateShowTrophy; with
    // variant 0 only the last two.
    std::vector<std::wstring> templates;
    if (variant > 0) {
        const std::wstring kind = L"TemplateShow" + std::to_wstring(variant) + L"Trophy";
        templates = {kind + number, kind};
    }
    templates.push_back(L"TemplateShowTrophy" + number);
    templates.push_back(L"TemplateShowTrophy");
    for (const std::wstring& templateName : templates)
        if (GameDialogs().CreateFromFile(templatesPath, templateName, dialog))
            return true;
    return false;
}

bool TrophyManager::AwardTrophy(int id, int variant) {
    // The player manager decides whether the award counts. The trophy list is not asked, so an id
    // without a definition can be awarded too and then gets the default dialog commands.
    if (id == 0 || !Players().AwardTrophy(id))
        return false;
    Sounds().PlaySoundNoPause("SOUND_TROPHY_EARNED", true);

    MessageDialogs& dialogs = GameDialogs();
    const std::wstring dialog = L"ShowTrophy" + std::to_wstring(id);
    // The award already stands here, so the result is true even without a dialog. The pending
    // notice is then kept, because it is removed only after the show command is posted.
    if (!BuildAwardDialog(dialog, id, variant) || !dialogs.Exists(dialog) || dialogs.IsShown(dialog))
        return true;

    const std::wstring text = GetTrophyText(id);
    if (!text.empty())
        dialogs.SetLabelText(dialog, L"trophy_text", text);
    if (SharedImageRef icon = GetTrophyImage(id))
        dialogs.SetImage(dialog, L"trophy_image", icon);

    // Used when the trophy is not in the list or its format is empty; each of the two is replaced
    // on its own.
    std::wstring showFormat = L"show_dlg(%s)";
    std::wstring hideFormat = L"hide_dlg(%s)";
    if (TrophyRef trophy = GetTrophy(id)) {
        if (!trophy->GetShowFormat().empty())
            showFormat = trophy->GetShowFormat();
        if (!trophy->GetHideFormat().empty())
            hideFormat = trophy->GetHideFormat();
    }
    // The close command is set before the show command is posted, so the dialog cannot appear with
    // a button that does nothing.
    dialogs.SetPressCommand(dialog, L"trophy_close", FillNameFormat(hideFormat, dialog));
    Post(FillNameFormat(showFormat, dialog));
    Players().RemoveTrophyNotify(id);
    return true;
}

bool TrophyManager::UnlockMapObject(const std::wstring& name, bool redirect) {
    // A local copy: the change below reaches the player only through SetTownUpgrades.
    std::map<std::wstring, int> town = Players().GetTownUpgrades();
    auto found = town.find(name);
    // Level 0 means locked. A name the player's map does not hold is refused in both forms, while
    // the redirect form skips the level test.
    if (found == town.end() || (!redirect && found->second != 0))
        return false;

    const std::wstring dialog = L"AttractionUnlock";
    MessageDialogs& dialogs = GameDialogs();
    const bool built = dialogs.CreateFromFile(
        templatesPath, redirect ? L"TemplateAttractionUnlockRedirect" : L"TemplateAttractionUnlock", dialog);
    found->second = 1;
    // Stored whether or not the dialog could be built, so a missing template does not block the
    // unlock.
    Players().SetTownUpgrades(town);

    if (built && dialogs.Exists(dialog)) {
        // The name is upper-cased for the text id: "mill" asks for
        // "ID_TEXT__MILL_UNLOCK_DESCRIPTION".
        const std::wstring text =
            Texts().GetText(L"ID_TEXT__" + UpperCaseCopyW(name) + L"_UNLOCK_DESCRIPTION");
        if (!text.empty())
            dialogs.SetLabelText(dialog, L"attract_text", text);
        dialogs.SetPressCommand(dialog, L"attract_close", L"hide_dlg(AttractionUnlock)");
        dialogs.SetPressCommand(dialog, L"attract_redirect",
                                L"hide_dlg(AttractionUnlock);load_screen(TownScreen)");
        Post(L"show_dlg(AttractionUnlock)");
        // The sound belongs to the visible dialog, so it is left out when no screen is active.
        if (dialogs.HasActiveScreen())
            Sounds().PlaySound(L"SOUND_ATTRACTION_UNLOCK", false);
    }
    return true;
}

void TrophyManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    ParsedCommand command(name, argumentText);
    // The variant is optional: "add_trophy(7)" awards with variant 0, which tries only the general
    // templates.
    if (command.NameIs(L"add_trophy"))
        AwardTrophy(command.ArgInt(0), command.HasAtLeastArgs(2) ? command.ArgInt(1) : 0);
    else if (command.NameIs(L"unlock_map_object"))
        UnlockMapObject(command.ArgOrEmpty(0), false);
    else if (command.NameIs(L"unlock_map_object_redirect"))
        UnlockMapObject(command.ArgOrEmpty(0), true);
}

// --- Save elements ----------------------------------------------------------------------

namespace {

// A trophy id as a save holds it: a whole number from 1 up to what an int holds.
std::optional<int> SavedTrophyId(const std::string& text) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The end test refuses text after the number, such as "12x". Empty text is tested by itself,
    // and the range test keeps the cast to int from losing digits.
    if (text.empty() || errno == ERANGE || *end != '\0' || value < 1 || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Takes an id read from a save into the list; a line in the log for one that is
// no trophy id or is there already.
template <class Ids> void TakeSavedTrophyId(const std::string& text, const char* what, Ids& ids) {
    // The id goes in at end(), a form that vector and set both take: a vector keeps the order of
    // the save, a set uses the place only as a hint.
    const std::optional<int> id = SavedTrophyId(text);
    if (!id)
        LogSaveLeftOut(what, text, "is no trophy id");
    else if (!IsKnownSavedName(SavedNames::Trophies, std::to_wstring(*id)))
        LogSaveLeftOut(what, text, "is no trophy of the game");
    else if (std::find(ids.begin(), ids.end(), *id) != ids.end())
        LogSaveLeftOut(what, text, "is there twice");
    else
        ids.insert(ids.end(), *id);
}

// The number a notice's name starts with (the whole name when none).
std::string LeadingNumber(const std::string& name) {
    const size_t start = name.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return name;
    // When the number runs to the end of the name, the search gives npos and the length becomes
    // very large, which substr cuts to what is there. "12/" gives "12"; "abc" gives the whole
    // name, so the log can show what was refused.
    const std::string number = name.substr(start, name.find_first_not_of("+-0123456789", start) - start);
    return number.empty() ? name : number;
}

// The ids of a list attribute: the runs of digits and '-' in it, as the form has
// always been read.
std::vector<int> ReadSavedTrophyIds(const char* list, const char* what) {
    std::vector<int> ids;
    std::string run;
    // The loop also handles the closing zero before it ends, or the last id would be lost: in
    // "3,7" the comma completes 3 and the zero completes 7. A '-' stays in its run, so "3-5" is
    // refused as one text and does not become 3 and 5. A missing attribute counts as empty text.
    for (const char* c = list ? list : "";; ++c) {
        if ((*c >= '0' && *c <= '9') || *c == '-') {
            run += *c;
            continue;
        }
        if (!run.empty())
            TakeSavedTrophyId(run, what, ids);
        run.clear();
        if (!*c)
            break;
    }
    return ids;
}

} // namespace

void TrophyManager::SaveTrophies(TiXmlElement& settings, const std::vector<int>& opened,
                                 const std::vector<int>& fresh) {
    TiXmlElement element("Trophies");
    if (!opened.empty())
        element.SetAttribute("opened", NarrowString(IntListToString(opened)));
    if (!fresh.empty())
        element.SetAttribute("new", NarrowString(IntListToString(fresh)));
    // TinyXML inserts a copy, so the attributes have to be set before this call.
    settings.InsertEndChild(element);
}

bool TrophyManager::LoadTrophies(const TiXmlElement& settings, std::vector<int>& opened,
                                 std::vector<int>& fresh) {
    const TiXmlElement* element = settings.FirstChildElement("Trophies");
    if (!element)
        return false;
    opened = ReadSavedTrophyIds(element->Attribute("opened"), "the opened trophy");
    fresh = ReadSavedTrophyIds(element->Attribute("new"), "the new trophy");
    return true;
}

// The tags are the ids in decimal, which are no XML names: the reader meets them as
// unknown nodes whose text starts with the number, and so takes every child node.
void TrophyManager::SaveTrophyNotifies(TiXmlElement& settings, const std::set<int>& pending) {
    if (pending.empty())
        return;
    // The ids must go into the copy that TinyXML inserted and returns; children added to the
    // temporary would not reach the settings.
    TiXmlElement* list = settings.InsertEndChild(TiXmlElement("TrophyNotifies"))->ToElement();
    for (int id : pending)
        list->InsertEndChild(TiXmlElement(std::to_string(id)));
}

void TrophyManager::LoadTrophyNotifies(const TiXmlElement& settings, std::set<int>& pending) {
    // Cleared before the search, so settings without the element leave no notices from an earlier
    // load.
    pending.clear();
    const TiXmlElement* list = settings.FirstChildElement("TrophyNotifies");
    if (!list)
        return;
    for (const TiXmlNode* node = list->FirstChild(); node; node = node->NextSibling())
        TakeSavedTrophyId(LeadingNumber(node->ValueStr()), "the trophy notice", pending);
}

} // namespace Kit
