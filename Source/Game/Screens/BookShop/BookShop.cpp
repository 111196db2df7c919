/*
 * Runs the book in which a shop's items and equipment are traded: it turns pages, picks the item
 * shown, sets the button states and carries out trades. Input comes in through HandleCommand and
 * the mouse methods; dialogs, sounds and reports go out through Host. The pages sit in one vector,
 * split at firstEquipmentPage, and currentPage indexes both sections. A purchase normally takes
 * two steps: a question that stores its item in dialogItem, then a command that carries it out.
 * The arithmetic is left to BookShopRules, working on the shared ledger, which is saved to the
 * player after a completed trade.
 */
#include "Game/Screens/BookShop/BookShop.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"

#include <algorithm>

namespace Kit {

namespace {

constexpr int kLeftButton = 0;
const wchar_t* const kConfirmDialogs[] = {L"ConfirmBuy", L"ConfirmBuyRecipe"};
// SellCurrentItem closes this whole set, since it does not look at which dialog led to the sale.
const wchar_t* const kEquipmentDialogs[] = {L"BuyEquipmentDialog", L"SellEquipmentDialog",
                                            L"SellBuyEquipmentDialog", L"ConfirmBuy", L"ConfirmSell"};

} // namespace

BookShop::BookShop(Host& host, PlayerManager& players) : host(host), players(players) {}

BookShop::~BookShop() = default;

// --- Pages ------------------------------------------------------------------------------------

void BookShop::SetFirstSection(std::vector<RecipePageRef> list) {
    // The tail is copied out first because the assignment below replaces the whole vector,
    // equipment included. With 3 own pages and 2 equipment pages, a new list of 4 moves the split
    // from 3 to 4, and the equipment lands on pages 4 and 5.
    std::vector<RecipePageRef> equipment(pages.begin() + firstEquipmentPage, pages.end());
    pages = std::move(list);
    firstEquipmentPage = PageCount();
    pages.insert(pages.end(), equipment.begin(), equipment.end());
    // currentPage is a plain index, so a section of another length can leave it on a different
    // page. The inner max gives an empty book the range 0 to 0, as std::clamp needs a high bound
    // that is not below the low one.
    currentPage = std::clamp(currentPage, 0, std::max(PageCount() - 1, 0));
}

void BookShop::SetEquipmentSection(std::vector<RecipePageRef> list) {
    // Cutting at the split drops the old equipment pages and leaves the shop's own section alone.
    // The entries of the new list must not be null, as they are dereferenced below.
    pages.resize(static_cast<size_t>(firstEquipmentPage));
    for (RecipePageRef& page : list) {
        page->SetEquipmentPage(true);
        pages.push_back(std::move(page));
    }
    currentPage = std::clamp(currentPage, 0, std::max(PageCount() - 1, 0));
}

// Gives null outside the book, so an empty book has a null current page and callers have to test
// for it. The pointer is borrowed from pages; fetch it again after a section has been replaced.
RecipePage* BookShop::Page(int i) const {
    if (i < 0 || i >= PageCount())
        return nullptr;
    return pages[static_cast<size_t>(i)].get();
}

// BeginTurn stores the lower index as the from page whatever the direction, so a turn from page 5
// back to page 4 gives 4 here and 5 on the right. At rest both sides give the current page.
int BookShop::GetLeftPageIndex() const {
    return IsPageTurning() ? turn.GetFromPage() : currentPage;
}

int BookShop::GetRightPageIndex() const {
    return IsPageTurning() ? turn.GetToPage() : currentPage;
}

// --- What the shop sells ---------------------------------------------------------------------

BookItemOffer BookShop::OfferOf(int /*page*/, const std::wstring& item) const {
    // The defaults stand for an item the catalogue lacks: locked, so not for sale. A derived shop
    // has to answer for its own items. Equipment found in the catalogue is unlocked, and owned
    // when the ledger's screen holds it.
    BookItemOffer offer;
    if (const BookShopRules::CatalogueItem* equipment = catalogue.Find(item)) {
        offer.price = static_cast<float>(equipment->price);
        offer.locked = false;
        offer.owned = BookShopRules::OwnedKey(ledger.screen, item) != -1;
        offer.equipment = true;
    }
    return offer;
}

bool BookShop::IsPageAvailable(int page) const {
    const RecipePage* p = Page(page);
    if (!p || IsEquipmentPage(page))
        return false;
    // A page that lists no items is itself the thing on sale, so the offer is looked up under the
    // page's name.
    if (p->GetItemCount() == 0) {
        const BookItemOffer offer = OfferOf(page, p->GetName());
        return !offer.locked && !offer.owned;
    }
    for (const RecipeContainerRef& item : p->GetItems())
        if (item->GetState() == RecipeContainer::Purchasable)
            return true;
    return false;
}

// --- Navigation ---------------------------------------------------------------------------------

int BookShop::OpeningPage() const {
    // Looks at the first section alone; when nothing there can be bought, the fallback is page 0.
    std::vector<bool> buyable;
    for (int i = 0; i < firstEquipmentPage; ++i)
        buyable.push_back(IsPageAvailable(i));
    return BookShopRules::OpeningPage(buyable, 0);
}

void BookShop::OpenAt(int page) {
    // A running leaf is stopped first, because the mouse and buy methods refuse to act while it
    // turns. Its start had also cleared play and modes, which is why they are set again below.
    turn.Stop();
    currentPage = std::clamp(page, 0, std::max(PageCount() - 1, 0));
    SetModeFromPage();
    SelectFirstItem();
    UpdatePageButtons();
    buttons.play = buttons.modes = true;
    UpdateBuyButton();
}

int BookShop::FindNextAvailablePage(bool anywhere) const {
    // The list covers the whole book so that its size, the rule's answer for no page found, equals
    // PageCount().
    std::vector<bool> available;
    for (int i = 0; i < PageCount(); ++i)
        available.push_back(IsPageAvailable(i));
    return BookShopRules::NextAvailablePage(currentPage, firstEquipmentPage, available, anywhere);
}

bool BookShop::TurnToPage(int to) {
    // Refusing the current page also covers FindNextAvailablePage handing that page back, as it
    // does on an equipment page without wrapping.
    if (IsPageTurning() || to < 0 || to >= PageCount() || to == currentPage)
        return false;
    BeginTurn(currentPage, to);
    return true;
}

void BookShop::BeginTurn(int from, int to) {
    const bool forward = to > from;
    turn.SetFromPage(std::min(from, to));
    turn.SetToPage(std::max(from, to));
    // currentPage moves to the target before the leaf does, so the selection made next belongs to
    // the page being turned to and is settled before the host hears of the turn.
    currentPage = to;
    SelectFirstItem();
    host.TurnStarted(std::min(from, to), std::max(from, to), forward);
    turn.Start(forward ? PageAnimation::Backward : PageAnimation::Forward);
    if (IsPageTurning())
        DisableButtons();
    else
        OnPageTurned(); // a book without a turning leaf turns at once
}

void BookShop::ShowNextPage() {
    TurnToPage(currentPage + 1);
}

void BookShop::ShowPrevPage() {
    TurnToPage(currentPage - 1);
}

void BookShop::ShowNextAvailablePage(bool wrap) {
    if (pages.empty())
        return;
    int target = FindNextAvailablePage(wrap);
    // The page count means nothing further is for sale. With wrap the book then goes to page 0,
    // even if that page has nothing to buy.
    if (target == PageCount()) {
        if (!wrap)
            return;
        target = 0;
    }
    TurnToPage(target);
}

void BookShop::SetMode(int mode) {
    // Leaving the equipment goes to the first available page of the shop's own section. Going
    // there without any equipment pages does nothing: the split then equals the page count, which
    // TurnToPage refuses.
    if (IsEquipmentPage(currentPage) && mode == 0)
        ShowNextAvailablePage(true);
    else if (!IsEquipmentPage(currentPage) && mode == 1)
        TurnToPage(firstEquipmentPage);
}

void BookShop::ToggleMode() {
    // Decided from the current page and not from equipmentMode, which ToggleEquipmentMode can flip
    // without a turn.
    SetMode(IsEquipmentPage(currentPage) ? 0 : 1);
}

void BookShop::Update() {
    if (IsPageTurning())
        turn.Update();
}

void BookShop::SetCurrentPageIndex(int index) {
    currentPage = std::clamp(index, 0, std::max(PageCount() - 1, 0));
}

void BookShop::SetModeFromPage() {
    equipmentMode = IsEquipmentPage(currentPage);
    buttons.equipmentSection = equipmentMode;
}

void BookShop::OnPageTurned() {
    SetModeFromPage();
    UpdatePageButtons();
    buttons.play = buttons.modes = true;
    UpdateBuyButton();
}

void BookShop::UpdatePageButtons() {
    buttons.prev = currentPage != 0;
    // In an empty book currentPage is 0 and the last index is -1, so both buttons are off.
    buttons.next = currentPage < PageCount() - 1;
}

void BookShop::DisableButtons() {
    buttons.prev = buttons.next = buttons.buy = buttons.play = buttons.modes = false;
}

// --- Items and buttons -------------------------------------------------------------------------------

std::wstring BookShop::CurrentItem() const {
    const RecipePage* page = GetCurrentPage();
    if (!page)
        return std::wstring();
    return page->GetItemCount() > 0 ? page->GetShownName() : page->GetName();
}

void BookShop::SelectFirstItem() {
    RecipePage* page = GetCurrentPage();
    if (!page || page->GetItemCount() == 0)
        return;
    // The first pass finds the item to show: the first in page order that is either a selectable
    // item already selected or a purchasable one of the other kind. Selectable items keep their
    // selection here, since the choice reads it.
    RecipeContainer* chosen = nullptr;
    for (const RecipeContainerRef& item : page->GetItems()) {
        if (item->IsSelectable()) {
            if (!chosen && item->IsSelected())
                chosen = item.get();
            continue;
        }
        item->SetSelected(false);
        item->UpdateLook();
        if (!chosen && item->GetState() == RecipeContainer::Purchasable)
            chosen = item.get();
    }
    // Without a candidate the first item is still shown, but the pass below selects it only if its
    // state or kind permits.
    if (!chosen)
        chosen = page->GetItemAt(0).get();
    for (const RecipeContainerRef& item : page->GetItems()) {
        item->SetSelected(item.get() == chosen &&
                          (item->GetState() == RecipeContainer::Purchasable || item->IsSelectable()));
        item->UpdateLook();
    }
    page->SetShownItem(chosen);
}

void BookShop::UpdateBuyButton() {
    buttons.buyText = L"ID_TEXT__BUY_ITEM";
    const std::wstring item = CurrentItem();
    const BookItemOffer offer = OfferOf(currentPage, item);
    if (item.empty()) {
        buttons.buy = false;
    } else if (offer.equipment) {
        // The dialog tells whether the cash covers it; selling needs no cash.
        switch (BookShopRules::ActionFor(catalogue, ledger.screen, item)) {
        case BookShopRules::EquipmentAction::Sell:
            buttons.buyText = L"ID_TEXT__SELL_ITEM";
            break;
        case BookShopRules::EquipmentAction::Upgrade:
            buttons.buyText = L"ID_TEXT__UPGRADE_ITEM";
            break;
        case BookShopRules::EquipmentAction::Buy:
            break;
        }
        // A piece the shop keeps, with nothing above it, has no dialog to open.
        buttons.buy = !BookShopRules::DialogFor(catalogue, ledger.screen, required, item).name.empty();
    } else {
        buttons.buy = !offer.locked && !offer.owned && BookShopRules::CanAfford(ledger.cash, offer.price);
    }
}

bool BookShop::MouseMove(int x, int y) {
    RecipePage* page = GetCurrentPage();
    if (IsPageTurning() || !page)
        return false;
    return page->MouseMove(x, y);
}

bool BookShop::MouseDown(int x, int y, int button, int clicks) {
    RecipePage* page = GetCurrentPage();
    // An open dialog blocks clicks, so the mouse cannot change the item while the question about
    // it stands.
    if (IsPageTurning() || !page || button != kLeftButton || !openDialog.empty())
        return false;
    if (!page->MouseDown(x, y))
        return false;
    // Refreshed before the double click is judged: the click may have picked another item, and
    // buttons.buy still describes the previous one.
    UpdateBuyButton();
    if (clicks > 1 && buttons.buy)
        BuyCurrentItem();
    return true;
}

// --- Trades -----------------------------------------------------------------------------------------

bool BookShop::HandleCommand(const std::wstring& name, const std::vector<std::wstring>& arguments) {
    // The result tells whether the name is known, not whether something happened: show_next_page
    // on the last page still gives true.
    if (name == L"show_next_page")
        ShowNextPage();
    else if (name == L"show_prev_page")
        ShowPrevPage();
    else if (name == L"show_next_unlocked_page")
        ShowNextAvailablePage(false);
    else if (name == L"change_mode")
        ToggleMode();
    else if (name == L"change_mode_eq")
        SetMode(1);
    else if (name == L"change_mode_rc")
        SetMode(0);
    else if (name == L"change_sell_mode")
        ToggleEquipmentMode();
    else if (name == L"buy_item")
        BuyCurrentItem();
    else if (name == L"buy_dialog") {
        if (!arguments.empty() && arguments[0] == L"show")
            ShowConfirmBuy();
        else if (!arguments.empty() && arguments[0] == L"close")
            HideConfirmBuy();
    } else if (name == L"confirm_buy") {
        ConfirmBuy();
        host.PlaySound("SOUND_BUYEQUIPMENT");
    } else if (name == L"buy_upgrade") {
        BuyEquipmentByName();
        host.PlaySound("SOUND_BUYEQUIPMENT");
        HideDialogs(arguments);
    } else if (name == L"sell_item") {
        SellCurrentItem();
    } else if (name == L"close_dialog") {
        if (!arguments.empty())
            HideDialogs({arguments[0]});
    } else {
        return false;
    }
    return true;
}

void BookShop::ShowDialog(const std::wstring& name) {
    // openDialog is set only for a dialog the host has shown; otherwise MouseDown would stay
    // blocked by a dialog that is not there.
    if (host.ShowDialog(name))
        openDialog = name;
}

void BookShop::HideDialogs(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
        host.HideDialog(name);
        if (LowerCaseCopyW(name) == LowerCaseCopyW(openDialog))
            openDialog.clear();
    }
}

