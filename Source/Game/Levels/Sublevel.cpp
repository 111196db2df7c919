#include "Game/Levels/Sublevel.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <mutex>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace Kit {

namespace {

std::mutex readerLock;
CustomerPrototypeReader& InstalledReader() {
    static CustomerPrototypeReader reader;
    return reader;
}

CustomerPrototypeReader CurrentReader() {
    std::lock_guard<std::mutex> guard(readerLock);
    return InstalledReader();
}

// The text of the first child element of that name; empty when there is none.
std::wstring ChildText(const TiXmlElement& element, const char* name) {
    std::wstring text;
    GetXmlText(element.FirstChildElement(name), text);
    return text;
}

// "Group, Movie": the first two pieces cut at "," ";" and blanks; a group without a
// movie plays the movie "NULL".
MovieRecord ReadMovie(const TiXmlElement& element, const char* name) {
    MovieRecord record;
    GetXmlStringPairText(element.FirstChildElement(name), record.group, record.movie);
    if (!record.group.empty() && record.movie.empty())
        record.movie = L"NULL";
    return record;
}

void ReadCustomization(const TiXmlElement& element, std::map<std::wstring, std::wstring>& pairs) {
    const TiXmlElement* list = element.FirstChildElement("SublevelCustomize");
    if (!list)
        return;
    for (const TiXmlElement* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        std::wstring key = WidenCString(entry->Value());
        std::wstring text;
        GetXmlText(entry, text);
        if (!key.empty() && !text.empty())
            pairs[key] = text;
    }
}

// The ranges of a day file's numbers: what the game's days use, with room to spare.
constexpr int kHighestSublevelId = 999;
constexpr int kLongestDaySeconds = 3600;
constexpr int kMostCustomersAtOnce = 16;
constexpr int kLongestBreakTime = 3600;
constexpr double kMostMoney = 1e9;

std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// "Day file <path>: <name> <read> is outside <range>; <used> is used".
void TellDayNumber(const std::wstring& file, const char* name, const std::string& read,
                   const std::string& range, const std::string& used) {
    const std::string where = file.empty() ? "Day file: " : "Day file " + NarrowString(file) + ": ";
    WriteDebugOutput(where + name + " " + read + " is outside " + range + "; " + used + "\n");
}

// A whole number of the day file into `out`: one beyond its range is brought to
// the nearest end, text that is no whole number ("1e309", "12abc") leaves `out`
// as it was; each told. False without the attribute.
bool ReadDayInt(const TiXmlElement& element, const char* name, int lowest, int highest,
                const std::wstring& file, int& out) {
    int value = 0;
    const SavedInt read = ReadSavedInt(&element, name, value);
    if (read == SavedInt::Missing)
        return false;
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    if (read == SavedInt::NotANumber) {
        TellDayNumber(file, name, "\"" + SavedText(&element, name) + "\"", "the whole numbers " + range,
                      std::to_string(out) + " is used");
        return true;
    }
    const int used = std::clamp(value, lowest, highest);
    if (used != value)
        TellDayNumber(file, name, std::to_string(value), range, std::to_string(used) + " is used");
    out = used;
    return true;
}

// An amount of money of the day file, 0 to 10^9, read as ReadDayInt reads its
// numbers (a decimal number as a whole; "inf", "nan" and "1e309" are none).
bool ReadDayAmount(const TiXmlElement& element, const char* name, const std::wstring& file, float& out) {
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    char rest = 0;
    const std::string range = "0 to " + Shown(kMostMoney);
    if (!(in >> value) || in >> rest || !std::isfinite(value)) {
        TellDayNumber(file, name, "\"" + std::string(text) + "\"", "the numbers " + range,
                      Shown(out) + " is used");
        return true;
    }
    const double used = std::clamp(value, 0.0, kMostMoney);
    if (used != value)
        TellDayNumber(file, name, Shown(value), range, Shown(used) + " is used");
    out = static_cast<float>(used);
    return true;
}

} // namespace

void SetCustomerPrototypeReader(CustomerPrototypeReader reader) {
    std::lock_guard<std::mutex> guard(readerLock);
    InstalledReader() = std::move(reader);
}

bool Sublevel::LoadFromFile(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    filePath = path;
    return LoadFromXml(document.FirstChildElement("Sublevel"));
}

bool Sublevel::Reload() {
    return LoadFromFile(filePath);
}

