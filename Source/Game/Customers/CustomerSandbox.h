#pragma once

#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Bubble;
class Graphics;

// A stage for one customer outside any shop, for trying customers out: the
// command "show_customer(name[,heartRate])" puts a customer of a template on it,
// waiting for the menu with its template's hearts (and the heart rate given, in
// seconds) and an order of a cake at 10 that nobody brings. The sandbox is the customer's host while it
// lives: it plays the customer's state animations a tick after they are asked for and takes the customer off
// the stage when it has left. The customer's hearts are shown as a row over it, flashing at the last one,
// unless the customer was seated with a bubble of its own (Seat), which the sandbox then updates and draws
// with the customer and its money. Main thread only.
class CustomerSandbox : public CustomerHost, public CommandHandler {
public:
    // `templates` must outlive the sandbox. The customer stands with its feet on
    // (x, floorY).
    CustomerSandbox(const CustomerTemplateMap& templates, int x, int floorY);
    ~CustomerSandbox() override;
    CustomerSandbox(const CustomerSandbox&) = delete;
    CustomerSandbox& operator=(const CustomerSandbox&) = delete;

    // Registers "show_customer" with the program's command registry.
    void RegisterCommands();

    // The customer of the template (names compare ignoring case); null, with a
    // line in the messages, when there is none. A negative heart rate keeps the
    // template's.
    CustomerRef ShowCustomer(const std::wstring& name, float heartRate = -1);
    // Puts a customer made elsewhere on the stage in place of the one there,
    // waiting for the menu with its hearts. With a bubble the bubble shows its
    // order and hearts (given its images already); without one the row of hearts
    // does.
    void Seat(const CustomerRef& who, const std::shared_ptr<Bubble>& bubble = nullptr);
    const CustomerRef& GetCustomer() const { return customer; }
    const std::shared_ptr<Bubble>& GetBubble() const { return bubble; }
    // What the command has answered, one line each.
    const std::vector<std::string>& GetMessages() const { return messages; }

    // One tick: the queued state animations, the customer's removal, the customer
    // and its bubble.
    void Update();
    // The customer and its hearts, or the customer, its bubble and its money.
    void Draw(Graphics* g);

    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override;

    void QueueStateAnimation(const std::weak_ptr<Customer>& who, int state) override;
    void RemoveCustomer(Customer& who) override;
    void RefreshPlacement() override;

private:
    class HeartRow;
    struct Request {
        std::weak_ptr<Customer> customer;
        int state;
    };

    const CustomerTemplateMap& templates;
    int x;
    int floorY;
    CustomerRef customer;
    std::shared_ptr<HeartRow> hearts;
    std::shared_ptr<Bubble> bubble;
    std::deque<Request> queue;
    bool removing = false;
    bool registered = false;
    std::vector<std::string> messages;
};

} // namespace Kit