void BookShop::BuyCurrentItem() {
    if (IsPageTurning())
        return;
    const std::wstring item = CurrentItem();
    if (item.empty())
        return;
    const BookItemOffer offer = OfferOf(currentPage, item);
    // Kept for the answer: ConfirmBuy compares it with the item then shown, and the equipment
    // trades prefer it to the shown item.
    dialogItem = item;
    if (offer.equipment) {
        ShowEquipmentDialogs(item);
        return;
    }
    if (!offer.locked && !offer.owned && BookShopRules::CanAfford(ledger.cash, offer.price))
        ShowConfirmBuy();
}

void BookShop::ShowConfirmBuy() {
    ShowDialog(L"ConfirmBuyRecipe");
}

void BookShop::HideConfirmBuy() {
    HideDialogs({std::begin(kConfirmDialogs), std::end(kConfirmDialogs)});
}

void BookShop::ShowEquipmentDialogs(const std::wstring& item) {
    const BookShopRules::EquipmentDialog trade =
        BookShopRules::DialogFor(catalogue, ledger.screen, required, item);
    if (!trade.name.empty() && host.ShowEquipmentDialog(trade))
        openDialog = trade.name;
}

void BookShop::ConfirmBuy() {
    HideConfirmBuy();
    const std::wstring item = CurrentItem();
    // Payment goes through only for the item that was asked about; on a mismatch lastTrade keeps
    // its earlier value.
    if (item.empty() || item != dialogItem)
        return;
    const BookItemOffer offer = OfferOf(currentPage, item);
    if (offer.equipment) {
        BuyEquipmentByName();
        return;
    }
    lastTrade = BookShopRules::Trade::Refused;
    if (offer.locked || offer.owned)
        return;
    // The copy lets a failed Purchase undo the payment in one step. With 50 in cash and a price of
    // 20, the ledger drops to 30 and is saved; on failure it returns to 50, and the second save
    // overwrites the first.
    const BookShopRules::Ledger before = ledger;
    lastTrade = BookShopRules::BuyPriced(ledger, offer.price);
    if (lastTrade != BookShopRules::Trade::Done)
        return;
    SaveToPlayer(); // the day's record first: the purchase is written to it
    if (!Purchase(currentPage, item)) {
        ledger = before;
        lastTrade = BookShopRules::Trade::Refused;
    }
    SaveToPlayer();
    UpdateBuyButton();
}

