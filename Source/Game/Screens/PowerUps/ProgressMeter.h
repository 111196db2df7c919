#pragma once

#include "Game/Scene/TimerCounter.h"
#include "Game/Screens/PowerUps/PowerUpServices.h"
#include "Game/Screens/PowerUps/ProgressBar.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace Kit {

// The numbers of a meter, from its power-up file.
struct MeterPoints {
    int toStart = 10;      // charge that starts the working phase
    int plus = 1;          // charge (or work) added per charge step
    int minus = 1;         // work drained per second
    int toWork = 20;       // work at the start of the working phase
    int actionsAmount = 3; // length of a run of one action that makes a charge step
};

// The power-up meter of a playing screen. Customers, equipment and the heroine
// report what the player did with `served_plus(ACTION_...)`; the screen hands the
// action name to OnAction. Each action kind has a chain: a run of the same
// counted action, unbroken by another counted action, that reaches
// actionsAmount is one charge step. Charge steps fill the meter (the charging
// phase, a blue bar); a full meter starts the working phase (a red bar drained
// once a second after a 1.3x start pulse), shows the logo and, in the
// subclasses, plays the file's sounds and posts its command.
//
// The flags a subclass reacts to (step changed, working phase started or
// ended) are set here and read, once, by the subclass's Update.
class ProgressMeter : public ProgressBar {
public:
    enum State : std::uint8_t { Unset = 0, Charging = 1, Working = 2 };

    // The six actions the game reports are known (none counts) until a file
    // replaces them: ACTION_MENUS_GIVEN 0, ACTION_MONEY_TAKEN 1,
    // ACTION_OVENS_STARTED 2, ACTION_FROST_STARTED 3, ACTION_DECOR_STARTED 4,
    // ACTION_RIBBONER_STARTED 5. The logo comes from the installed maker.
    ProgressMeter();
    ~ProgressMeter() override;

    // Back to charging with fill, charge, work and step at 0 (the pending flags
    // and the chains stay).
    void Reset() override;
    // The bar, then the logo.
    void Draw(Graphics* g) override;
    void Update() override;

    // Reads a power-up file (see LoadConfigDocument). Runs while the screen
    // loads, on the loader's thread.
    bool LoadConfig(const std::wstring& path);
    // Reads the PowerUp/ProgressMeter element of a parsed document: position,
    // points, the LOGO, BAR_BACK and BAR_METER images, the money per step
    // (Progress), the counted actions (Action), the command, the sounds and the
    // logo's particle template. False, with nothing changed, when the document
    // has no PowerUp element with a ProgressMeter; every problem is reported
    // (GetLoadMessages), and on the debug output and the console.
    virtual bool LoadConfigDocument(const TiXmlDocument& document, const std::wstring& name);
    // Defaults: no actions, no images, no money steps, the points of MeterPoints,
    // the meter invisible (alpha 0) until its first charge. time_limit, the
    // command and the sounds stay.
    void ResetToDefaults();
    void SetParameters(int pointsToStart, int pointsPlus, int pointsMinus, int pointsToWork,
                       int actionsAmount);

    void FadeIn() { StartFadeIn(); }
    void FadeOut() { StartFadeOut(); }

    // The name of a known action counts (CountAction); any other is ignored.
    void OnAction(const std::wstring& name);
    // Counts one action: an action neither active nor resetting is ignored;
    // another non-empty chain clears all chains; a resetting action stops there;
    // an active one grows its chain, and a chain of actionsAmount is a charge
    // step (step + 1, chains cleared, AddCharge).
    virtual void CountAction(int index);
    // A charge step: while working, work + plus up to toWork; else the bar fills
    // by plus (fading in when invisible) and a full bar starts the working phase.
    virtual void AddCharge();
    // The working phase: work = toWork, a red bar, the 1.3x pulse twice; the
    // logo starts at (0, 0).
    virtual void Start();
    virtual void ClearChains();
    void ResetChains() { ClearChains(); }

