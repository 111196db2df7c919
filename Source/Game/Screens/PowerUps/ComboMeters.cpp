/*
 * Turns completed chains or counted actions into money, each meter by its own rule. ChainCombo
 * pays on every charge; ComboChain pays on every charge and again in Start; ComboTiming counts the
 * actions itself and pays when enough of them fall inside a time window. In all three, Start gives
 * the reward together with the logo, sound and tutorial hint.
 */
#include "Game/Screens/PowerUps/ComboMeters.h"

namespace Kit {
namespace {

constexpr float kDefaultWindowSeconds = 1.5f;

} // namespace

// --- ChainCombo --------------------------------------------------------------------

void ChainCombo::Draw(Graphics* g) {
    if (logo)
        logo->Draw(g);
}

void ChainCombo::AddCharge() {
    ClearChains();
    Start();
}

void ChainCombo::Start() {
    StartLogoIfIdle(0, -150);
    PlayStartSoundAndCommand();
    EarnMoney(GetDenomination(-1), 400, 400);
    PostTutorial(L"TutorialFirstTimeComboMeter");
}

// --- ComboChain --------------------------------------------------------------------

void ComboChain::Draw(Graphics* g) {
    ProgressMeter::Draw(g);
}

void ComboChain::Update() {
    ProgressMeter::Update();
    if (TakeStepChanged())
        PlayStepSound();
}

void ComboChain::AddCharge() {
    // Calls the base directly: ChainCombo's version would clear the chains and run Start on every
    // charge.
    ProgressMeter::AddCharge();
    EarnMoney(GetDenomination(0), GetX(), GetY());
    PostTutorial(L"TutorialFirstTimeComboChain");
}

void ComboChain::Start() {
    StartLogoIfIdle(0, -150);
    PlayStartSoundAndCommand();
    EarnMoney(GetDenomination(1), GetX(), GetY());
    FadeOut();
    ProgressMeter::Reset();
}

// --- ComboTiming -------------------------------------------------------------------

ComboTiming::ComboTiming() {
    window.SetDuration(kDefaultWindowSeconds);
    // Running out of time goes through ClearChains alone, so the count is dropped and nothing is
    // paid.
    window.SetOnFinish([this] { ClearChains(); });
}

void ComboTiming::Draw(Graphics* g) {
    if (logo)
        logo->Draw(g);
}

void ComboTiming::Update() {
    ProgressMeter::Update();
    window.Update();
}

bool ComboTiming::LoadConfigDocument(const TiXmlDocument& document, const std::wstring& name) {
    const bool loaded = ProgressMeter::LoadConfigDocument(document, name);
    if (timeLimit > 0)
        window.SetDuration(timeLimit);
    else
        window.Stop();
    return loaded;
}

void ComboTiming::CountAction(int index) {
    if (index < 0 || index >= GetActionCount())
        return;
    // A resetting action that does not count changes nothing here: unlike the
    // base, other chains are not cleared.
    if (!IsActionActive(index))
        return;
    GrowChain(index);
    // Later actions do not extend the window. With actionsAmount 3, the first action opens it and
    // the third must come before it finishes.
    if (!window.IsRunning())
        window.Start();
    ++step;
    stepChanged = true;
    if (step >= points.actionsAmount) {
        ClearChains();
        Start();
    }
}

void ComboTiming::ClearChains() {
    ProgressMeter::ClearChains();
    window.Stop();
    FadeOut();
    ProgressMeter::Reset();
}

void ComboTiming::Start() {
    StartLogoIfIdle(0, -150);
    PlayStartSoundAndCommand();
    const auto& money = GetDenominations();
    const auto first = money.find(0);
    // Without an entry for step 0 no money is paid, but the logo, sound, hint and clearing still
    // happen.
    if (first != money.end())
        EarnMoney(first->second, -400, -400);
    PostTutorial(L"TutorialFirstTimeComboTiming");
    window.Stop();
    FadeOut();
    ClearChains();
}

} // namespace Kit
