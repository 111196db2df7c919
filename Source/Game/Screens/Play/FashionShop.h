#pragma once

#include "Game/Food/FashionShopHost.h"
#include "Game/Screens/Fashion/FashionStock.h"
#include "Game/Screens/Fashion/HintAnimation.h"
#include "Game/Screens/Fashion/MultyCursor.h"
#include "Game/Screens/Play/FPSGameScreen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Customer;
class CustomerPrototype;

// The fashion boutique ("FashionShop"), a cursor-served screen: clothes lie on
// stacks at the work spots (ClotheStacks.xml), the player lifts them onto the
// cursor of lifted clothes (MultyCursor.xml) and hands them to the customers,
// who order by picture, text or colour from the pool of free clothes. A day is
// stocked from the collections on sale (Collections.xml: on the first day the
// ones open at price 0) with as many sets as the day asks (`SublevelCustomize`:
// a collection's key with its number of sets, "min" with the fewest clothes),
// spread and placed on random channel 0 seeded with 9, so a day stocks alike
// every time; orders are picked on channel 1 seeded by the day.
class FashionShop : public FPSGameScreen, public FashionShopHost {
public:
    static constexpr const wchar_t* kFolder = L"Data/Resources/Screens/FashionShop/";

    explicit FashionShop(DayServices services = DayServices::Program());
    ~FashionShop() override;

    // --- Loading ---
    void LoadResources(const std::vector<std::string>& imagesToErase) override;
    bool LoadProducts() override;
    void StartLevelPlay() override;
    // The day's special decorations (the ribbons of the wrapping tables) are
    // collected as play starts.
    void LevelPlayStarted() override;
    std::function<void()> collectDecorations;

    // --- Screen ---
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // --- FashionShopHost ---
    float GetClothePrice(const std::wstring& priceName) const override;
    bool HasCustomerInteraction() const override { return false; }
    bool IsFashionShopActive() const override { return true; }
    bool IsPlayStarted() const override { return levelRunning; }
    bool IsTutorialRunning() const override { return IsTutorialActive(); }
    ClotheList GetCursorClothes() const override { return cursor.GetClothes(); }
    void SetCursorClothes(const ClotheList& clothes) override { cursor.SetClothes(clothes); }
    void ClearCursor() override { cursor.Clear(); }
    void TakeClotheToCursor(int x, int y, const ClotheRef& clothe) override;
    void AddClotheToCursor(const ClotheRef& clothe) override;
    void SuppressNextPutBack() override { suppressNextPutBack = true; }
    void PutBackCursorClothes() override;
    void AddToPool(const ClotheRef& clothe) override { stock.AddToPool(clothe); }
    void RemoveFromPool(const ClotheRef& clothe) override { stock.RemoveFromPool(clothe); }
    ClotheRef DrawFromPool() override;

    // Every carried clothe back onto its stack, silently; one without a stack is
    // dropped from the cursor but every other still goes back.
    void ReturnCursorClothesToStacks();
    // The hint over the stacked twins of the wanted clothes; false (the hint as it
    // was) when no stack holds one.
    bool ShowHint(const ClotheList& wanted);
    // On a day of order hints: the hint over the clothes the first waiting customer
    // (the first come) still wants, moved as its order changes and taken away
    // while nobody waits.
    void UpdateOrderHint();
    bool IsHintVisible() const { return hintVisible; }
    // A customer's orders picked from the pool: each text of an order is a price
    // name or a clothe name; an entry without orders wants one random clothe.
    bool GenerateClotheOrder(const CustomerPrototype& entry, Customer& customer);

    // The player's collections (in the order bought) that go on sale on a day
    // after the first: the last `collections_max` of Collections.xml, all of them
    // when it is 0 or less.
    std::vector<std::wstring> CollectionsOnSale(std::vector<std::wstring> owned);
    // The clothes of the day's collections (loading calls it): the collections
    // the player owns on the day (its record), on the first day the free ones,
    // which that day's record is given.
    void StockTheDay();

    FashionStock& Stock() { return stock; }
    const FashionStock& Stock() const { return stock; }
    MultyCursor& Cursor() { return cursor; }
    const std::map<int, ClothesStackRef>& StacksByWorkspot() const { return stacksByWorkspot; }
    // The fashion shop shown now; null when none.
    static FashionShop* Current();

protected:
    std::wstring CustomerManagerKind() const override { return L"fashionshop"; }
    std::wstring ComboConfigPath() const override;

private:
    bool LoadClotheStacks();
    // `collections_max` and `clothes_min` of Collections.xml; false when it does not load.
    bool LoadCollectionLimits();
    void ReadCollectionLimits(const TiXmlElement* root);
    bool LoadCollections(const std::vector<std::wstring>& keys, bool openedOnly);

    MultyCursor cursor;
    FashionStock stock;
    std::map<int, ClothesStackRef> stacksByLayer;
    std::map<int, ClothesStackRef> stacksByWorkspot;
    ClotheRef pendingClothe;
    HintAnimation hint;
    bool hintVisible = false;
    ClotheList hintedOrder;
    bool suppressNextPutBack = false;
    int collectionsMax = -1;
};

// Registers "FashionShop" with the screen manager's factory.
void RegisterFashionShopScreen(CSceneManager& manager);

} // namespace Kit
