/*
 * Sets up four customer managers, one for each kind of shop, and switches play between them. Each
 * class pairs a play style built here with a seating object, and its Instance() asks the current
 * GameSession for the manager, passing a factory for it. A single pointer records which manager is
 * current: SelectCustomerManager turns a shop name into a manager, and MakeCustomerManagerCurrent
 * moves the commands, the customer host and the icon carrier over to it. The last two functions
 * act on all four managers, whichever is current.
 */
#include "Game/Customers/CustomerManagers.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// A borrowed pointer: the managers are obtained from the GameSession and are not deleted here. It
// changes only in MakeCustomerManagerCurrent, so that commands, host and icon carrier change along
// with it.
CustomerManager* current = nullptr;

CustomerPlayStyle HeroineStyle() {
    CustomerPlayStyle style;
    style.kind = CustomerBubbleKind::Heroine;
    style.queue = true;
    style.singleBubble = L"TPSBubble.xml";
    style.doubleBubble = L"TPSBubbleBig.xml";
    style.boxFile = L"TPS_Box.xml";
    style.lockerFile = L"CustomerLockerBakery.xml";
    style.heroineCommands = true;
    style.making = CustomerPlayStyle::Making::Heroine;
    return style;
}

// Seat queueing, heroine commands and the making mode are not set here and keep the defaults of
// CustomerPlayStyle.
CustomerPlayStyle CursorStyle(CustomerBubbleKind kind, const std::wstring& locker) {
    CustomerPlayStyle style;
    style.kind = kind;
    style.singleBubble = L"FPSBubble.xml";
    style.doubleBubble = L"FPSBubbleBig.xml";
    style.boxFile = L"FPS_Box.xml";
    style.lockerFile = locker;
    style.cursorShop = true;
    return style;
}

CustomerPlayStyle FashionStyle() {
    CustomerPlayStyle style;
    style.kind = CustomerBubbleKind::Shop;
    style.singleBubble = L"ShopBubble.xml";
    style.doubleBubble = L"ShopBubble.xml";
    style.boxFile = L"FPS_Box.xml";
    style.lockerFile = L"CustomerLockerFashion.xml";
    style.making = CustomerPlayStyle::Making::Fashion;
    return style;
}

} // namespace

TPSCustomerManager::TPSCustomerManager()
    : CustomerManager(HeroineStyle(), std::make_unique<QueueSeating>()) {}

TPSCustomerManager& TPSCustomerManager::Instance() {
    return GameSession::Current().Get<TPSCustomerManager>([] { return new TPSCustomerManager(); });
}

// The empty locker path is the value for which the locker reader falls back to
// "CustomerLocker.xml" in the customers' folder.
FPSCustomerManager::FPSCustomerManager()
    : CustomerManager(CursorStyle(CustomerBubbleKind::Cursor, L""), std::make_unique<FixedSeating>()) {}

FPSCustomerManager& FPSCustomerManager::Instance() {
    return GameSession::Current().Get<FPSCustomerManager>([] { return new FPSCustomerManager(); });
}

PizzaCustomerManager::PizzaCustomerManager()
    : CustomerManager(CursorStyle(CustomerBubbleKind::Pizza, L"CustomerLockerPizza.xml"),
                      std::make_unique<FixedSeating>()) {}

PizzaCustomerManager& PizzaCustomerManager::Instance() {
    return GameSession::Current().Get<PizzaCustomerManager>([] { return new PizzaCustomerManager(); });
}

ShopCustomerManager::ShopCustomerManager()
    : CustomerManager(FashionStyle(), std::make_unique<FixedSeating>()) {}

ShopCustomerManager& ShopCustomerManager::Instance() {
    return GameSession::Current().Get<ShopCustomerManager>([] { return new ShopCustomerManager(); });
}

// The table is emptied before the read, so after a failure no old price survives and the lookups
// give their "not found" values. True means that the document was read, not that it held any
// price.
bool ShopCustomerManager::LoadPrices() {
    prices.clear();
    TiXmlDocument document;
    if (!CustomerLibrary::Instance().ReadDocument(CustomerFiles::kPrices, document))
        return false;
    ReadPriceTable(document, prices);
    return true;
}

// The name is put in lower case before the search, so the keys have to be in lower case too,
// including those of a table handed over through SetPrices. A product listed at 0 looks the same
// as an unlisted one here; GetPriceOrMinusOne tells them apart.
float ShopCustomerManager::GetPrice(const std::wstring& name) const {
    const auto found = prices.find(LowerCaseCopyW(name));
    return found == prices.end() ? 0.0f : found->second;
}

float ShopCustomerManager::GetPriceOrMinusOne(const std::wstring& name) const {
    const auto found = prices.find(LowerCaseCopyW(name));
    return found == prices.end() ? -1.0f : found->second;
}

CustomerManager* CurrentCustomerManager() {
    return current;
}

void MakeCustomerManagerCurrent(CustomerManager* manager) {
    // The old manager unregisters before the new one registers. When the same manager is selected
    // again, its commands are therefore taken off and put back instead of being registered twice.
    if (current)
        current->UnregisterCommands();
    current = manager;
    // Both are set for null as well, so no customer code goes on reaching the previous manager.
    // They come before the registering and loading below, which can then already find the new
    // host.
    SetCurrentCustomerHost(manager);
    SetCurrentIconCarrier(manager);
    if (!current)
        return;
    current->RegisterCommands();
    current->LoadBubbleTemplates();
}

void SelectCustomerManager(const std::wstring& kind) {
    const std::wstring name = LowerCaseCopyW(kind);
    // Starting from the current manager makes an unknown name select that one again. With an
    // unknown name and no current manager, the pointer stays null and nothing happens.
    CustomerManager* chosen = current;
    if (name == L"fashionshop")
        chosen = &ShopCustomerManager::Instance();
    else if (name == L"pizzashop")
        chosen = &PizzaCustomerManager::Instance();
    else if (name == L"tpsshop")
        chosen = &TPSCustomerManager::Instance();
    else if (name == L"fpsshop")
        chosen = &FPSCustomerManager::Instance();
    if (chosen)
        MakeCustomerManagerCurrent(chosen);
}

namespace {

template <class Action> void ForEachCustomerManager(Action action) {
    // The casts give the list a single element type, without which it could not be deduced from
    // four different classes.
    for (CustomerManager* manager : {static_cast<CustomerManager*>(&TPSCustomerManager::Instance()),
                                     static_cast<CustomerManager*>(&FPSCustomerManager::Instance()),
                                     static_cast<CustomerManager*>(&PizzaCustomerManager::Instance()),
                                     static_cast<CustomerManager*>(&ShopCustomerManager::Instance())})
        action(*manager);
}

} // namespace

void StopAllCustomerManagers() {
    // Each manager is deactivated first, so it is no longer active while its customers are
    // cleared.
    ForEachCustomerManager([](CustomerManager& manager) {
        manager.Deactivate();
        manager.ClearCustomers();
    });
}

void ForgetCustomerBubbleTemplates() {
    ForEachCustomerManager([](CustomerManager& manager) { manager.ForgetBubbleTemplates(); });
}

} // namespace Kit
