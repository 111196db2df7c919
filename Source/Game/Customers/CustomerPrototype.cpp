/*
 * Builds the description of a scheduled customer from its XML element: basic settings, orders,
 * unique behaviours and an optional child read by the same code. The behaviours are made by one
 * replaceable function that is shared by all prototypes and guarded by a mutex. It has to be set
 * before loading, because without it the entries are passed over silently.
 * InstallCustomerPrototypeReader registers the whole process as the reader, which gives a finished
 * prototype or null.
 */
#include "Game/Customers/CustomerPrototype.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <mutex>
#include <utility>

namespace Kit {

namespace {

std::mutex makerMutex;
// Created on first use, so it exists even if another static object sets the maker during start-up.
// Callers must hold makerMutex while they use the reference.
UniqueDataMaker& Maker() {
    static UniqueDataMaker maker;
    return maker;
}

} // namespace

void SetUniqueDataMaker(UniqueDataMaker maker) {
    std::lock_guard<std::mutex> lock(makerMutex);
    Maker() = std::move(maker);
}

bool CustomerPrototype::Load(const TiXmlElement* element, bool strict) {
    return Load(element, strict, 0);
}

bool CustomerPrototype::Load(const TiXmlElement* element, bool strict, int depth) {
    // The three lists run in parallel: one index names the same order in each. They are emptied
    // together before any early return, so a failed load leaves no old orders.
    orders.clear();
    specialOrderIds.clear();
    wrapFlags.clear();
    if (!element || !GetXmlStringAttr(element, "name", name))
        return false;
    // Strict loading fails without a difficulty or a deltaTime. Otherwise a missing difficulty
    // becomes 0 and a missing deltaTime leaves the field as it was.
    if (!GetXmlIntAttr(element, "difficulty", difficulty)) {
        if (strict)
            return false;
        difficulty = 0;
    }
    if (element->FirstChildElement("Phone"))
        phone = true;
    if (!GetXmlFloatAttr(element, "deltaTime", deltaTime) && strict)
        return false;
    useText = GetXmlBoolAttr(element, "useText", false);
    useColor = GetXmlBoolAttr(element, "useColor", false);
    GetXmlIntAttr(element, "specialPosition", specialPosition);

    for (const TiXmlElement* list = element->FirstChildElement("Orders"); list;
         list = list->NextSiblingElement("Orders")) {
        const bool wrap = GetXmlBoolAttr(list, "wrap", false);
        Order items;
        Order ids;
        // The element's name is the product ordered. An id is stored for each item even when the
        // attribute is absent: two items of which only the second has the id "x" give an empty
        // string and "x", so positions still match.
        for (const TiXmlElement* item = list->FirstChildElement(); item; item = item->NextSiblingElement()) {
            items.push_back(WidenString(item->ValueStr()));
            std::wstring id;
            GetXmlStringAttr(item, "specialOrderID", id);
            ids.push_back(id);
        }
        // A list without items is left out of all three vectors; as an order it would count as
        // done from the start.
        if (items.empty())
            continue;
        orders.push_back(std::move(items));
        specialOrderIds.push_back(std::move(ids));
        wrapFlags.push_back(wrap);
    }
    LoadUniqueData(element);

    child.reset();
    const TiXmlElement* childElement = element->FirstChildElement("ChildCustomer");
    if (!childElement)
        return true;
    // Limits the recursion, so deeply nested children cannot exhaust the stack. Passing the limit
    // fails the whole load, because each level returns its child's result.
    if (depth >= kMaxChildDepth)
        return false;
    child = std::make_shared<CustomerPrototype>();
    // A child is read leniently even under a strict parent, so it may omit difficulty and
    // deltaTime, but it still needs a name.
    return child->Load(childElement, false, depth + 1);
}

bool CustomerPrototype::LoadUniqueData(const TiXmlElement* element) {
    behaviours.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("UniqueData") : nullptr;
    if (!list)
        return false;
    UniqueDataMaker maker;
    {
        // The maker is copied under the lock and called after it is released. The mutex is not
        // recursive, so a maker that loads unique data or sets a new maker would otherwise lock
        // up.
        std::lock_guard<std::mutex> lock(makerMutex);
        maker = Maker();
    }
    if (!maker)
        return true;
    // Element names reach the maker in lower case, and an entry for which it returns null is
    // skipped without failing the load.
    for (const TiXmlElement* item = list->FirstChildElement(); item; item = item->NextSiblingElement())
        if (UniqueDataRef made = maker(LowerCaseCopyW(WidenString(item->ValueStr())), *item))
            behaviours.push_back(std::move(made));
    return true;
}

void InstallCustomerPrototypeReader() {
    SetCustomerPrototypeReader([](const TiXmlElement& element) -> CustomerPrototypeRef {
        auto prototype = std::make_shared<CustomerPrototype>();
        if (!prototype->Load(&element, false))
            return nullptr;
        return prototype;
    });
}

} // namespace Kit
