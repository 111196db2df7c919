/*
 * Boils a player's state down to one line of text, so that two runs can be compared by comparing
 * strings. ProgressLine spells out the main figures for a human reader, then adds a hash of the
 * XML that the save code produces. A difference in saved data that the readable part passes over,
 * such as an earlier day's recipes, therefore still shows in the hash.
 */
#include "Game/Progress/ProgressLine.h"

#include "Framework/Util/Fnv.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Progress/Player.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>

namespace Kit {
namespace {

std::string Money(float money) {
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(money));
    return text;
}

// Takes the vector and the deque lists alike. An empty list is spelled out, as in ", recipes
// none".
template <typename Names> std::string NameList(const char* what, const Names& names) {
    std::string text = std::string(", ") + what;
    if (names.empty())
        return text + " none";
    for (const std::wstring& name : names)
        text += " " + AsciiForLog(name);
    return text;
}

// 64-bit FNV-1a of the record as the save file writes it.
std::string Digest(const Player& player) {
    TiXmlElement element("Player");
    player.GetProgress().SaveToXml(&element);
    for (const auto& [slot, progress] : player.GetSlots()) {
        TiXmlElement saved("Slot");
        // Written under the map's key, not the copy's own id, so the hash reflects the slot that
        // holds it.
        progress.SaveToXmlAs(&saved, slot);
        element.InsertEndChild(saved);
    }
    TiXmlPrinter printer;
    element.Accept(&printer);
    const uint64_t hash = Fnv1a(printer.CStr());
    // Sixteen hex digits and the terminator; zero padding keeps the width fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

std::string ProgressLine(const Player& player) {
    const PlayerProgress& progress = player.GetProgress();
    char points[32];
    std::snprintf(points, sizeof points, "%.2f", static_cast<double>(progress.points));
    std::string text = "player " + AsciiForLog(player.GetName()) + ", points " + points + ", town " +
                       Money(progress.townMoney);
    for (const auto& [place, level] : progress.townUpgrades)
        text += " " + AsciiForLog(place) + "=" + std::to_string(level);
    text += ", trophies";
    for (int id : progress.openedTrophies)
        text += " " + std::to_string(id);
    for (int id : progress.newTrophies)
        text += " " + std::to_string(id) + "(new)";
    for (const auto& [id, location] : progress.locations) {
        text += "; location " + std::to_string(id) + ": " + Money(location.money) + ", days won";
        for (const auto& [day, record] : location.sublevels)
            if (Player::IsSublevelEarnedAlt(progress, id, day))
                text += " " + std::to_string(day);
        if (location.sublevels.empty())
            continue;
        // The check above guards this line, since an empty map has no last element to dereference.
        // The last day is the one with the highest id.
        const auto& [lastDay, last] = *location.sublevels.rbegin();
        text += ", day " + std::to_string(lastDay) + " holds";
        text += NameList("collections", last.collections);
        text += NameList("recipes", last.boughtRecipes);
        text += NameList("components", last.boughtComponents);
        text += ", equipment";
        for (const auto& [piece, name] : last.screenEquipment)
            text += " " + std::to_string(piece) + ":" + AsciiForLog(name);
    }
    text += "; saved slots " + std::to_string(player.GetSavedSlotCount());
    return text + "; record " + Digest(player);
}

} // namespace Kit
