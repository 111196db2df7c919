#pragma once

#include "Game/Screens/Book/PageAnimation.h"
#include "Game/Screens/Book/RecipePage.h"
#include "Game/Screens/BookShop/BookShopRules.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class PlayerManager;

// What the book shows about one item: its price, whether it is locked (not on
// sale yet) or owned, and whether it is equipment (traded through the equipment
// dialogs).
struct BookItemOffer {
    float price = 0;
    bool locked = true;
    bool owned = false;
    bool equipment = false;
};

// The book of a shop between days, apart from its screen: its two sections (the
// shop's own items first, then the equipment), the current page and the turning
// leaf, the item shown, the state of the book's buttons, the trades and their
// dialogs, and the visit saved to the player after every trade. A shop derives
// from it to say what its items cost and what buying one does.
//
// While a leaf turns, every button is held (disabled); the end of the turn gives
// them back. Every trade checks the cash itself, whatever the buttons showed.
class BookShop : public PageTurnOwner {
public:
    // The screen around the book: its dialogs, sounds and notes.
    class Host {
    public:
        virtual ~Host() = default;
        // False when the dialog cannot be shown: the book goes on without it.
        virtual bool ShowDialog(const std::wstring& name) = 0;
        // An equipment dialog, its labels filled from the trade it offers.
        virtual bool ShowEquipmentDialog(const BookShopRules::EquipmentDialog& trade) {
            return ShowDialog(trade.name);
        }
        virtual void HideDialog(const std::wstring& name) = 0;
        virtual void PlaySound(const std::string& /*id*/) {}
        virtual void Report(const std::string& /*line*/) {}
        // A leaf starts turning between the two pages (from < to); the screen gives
        // it its pictures.
        virtual void TurnStarted(int /*from*/, int /*to*/, bool /*forward*/) {}
    };

    struct Buttons {
        bool prev = false;
        bool next = false;
        bool buy = false;
        bool play = true;
        bool modes = true;
        std::wstring buyText = L"ID_TEXT__BUY_ITEM";
        // The section the mode buttons name as the one shown (set when a page is
        // reached, not by change_sell_mode).
        bool equipmentSection = false;
    };

    BookShop(Host& host, PlayerManager& players);
    ~BookShop() override;
    BookShop(const BookShop&) = delete;
    BookShop& operator=(const BookShop&) = delete;

    // --- Pages ----------------------------------------------------------------------------
    // The shop's own section; the equipment section follows it.
    void SetFirstSection(std::vector<RecipePageRef> list);
    // A new equipment section (after a trade); the current page stays, within the book.
    void SetEquipmentSection(std::vector<RecipePageRef> list);
    int PageCount() const { return static_cast<int>(pages.size()); }
    int FirstEquipmentPage() const { return firstEquipmentPage; }
    int CurrentPage() const { return currentPage; }
    RecipePage* Page(int i) const;
    RecipePage* GetCurrentPage() const { return Page(currentPage); }
    bool IsEquipmentPage(int i) const { return i >= firstEquipmentPage && i < PageCount(); }
    // The page drawn on the left and on the right (both change while a leaf turns).
    int GetLeftPageIndex() const;
    int GetRightPageIndex() const;
    PageAnimation& Turn() { return turn; }
    const PageAnimation& Turn() const { return turn; }
    bool IsPageTurning() const { return turn.IsRunning(); }

    // --- What the shop sells (its own section; equipment is the base's) --------------------
    virtual BookItemOffer OfferOf(int page, const std::wstring& item) const;
    // A page of the first section with something to buy on it.
    virtual bool IsPageAvailable(int page) const;
    // The shop's own purchase after the cash was taken; false undoes the payment.
    virtual bool Purchase(int /*page*/, const std::wstring& /*item*/) { return false; }
    // The equipment section is built anew after an equipment trade (by the screen,
    // which draws it).
    void RebuildEquipmentSection() {
        if (rebuildEquipment)
            rebuildEquipment();
    }
    std::function<void()> rebuildEquipment;
    // The trophies the visit has earned (trophy ids).
    virtual std::set<int> CollectTrophies() const { return {}; }

