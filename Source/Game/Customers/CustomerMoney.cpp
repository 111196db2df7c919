// The money a served customer leaves, and its collection.

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/Money.h"
#include "Game/Equipment/EquipmentManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {

// The price and tip given here go into the Money object only. Collecting works the amounts out
// again from GetOrderPrice and GetTip, so the customer's own values must still be right at that
// time.
void Customer::LeaveMoney(float price, float tip) {
    SetClickable(false);
    if (bubble)
        bubble->Deactivate();
    money = std::make_shared<Money>(price, tip);
    // The customer holds the money by shared pointer, so the way back has to be weak: two strong
    // references would keep both alive for good. This needs a customer that is itself held by a
    // shared pointer.
    money->SetOwner(weak_from_this());
    money->ChooseImage();
    EquipmentManager::Instance().FinishBlenderWork();
    if (CustomerHost* host = CurrentCustomerHost())
        host->RefreshPlacement();
}

// Gives the amounts to the caller and sends no earning command, unlike TakeMoney. They are read
// after the host has removed the customer, so the caller should hold its own reference during the
// call. Without money the result is a default MoneyTaken and the customer stays.
Customer::MoneyTaken Customer::CollectMoney() {
    if (!money)
        return MoneyTaken();
    money.reset();
    if (CustomerHost* host = CurrentCustomerHost())
        host->RemoveCustomer(*this);
    return MoneyTaken{GetOrderPrice(), GetTip()};
}

void Customer::TakeMoney() {
    if (!money)
        return;
    CustomerHost* host = CurrentCustomerHost();
    // The tutorial and the customer's behaviours are asked before anything changes, so a refused
    // click leaves the money in place for a later one.
    if (host && !host->TutorialAllows(L"customer_click_money"))
        return;
    if (!delegate.QueryTakeMoney())
        return;
    // The money goes at once: a second click, or a click queued behind this one,
    // finds none.
    const std::shared_ptr<Money> taken = std::move(money);
    money.reset();
    Sounds().PlaySound(L"SOUND_CASH", true, -1);
    CommandListener& commands = CommandListener::Instance();
    commands.PostCommand(L"tutorial_notify(customer_click_money)");
    // A daily order price replaces both price and tip; only without one is the normal amount sent.
    // With price 12.5, tip 3 and money point (100, 200) the command is "mirel_command(
    // 12.5,earn_money_plus_tips,97,201,3 )".
    if (!EarnBonusMoney()) {
        const Point at = GetMoneyPoint();
        commands.ExecuteCommand(FormatStringW(L"mirel_command( %g,earn_money_plus_tips,%d,%d,%g )",
                                              static_cast<double>(GetOrderPrice()), at.x - 3, at.y + 1,
                                              static_cast<double>(GetTip())));
    }
    if (host)
        host->RemoveCustomer(*this);
    commands.PostCommand(L"served_plus(ACTION_MONEY_TAKEN)");
}

// False, with nothing sent, when there is no host or its daily price is 0, and TakeMoney then pays
// the ordinary way. The amount is written with six decimals: 50 becomes "50.000000".
bool Customer::EarnBonusMoney() {
    CustomerHost* host = CurrentCustomerHost();
    const float price = host ? host->GetDailyOrderPrice() : 0.0f;
    if (price == 0)
        return false;
    const Point at = GetMoneyPoint();
    CommandListener::Instance().ExecuteCommand(FormatStringW(L"mirel_command( %f,earn_money,%d,%d )",
                                                             static_cast<double>(price), at.x - 3, at.y + 1));
    return true;
}

// Like LeaveAngry, but the caller names the amount and the host's CustomerLeavesAngry is not
// called. The amount is sent with its sign as given; LeaveAngry sends losses as negative numbers.
// During a daily special no loss is posted.
void Customer::LeaveAngryLosingMoney(int amount) {
    SetState(CustomerState::LeavingAngry, false);
    CustomerHost* host = CurrentCustomerHost();
    if (!(host && host->HasDailySpecial())) {
        const Point at = GetMoneyPoint();
        CommandListener::Instance().PostCommand(
            FormatStringW(L"mirel_command( %f,loose_money,%d,%d )", static_cast<double>(amount), at.x, at.y));
    }
    NotifyVipLeaving();
}

bool Customer::MoneyMouseOver(int x, int y) {
    return money ? money->MouseOver(x, y) : false;
}

bool Customer::MoneyMouseDown(int x, int y, int button, int clickCount) {
    if (!money)
        return false;
    // The click may take the money: it stays alive until the click is over.
    const std::shared_ptr<Money> held = money;
    return held->MouseDown(x, y, button, clickCount);
}

void Customer::ClearBubbleAndMoney() {
    bubble.reset();
    money.reset();
}

} // namespace Kit