    // Appends an action: index = the number of actions before it.
    void AddAction(const std::wstring& name, bool active, bool resets);
    void SetActionActive(int index, bool on);
    void SetActionResets(int index, bool on);

    // The money of a step: exactly that step's, else the smallest step's; 0
    // without any. A negative step is worked out from the bar (work or charge
    // divided by plus).
    int GetDenomination(int step) const;

    int GetStep() const { return step; }
    bool TakeStepChanged();
    bool TakeStarted();
    // Read and clear; when set the meter fades out, unless charge has been
    // collected since the working phase ended.
    bool TakeEnded();
    bool IsWorking() const { return state == Working; }
    State GetState() const { return state; }
    bool IsStarted() const { return started; }
    int GetCurrentChainLength() const;
    bool AreChainsEmpty() const;
    // The logo exists and is showing; the screen's wrap-up waits for it.
    bool IsLogoEffectActive() const;

    int GetCharge() const { return charge; }
    int GetWork() const { return work; }
    const MeterPoints& GetPoints() const { return points; }
    float GetTimeLimit() const { return timeLimit; }
    const std::wstring& GetCommand() const { return command; }
    const std::wstring& GetStartSound() const { return startSound; }
    const std::wstring& GetEndSound() const { return endSound; }
    const std::vector<std::wstring>& GetStepSounds() const { return stepSounds; }
    const std::map<int, int>& GetDenominations() const { return denominations; }
    int GetActionCount() const { return static_cast<int>(activeFlags.size()); }
    // -1 for a name that is not an action.
    int FindAction(const std::wstring& name) const;
    LogoEffect* GetLogoEffect() const { return logo.get(); }
    // What the last load reported, one line each.
    const std::vector<std::wstring>& GetLoadMessages() const { return loadMessages; }

protected:
    // The working phase, with the logo started at (logoX, logoY).
    void StartWorking(int logoX, int logoY);
    bool IsActionActive(int index) const { return activeFlags[static_cast<size_t>(index)]; }
    bool DoesActionReset(int index) const { return resetsFlags[static_cast<size_t>(index)]; }
    void GrowChain(int index) { ++chains[static_cast<size_t>(index)]; }
    // Starts the logo at (x, y) when there is one and it is not showing.
    void StartLogoIfIdle(int x, int y);
    // The start sound and the file's command, each when not empty.
    void PlayStartSoundAndCommand();
    // The step sound of the current step (numbered from 1), when there is one.
    void PlayStepSound();
    // Executes the heroine's money command for amount at (x, y) when amount > 0.
    static void EarnMoney(int amount, int x, int y);
    static void PostTutorial(const std::wstring& name);

    State state = Unset;
    bool started = false;
    bool startedEvent = false;
    bool endedEvent = false;
    int charge = 0;
    int work = 0;
    int step = 0;
    bool stepChanged = false;
    MeterPoints points;
    float timeLimit = 0;
    std::unique_ptr<LogoEffect> logo;

private:
    void Drain();
    void Report(const std::wstring& message);
    void ReadImages(const TiXmlElement* meter, const std::wstring& name);
    void ReadMoneyAndActions(const TiXmlElement* meter, const std::wstring& name);
    void ReadSounds(const TiXmlElement* meter);
    void ReadLogoParticles(const TiXmlElement* meter, const std::wstring& name);

    // Length of the current run of each action; active and resets flags.
    std::vector<int> chains;
    std::vector<bool> activeFlags;
    std::vector<bool> resetsFlags;
    std::map<std::wstring, int> actionIndices;
    std::map<int, std::wstring> actionNames;
    std::map<int, int> denominations;
    TimerCounter workTimer;
    std::wstring command;
    std::wstring startSound;
    std::wstring endSound;
    std::vector<std::wstring> stepSounds;
    std::vector<std::wstring> loadMessages;
};

} // namespace Kit
