#pragma once

#include "Game/Scene/ActionTimer.h"
#include "Game/Screens/PowerUps/ProgressMeter.h"

namespace Kit {

// The money meters of the cursor-served shops. They stay in the charging phase;
// their rewards are money commands of the heroine's manager,
// "mirel_command( amount,earn_money,x,y )", executed at once.

// Every completed chain pays the money of the bar's step (there is no bar to
// see: only the logo is drawn).
class ChainCombo : public ProgressMeter {
public:
    void Draw(Graphics* g) override;
    // Clears the chains and pays (Start).
    void AddCharge() override;
    // Logo at (0, -150) when idle, start sound and command, the money of the
    // bar's step at (400, 400), the combo tutorial hint. The state stays.
    void Start() override;
};

// The pizza shop's meter: every completed chain pays step 0's money at the
// meter and fills the bar; a full bar pays step 1's money and empties.
class ComboChain : public ChainCombo {
public:
    // The bar and the logo.
    void Draw(Graphics* g) override;
    void Update() override;
    void AddCharge() override;
    void Start() override;
};

// The fashion shop's meter: actionsAmount counted actions within time_limit
// seconds of the first pay step 0's money; when the window runs out first, the
// count starts again. Only the logo is drawn.
class ComboTiming : public ProgressMeter {
public:
    ComboTiming();

    void Draw(Graphics* g) override;
    void Update() override;
    // The base reading; a time_limit above 0 becomes the window's length, else
    // the window is stopped (its length stays, 1.5 s at first).
    bool LoadConfigDocument(const TiXmlDocument& document, const std::wstring& name) override;
    // Counts without clearing the other chains; the first counted action opens
    // the window.
    void CountAction(int index) override;
    // Chains emptied, window stopped, fade-out, the count back to 0.
    void ClearChains() override;
    void Start() override;

    const ActionTimer& GetWindow() const { return window; }

private:
    ActionTimer window;
};

} // namespace Kit