bool Sublevel::LoadDailySpecial(const TiXmlElement* element) {
    hasDailySpecial = false;
    const TiXmlElement* special = element ? element->FirstChildElement("DailySpecial") : nullptr;
    if (!special)
        return false;
    hasDailySpecial = true;
    ReadDayAmount(*special, "goal", filePath, dailyGoal);
    ReadDayAmount(*special, "orderPrice", filePath, dailyOrderPrice);
    if (!ReadDayAmount(*special, "superGoal", filePath, dailySuperGoal))
        dailySuperGoal = dailyGoal;
    return true;
}

bool Sublevel::LoadFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    LoadDailySpecial(element);
    ReadDayInt(*element, "maxCustomerCount", 1, kMostCustomersAtOnce, filePath, maxCustomerCount);
    // A day of no id the game's days have holds no day: 2^31-1 would make every id
    // below it a missing day.
    int readId = 0;
    if (!GetXmlIntAttr(element, "id", readId))
        return false;
    if (readId < 1 || readId > kHighestSublevelId) {
        TellDayNumber(filePath, "id", std::to_string(readId), "1 to " + std::to_string(kHighestSublevelId),
                      "the file holds no day");
        return false;
    }
    id = readId;
    std::wstring text;
    if (!GetXmlStringAttr(element, "name", text))
        return false;
    name = text;

    // A time of 0 or less is kept as read: the day's set-up tells it and keeps
    // its default length, as it has always done.
    int givenTime = 0;
    if (ReadSavedInt(element, "time", givenTime) == SavedInt::Number && givenTime <= 0)
        time = givenTime;
    else
        ReadDayInt(*element, "time", 1, kLongestDaySeconds, filePath, time);
    ReadDayAmount(*element, "goal", filePath, goal);
    ReadDayAmount(*element, "supergoal", filePath, superGoal);
    if (GetXmlStringAttr(element, "unlock_town_object", text))
        unlockTownObject = text;

    movieIntro = ReadMovie(*element, "MovieIntro");
    movieOutro = ReadMovie(*element, "MovieOutro");
    movieShop = ReadMovie(*element, "MovieShop");
    intro = ChildText(*element, "Intro");
    outroSuccess = ChildText(*element, "OutroSuccess");
    outroFailed = ChildText(*element, "OutroFailed");
    interiorFolder = ChildText(*element, "InteriorFolder");
    equipmentFolder = ChildText(*element, "EquipmentFolder");
    equipmentFolderShop = ChildText(*element, "EquipmentFolderShop");
    mainCharacter = ChildText(*element, "MainCharacter");
    customComboConfig = ChildText(*element, "CustomComboConfig");
    tutorialConfig = ChildText(*element, "TutorialConfig");

    breakTimeMaximum = 0;
    breakTimeDuration = 0;
    if (const TiXmlElement* breakTime = element->FirstChildElement("BreakTime")) {
        // A negative number gives no power-up, not a meter that counts below zero.
        ReadDayInt(*breakTime, "maximum", 0, kLongestBreakTime, filePath, breakTimeMaximum);
        ReadDayInt(*breakTime, "duration", 0, kLongestBreakTime, filePath, breakTimeDuration);
    }

    orderHints = element->FirstChildElement("OrderHints") != nullptr;

    std::wstring broken = ChildText(*element, "BrokenEquipment");
    if (!broken.empty())
        brokenEquipment = SplitWideString(broken, L" ;,.");

    customerPrototypes.clear();
    ReadCustomization(*element, customization);
    ReadScreenEquipment(*element, autoBuyEquipment, "AutoBuyEquipment");

    const CustomerPrototypeReader reader = CurrentReader();
    for (const TiXmlElement* customer = element->FirstChildElement("Customer"); customer;
         customer = customer->NextSiblingElement("Customer")) {
        if (!reader)
            break;
        CustomerPrototypeRef prototype = reader(*customer);
        if (!prototype)
            return false;
        customerPrototypes.push_back(std::move(prototype));
    }
    return true;
}

const SublevelRef& NullSublevel() {
    static const SublevelRef none;
    return none;
}

const CustomerPrototypeList& NoCustomers() {
    static const CustomerPrototypeList none;
    return none;
}

const MovieRecord& NoMovie() {
    static const MovieRecord none;
    return none;
}

const std::wstring& NoText() {
    static const std::wstring none;
    return none;
}

} // namespace Kit