    // --- Navigation -----------------------------------------------------------------------------
    // The book opens at `page` (no turn); the shown item and the buttons follow.
    void OpenAt(int page);
    // The page the book opens at: the last of the first section with something to buy.
    int OpeningPage() const;
    // The next available page of the first section after the current one, the page
    // count for none (see BookShopRules::NextAvailablePage).
    int FindNextAvailablePage(bool anywhere) const;
    virtual void ShowNextPage();
    virtual void ShowPrevPage();
    virtual void ShowNextAvailablePage(bool wrap);
    // 1: to the equipment section, 0: back to the shop's own.
    void SetMode(int mode);
    void ToggleMode();
    bool IsEquipmentMode() const { return equipmentMode; }
    // Flips the mode alone: no page turns, no button changes.
    bool ToggleEquipmentMode() { return equipmentMode = !equipmentMode; }
    // The mode, and the mode buttons, from the current page's section.
    void SetModeFromPage();
    // A leaf turns from the current page to `to`; false when there is nothing to turn.
    bool TurnToPage(int to);
    // One 10 ms tick of the turning leaf.
    void Update();
    void SetCurrentPageIndex(int index) override;
    void OnPageTurned() override;

    // --- Items, the mouse and the buttons ------------------------------------------------------
    // The item the buy button acts on: the shown item of a page that lists items, or
    // the page itself (a component's or a collection's page).
    std::wstring CurrentItem() const;
    BookItemOffer CurrentOffer() const { return OfferOf(currentPage, CurrentItem()); }
    // The first buyable item of the page, or its first selected equipment, or its first.
    void SelectFirstItem();
    bool MouseMove(int x, int y);
    // A left click selects; a double click on something to buy asks for it.
    bool MouseDown(int x, int y, int button, int clicks);
    const Buttons& GetButtons() const { return buttons; }
    void UpdateBuyButton();

    // --- Trades ---------------------------------------------------------------------------------
    // The book's commands (show_next_page, buy_item, confirm_buy, buy_upgrade, ...);
    // false for a command that is not the book's.
    bool HandleCommand(const std::wstring& name, const std::vector<std::wstring>& arguments);
    void BuyCurrentItem();
    void ConfirmBuy();
    void BuyEquipmentByName();
    void SellCurrentItem();
    // The visit to the player, then the trophies it earned as notices.
    void SaveToPlayer();
    void AwardShopTrophies();
    BookShopRules::Ledger& GetLedger() { return ledger; }
    const BookShopRules::Ledger& GetLedger() const { return ledger; }
    void SetLedger(const BookShopRules::Ledger& value) { ledger = value; }
    BookShopRules::Catalogue catalogue;
    std::vector<WorkSpot> spots;
    // The pieces the shop's layout starts with: the shop keeps at least as many of
    // each group (see BookShopRules::CanSell).
    BookShopRules::EquipmentMap required;
    // What the last trade came to, and the dialog the last buy_item opened.
    BookShopRules::Trade LastTrade() const { return lastTrade; }
    const std::wstring& OpenDialog() const { return openDialog; }

protected:
    Host& host;
    PlayerManager& players;

private:
    void BeginTurn(int from, int to);
    void UpdatePageButtons();
    void DisableButtons();
    void ShowDialog(const std::wstring& name);
    // The question before a component or collection is bought, and its closing.
    void ShowConfirmBuy();
    void HideConfirmBuy();
    // The dialog of an equipment item (buy, upgrade or sell), when it has one.
    void ShowEquipmentDialogs(const std::wstring& item);
    void HideDialogs(const std::vector<std::wstring>& names);

    std::vector<RecipePageRef> pages;
    int firstEquipmentPage = 0;
    int currentPage = 0;
    bool equipmentMode = false;
    PageAnimation turn{this};
    Buttons buttons;
    BookShopRules::Ledger ledger;
    BookShopRules::Trade lastTrade = BookShopRules::Trade::Done;
    std::wstring openDialog;
    std::wstring dialogItem;
};

} // namespace Kit