void BookShop::BuyEquipmentByName() {
    const std::wstring item = dialogItem.empty() ? CurrentItem() : dialogItem;
    lastTrade = BookShopRules::BuyEquipmentByName(ledger, spots, catalogue, item);
    if (lastTrade == BookShopRules::Trade::Done) {
        // The rebuild may replace the page objects, so the current page is fetched after it and
        // the bought piece is selected again by name.
        RebuildEquipmentSection();
        SaveToPlayer();
        if (RecipePage* page = GetCurrentPage())
            page->SelectByName(item);
    } else {
        host.Report("the purchase of " + NarrowString(item) + " was not made");
    }
    UpdateBuyButton();
}

void BookShop::SellCurrentItem() {
    // Read before the trade, because the rebuild can change which item is shown.
    const std::wstring item = dialogItem.empty() ? CurrentItem() : dialogItem;
    HideDialogs({std::begin(kEquipmentDialogs), std::end(kEquipmentDialogs)});
    lastTrade = BookShopRules::SellEquipment(ledger, catalogue, required, item);
    if (lastTrade == BookShopRules::Trade::Done) {
        RebuildEquipmentSection();
        SaveToPlayer();
    }
    SelectFirstItem();
    UpdateBuyButton();
}

void BookShop::SaveToPlayer() {
    BookShopRules::SaveToPlayer(players, ledger);
}

void BookShop::AwardShopTrophies() {
    for (int id : CollectTrophies()) {
        // Trophies already held are skipped, so they bring no second notice.
        if (id <= 0 || players.HasTrophy(id))
            continue;
        players.AddTrophyNotify(id);
    }
    SaveToPlayer();
}

} // namespace Kit
