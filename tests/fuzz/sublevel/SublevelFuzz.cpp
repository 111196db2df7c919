// Reads arbitrary bytes as a day file: the `Sublevel` element read into a day
// twice (as a reload does, over what the first reading left), with a stand-in for
// the customers' reader that refuses a `Customer` without `name`; the day then
// joins a location, is selected and stepped over, and every value is read.
#include "Framework/Files/TinyXmlFile.h"
#include "Game/Levels/Level.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct FakeCustomer {
    std::string name;
};

Kit::CustomerPrototypeRef ReadCustomer(const TiXmlElement& element) {
    const char* name = element.Attribute("name");
    if (!name)
        return nullptr;
    auto fake = std::make_shared<FakeCustomer>(FakeCustomer{name});
    return Kit::CustomerPrototypeRef(fake, reinterpret_cast<Kit::CustomerPrototype*>(fake.get()));
}

size_t Touch(const Kit::Sublevel& day) {
    size_t sum =
        day.GetName().size() + day.GetIntro().size() + day.GetOutroSuccess().size() +
        day.GetOutroFailed().size() + day.GetEquipmentFolder().size() + day.GetEquipmentFolderShop().size() +
        day.GetMainCharacter().size() + day.GetUnlockTownObject().size() + day.GetCustomComboConfig().size() +
        day.GetTutorialConfig().size() + day.GetInteriorFolder().size() + day.GetMovieIntro().group.size() +
        day.GetMovieOutro().movie.size() + day.GetMovieShop().movie.size() +
        day.GetCustomerPrototypes().size() + day.GetAutoBuyEquipment().size() + day.GetCustomization().size();
    for (const std::wstring& name : day.GetBrokenEquipmentList())
        if (name.empty())
            std::abort(); // the list never holds an empty name
    for (const auto& prototype : day.GetCustomerPrototypes())
        if (!prototype)
            std::abort();
    for (const auto& [spot, name] : day.GetAutoBuyEquipment())
        if (spot < 0)
            std::abort();
    for (const auto& [key, text] : day.GetCustomization())
        if (key.empty() || text.empty())
            std::abort();
    return sum + static_cast<size_t>(day.GetTime()) + static_cast<size_t>(day.GetMaxCustomerCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (Kit::SetCustomerPrototypeReader(ReadCustomer), true);
    (void)installed;
    TiXmlDocument document;
    if (!Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const TiXmlElement* element = document.FirstChildElement("Sublevel");

    auto day = std::make_shared<Kit::Sublevel>();
    const bool accepted = day->LoadFromXml(element);
    day->LoadFromXml(element);
    volatile size_t sink = Touch(*day);
    (void)sink;
    if (!accepted)
        return 0;

    Kit::Level level(0, L"Fuzz");
    level.AddSublevel(day);
    auto other = std::make_shared<Kit::Sublevel>();
    if (other->LoadFromXml(element))
        level.AddSublevel(other);
    if (level.SelectFirstSublevel() != Kit::Level::Selected || level.GetSublevelCount() != 1)
        std::abort();
    level.SelectNextSublevel();
    level.SelectSublevelByName(day->GetName());
    sink = level.GetCurrentCustomers().size() + level.GetCurrentMovieIntro().group.size() +
           static_cast<size_t>(level.FindSublevelWithBrokenEquipment());
    return 0;
}
