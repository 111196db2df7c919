// The lines that describe a game state: the save slots' and the day icons'.
#include "Game/Progress/Player.h"

#include "libCore/CounterFormat.h"
#include "libCore/ShellServices.h"

#include <cwctype>
#include <mutex>

namespace Kit {
namespace {

std::mutex sourceLock;
std::function<std::wstring(int)> locationNames;

std::wstring LocationName(int location) {
    std::function<std::wstring(int)> source;
    {
        std::lock_guard<std::mutex> hold(sourceLock);
        source = locationNames;
    }
    return source ? source(location) : std::wstring();
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

void RemoveAll(std::wstring& text, const std::wstring& tag) {
    for (size_t at = text.find(tag); at != std::wstring::npos; at = text.find(tag, at))
        text.erase(at, tag.size());
}

// The location's description text; the rich-text layout tags go unless kept.
std::wstring LocationText(int location, bool keepTags) {
    std::wstring text = Texts().GetText(L"ID_TEXT__" + Upper(LocationName(location)) + L"_DESCRIPTION");
    if (!keepTags)
        for (const wchar_t* tag : {L"^Align:Center^", L"^Align:Left^", L"^Align:Right^"})
            RemoveAll(text, tag);
    return text;
}

// The id's text followed by one number; a text that brings a conversion of its
// own is shown as it is (see FormatCounter). A no-break space joins them: a line
// wrapped in a box never leaves the caption at the end of one line and its number
// on the next. Points are amounts (AmountText), as everywhere else.
std::wstring NumberText(const wchar_t* id, const wchar_t* conversion, double value) {
    return FormatCounter(Texts().GetText(id) + L"\u00A0" + conversion, value);
}

std::wstring AmountWithCaption(const wchar_t* id, double amount) {
    return FormatAmount(Texts().GetText(id) + L"\u00A0%g", amount);
}

// The first occurrence of the placeholder, any letter case, becomes the value.
void ReplaceFirst(std::wstring& text, const std::wstring& placeholder, const std::wstring& value) {
    const std::wstring lower = Upper(text);
    const size_t at = lower.find(Upper(placeholder));
    if (at != std::wstring::npos)
        text.replace(at, placeholder.size(), value);
}

struct Parts {
    std::wstring location, day, points, cash;
};

std::wstring FillTemplate(std::wstring line, const Parts& parts) {
    ReplaceFirst(line, L"$location", parts.location);
    ReplaceFirst(line, L"$day", parts.day);
    ReplaceFirst(line, L"$points", parts.points);
    ReplaceFirst(line, L"$cash", parts.cash);
    return line;
}

std::wstring Join(const Parts& parts) {
    return parts.location + L", " + parts.day + L", " + parts.points + L", " + parts.cash;
}

Parts MakeParts(int location, int day, double points, double cash, bool keepTags) {
    return {LocationText(location, keepTags), NumberText(L"ID_TEXT__SAVESLOTS_DAY", L"%d", day),
            AmountWithCaption(L"ID_TEXT__SAVESLOTS_POINTS", points), MoneyText(cash)};
}

} // namespace

void SetLocationNameSource(std::function<std::wstring(int location)> source) {
    std::lock_guard<std::mutex> hold(sourceLock);
    locationNames = std::move(source);
}

std::wstring Player::DescribeProgress(const PlayerProgress& record) {
    const int location = record.curLocationID;
    int day = record.curSubLevelID;
    if (day > 1 && !IsSublevelEarnedAlt(record, location, day))
        --day;
    auto place = record.locations.find(location);
    if (place == record.locations.end())
        return {};
    if (!place->second.sublevels.count(day) && place->second.sublevels.empty())
        return {};
    const Parts parts = MakeParts(location, day, record.points, place->second.money, false);
    const std::wstring line = Texts().GetText(L"ID_TEXT__SAVESLOT_TEMPLATE");
    return line.empty() ? Join(parts) : FillTemplate(line, parts);
}

SlotEntry Player::GetSlotEntry(int slot) const {
    if (slot == -1)
        return {-1, DescribeProgress(progress)};
    auto found = slots.find(slot);
    if (found == slots.end())
        return {0, {}};
    return {slot, DescribeProgress(found->second)};
}

void Player::ListSavedSlots(std::map<int, std::wstring>& out) const {
    out.clear();
    for (const auto& [number, record] : slots) {
        std::wstring line = DescribeProgress(record);
        if (!line.empty())
            out[number] = std::move(line);
    }
}

std::wstring Player::DescribeSlot(int location, int day, const std::wstring& templateId) const {
    if (templateId.empty())
        return DescribeSlotDefault(location, day);
    const std::wstring line = Texts().GetText(templateId);
    const SublevelProgress* record = FindSublevel(location, day);
    if (line.empty() || !record)
        return {};
    return FillTemplate(line, MakeParts(location, day, record->pointsEarned, record->moneyEarned, false));
}

std::wstring Player::DescribeSlotDefault(int location, int day) const {
    const SublevelProgress* record = FindSublevel(location, day);
    if (!record)
        return {};
    return Join(MakeParts(location, day, record->pointsEarned, record->moneyEarned, true));
}

} // namespace Kit
