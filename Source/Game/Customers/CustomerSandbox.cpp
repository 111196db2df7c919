/*
 * Puts one customer at a time on a bare stage and acts as the host it reports to. The command
 * looks up a template, builds a customer with one order and hands it to Seat, which wires up its
 * display and lets it enter. The customer's calls back to its host only leave a note, a queued
 * animation or a removal flag, and the next Update acts on those notes before it ticks the
 * customer. Either the row of hearts or a bubble given to Seat is set while a customer is on
 * stage, and Update and Draw go by which of the two exists.
 */
#include "Game/Customers/CustomerSandbox.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Money.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"

namespace Kit {

// The customer's hearts as a row of little hearts, flashing while it is told to.
class CustomerSandbox::HeartRow : public CustomerBubble {
public:
    std::shared_ptr<CustomerBubble> CloneBubble() const override { return std::make_shared<HeartRow>(*this); }
    void SyncHearts(int count) override { hearts = count; }
    // The count is ignored: the number of hearts drawn comes from SyncHearts alone.
    void StartFlashing(int count) override { flashing = true; }
    void StopFlashing() override { flashing = false; }
    bool IsFlashing() const override { return flashing; }
    void SetFlashRepeating(bool on) override {}
    void StartOrderDisplay() override {}
    void RefreshOrder() override {}
    void Deactivate() override {}

