#include "Game/Levels/Sublevel.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/SaveChildren.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <mutex>
#include <tinyxml.h>

#include <algorithm>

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
    GetXmlFloatAttr(special, "goal", dailyGoal);
    GetXmlFloatAttr(special, "orderPrice", dailyOrderPrice);
    if (!GetXmlFloatAttr(special, "superGoal", dailySuperGoal))
        dailySuperGoal = dailyGoal;
    return true;
}

bool Sublevel::LoadFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    LoadDailySpecial(element);
    GetXmlIntAttr(element, "maxCustomerCount", maxCustomerCount);
    if (!GetXmlIntAttr(element, "id", id))
        return false;
    std::wstring text;
    if (!GetXmlStringAttr(element, "name", text))
        return false;
    name = text;

    GetXmlIntAttr(element, "time", time);
    GetXmlFloatAttr(element, "goal", goal);
    GetXmlFloatAttr(element, "supergoal", superGoal);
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
        GetXmlIntAttr(breakTime, "maximum", breakTimeMaximum);
        GetXmlIntAttr(breakTime, "duration", breakTimeDuration);
        // A negative number gives no power-up, not a meter that counts below zero.
        breakTimeMaximum = std::max(0, breakTimeMaximum);
        breakTimeDuration = std::max(0, breakTimeDuration);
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
