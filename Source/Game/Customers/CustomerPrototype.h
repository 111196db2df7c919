#pragma once

#include "Game/Levels/Sublevel.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

// A special behaviour of a scheduled customer; the behaviours define it.
class UniqueData;
using UniqueDataRef = std::shared_ptr<UniqueData>;
using UniqueDataList = std::deque<UniqueDataRef>;

// Makes a behaviour from a child element of "UniqueData" (its tag, lower-cased,
// names the kind; the behaviour reads the element); null for a kind it does not
// know. Installed by the behaviours at start-up; until then no behaviour is made.
using UniqueDataMaker = std::function<UniqueDataRef(const std::wstring& kind, const TiXmlElement& element)>;
void SetUniqueDataMaker(UniqueDataMaker maker);

// One scheduled customer of a day: a "Customer" element of the day file. Which
// template and difficulty, the delay after the previous arrival, whether it phones
// its order in, the seat it wants, fixed orders, behaviours and a child that comes
// with it.
class CustomerPrototype {
public:
    using Order = std::deque<std::wstring>;
    // Nested "ChildCustomer" elements deeper than this are refused.
    static constexpr int kMaxChildDepth = 8;

    virtual ~CustomerPrototype() = default;

    // Reads a "Customer" element. False without "name", and with `strict` also
    // without "difficulty" or "deltaTime"; a child element that fails fails the
    // whole. Absent "deltaTime" and "specialPosition" keep their values; the orders
    // start empty on every load.
    virtual bool Load(const TiXmlElement* element, bool strict);
    // The behaviours of the "UniqueData" child: false when there is none.
    bool LoadUniqueData(const TiXmlElement* element);

    const std::wstring& GetName() const { return name; }
    int GetDifficulty() const { return difficulty; }
    const std::shared_ptr<CustomerPrototype>& GetChildPrototype() const { return child; }
    const std::deque<Order>& GetOrders() const { return orders; }
    const std::deque<Order>& GetSpecialOrderIds() const { return specialOrderIds; }
    const std::deque<bool>& GetWrapFlags() const { return wrapFlags; }
    float GetDeltaTime() const { return deltaTime; }
    const UniqueDataList& GetUniqueDataList() const { return behaviours; }
    int GetSpecialPosition() const { return specialPosition; }
    bool IsPhone() const { return phone; }
    bool UseText() const { return useText; }
    bool UseColor() const { return useColor; }

private:
    bool Load(const TiXmlElement* element, bool strict, int depth);

    std::wstring name;
    int difficulty = 0;
    std::shared_ptr<CustomerPrototype> child;
    std::deque<Order> orders;
    std::deque<Order> specialOrderIds;
    std::deque<bool> wrapFlags;
    float deltaTime = 0;
    UniqueDataList behaviours;
    int specialPosition = -1;
    bool phone = false;
    bool useText = false;
    bool useColor = false;
};

// Makes the day files' "Customer" elements into prototypes (read not strictly).
void InstallCustomerPrototypeReader();

} // namespace Kit