    // Counts whether or not the row is flashing, so a flash can begin in the middle of a red or a
    // normal phase.
    void Tick() { ++ticks; }
    // Centred on x, the top at y; a flashing row turns red every quarter second.
    void Draw(Graphics* g, int centerX, int top) const {
        static const char* const kHeart[] = {".XX.XX.", "XXXXXXX", "XXXXXXX",
                                             ".XXXXX.", "..XXX..", "...X..."};
        constexpr int kPixel = 3;
        // A heart is 21 pixels wide and is followed by a gap of 4, so hearts stand 25 apart.
        constexpr int kWidth = 7 * kPixel + 4;
        // Ticks 0 to 24 are red, 25 to 49 normal, 50 to 74 red again.
        const bool red = flashing && (ticks / 25) % 2 == 0;
        // Three hearts start 37 pixels left of the centre (3 * 25 / 2, rounded down). The gap
        // after the last heart is counted too.
        int left = centerX - hearts * kWidth / 2;
        for (int h = 0; h < hearts; ++h, left += kWidth)
            for (int row = 0; row < 6; ++row)
                for (int column = 0; column < 7; ++column)
                    if (kHeart[row][column] == 'X') {
                        g->SetColor(red ? Color(199, 46, 64) : Color(237, 97, 115));
                        g->FillRect(left + column * kPixel, top + row * kPixel, kPixel, kPixel);
                    }
    }

private:
    int hearts = 0;
    bool flashing = false;
    int ticks = 0;
};

CustomerSandbox::CustomerSandbox(const CustomerTemplateMap& templates, int x, int floorY)
    : templates(templates), x(x), floorY(floorY) {
    SetCurrentCustomerHost(this);
}

CustomerSandbox::~CustomerSandbox() {
    if (registered)
        CommandListener::Instance().UnregisterHandler(this);
    // Another host may have been installed since; only this sandbox's own entry is cleared.
    if (CurrentCustomerHost() == this)
        SetCurrentCustomerHost(nullptr);
}

void CustomerSandbox::RegisterCommands() {
    CommandListener::Instance().RegisterCommand(
        L"show_customer", this,
        L"show_customer(name[,heartRate]): one customer on the sandbox, waiting for the menu");
    registered = true;
}

void CustomerSandbox::HandleCommand(const std::wstring& name, const std::wstring& arguments) {
    if (name != L"show_customer")
        return;
    const ParsedCommand command(name, arguments);
    // Without a second argument the rate is -1, which ShowCustomer takes as "keep the template's".
    ShowCustomer(command.ArgOrEmpty(0), command.ArgFloat(1, -1.0f));
}

CustomerRef CustomerSandbox::ShowCustomer(const std::wstring& name, float heartRate) {
    // Only the name asked for is lower-cased, so the keys of the map have to be lower case
    // already.
    const auto found = templates.find(LowerCaseCopyW(name));
    if (found == templates.end() || !found->second) {
        messages.push_back("show_customer: no customer \"" + NarrowString(name) + "\"");
        return nullptr;
    }
    auto shown = std::make_shared<Customer>();
    shown->TakeTemplate(*found->second);
    // Zero counts as a given rate; only a negative one is passed over.
    if (heartRate >= 0)
        shown->GetProperties().heartRate = heartRate;
    // An order it will not get: it waits until its patience runs out.
    auto cake = std::make_shared<Food>(L"Cake");
    cake->SetPrice(10);
    shown->AddOrder(CustomerOrder{cake});
    Seat(shown);
    // Read back from the seated customer, so the line gives the values in effect and not those
    // asked for.
    messages.push_back("show_customer: " + NarrowString(found->second->name) + ", " +
                       std::to_string(customer->GetHearts()) + " hearts, one lost every " +
                       FormatString("%g", static_cast<double>(customer->GetProperties().heartRate)) + " s");
    return customer;
}

void CustomerSandbox::Seat(const CustomerRef& who, const std::shared_ptr<Bubble>& ownBubble) {
    // Requests and a pending removal belong to the customer before; a removal left standing would
    // take the new one off at the next tick.
    queue.clear();
    removing = false;
    customer = who;
    bubble = ownBubble;
    hearts.reset();
    if (!customer)
        return;
    if (bubble) {
        customer->SetBubble(bubble);
    } else {
        hearts = std::make_shared<HeartRow>();
        customer->SetBubble(hearts);
    }
    // A new HeartRow holds zero hearts until its SyncHearts is called, so the present number is
    // set once more now that the display is attached.
    customer->SetHearts(customer->GetHearts());
    customer->SetState(CustomerState::WaitingForMenu, false);
    if (bubble)
        bubble->RefreshOrder();
    RefreshPlacement();
    customer->Enter();
}

void CustomerSandbox::Update() {
    // Taking the whole queue first keeps the loop valid when playing an animation queues another
    // one; that one waits for the next tick.
    std::deque<Request> now;
    now.swap(queue);
    for (const Request& request : now)
        if (const CustomerRef who = request.customer.lock())
            who->PlayStateAnimation(request.state);
    // Done here and not in RemoveCustomer, which the customer may call from its own Update:
    // dropping the last reference there would destroy it while its method still runs.
    if (removing) {
        customer.reset();
        hearts.reset();
        bubble.reset();
        removing = false;
    }
    if (customer)
        customer->Update();
    if (hearts)
        hearts->Tick();
    if (bubble)
        bubble->Update();
}

void CustomerSandbox::Draw(Graphics* g) {
    if (!customer)
        return;
    customer->Draw(g);
    // The hearts are 18 pixels high, so starting 22 above the customer leaves 4 pixels free over
    // its head.
    if (hearts && customer->GetState() != CustomerState::Gone)
        hearts->Draw(g, x, customer->GetY() - 22);
    if (bubble)
        bubble->Draw(g);
    if (const auto& money = customer->GetMoney())
        money->Draw(g);
}

void CustomerSandbox::QueueStateAnimation(const std::weak_ptr<Customer>& who, int state) {
    queue.push_back({who, state});
}

void CustomerSandbox::RemoveCustomer(Customer& who) {
    // A customer that has since been replaced on the stage is ignored.
    if (&who == customer.get())
        removing = true;
}

void CustomerSandbox::RefreshPlacement() {
    // With x 400, floorY 500 and a customer 80 wide and 200 high, its top left corner goes to
    // (360, 300).
    if (customer)
        customer->SetPosition(x - customer->GetWidth() / 2, floorY - customer->GetHeight(), true);
}

} // namespace Kit
