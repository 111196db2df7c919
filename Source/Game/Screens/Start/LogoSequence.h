#pragma once

#include "Game/Screens/Start/FadeTransitions.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class WidgetManager;

// The logos of the start, one after the other: each a FadeTransitions widget of
// its own in the widget manager, fading in over a picture of the logo before. The
// logo screen runs it on the main thread; the start-up's loading thread only reads
// AllLogosShown (the last logo has faded in) and IsFinished (it has faded out).
//
// Without a readable logo the sequence is over at once, and a last logo whose
// fade-in Escape skipped still counts as shown, so the start never waits for ever.
class LogoSequence : public TransitionCallback {
public:
    static constexpr const char* StudioLogoList = "Data/Resources/Logo/Quillon.xml";
    static constexpr const char* LogoList = "Data/Resources/Logo/Logos.xml";

    LogoSequence(TransitionHost& host, LogoImageLoader loadImage);
    ~LogoSequence() override;
    LogoSequence(const LogoSequence&) = delete;
    LogoSequence& operator=(const LogoSequence&) = delete;

    // Reads the "Logo" children of the file's root in order; a logo that does not
    // read is left out, a file that does not read adds nothing.
    void LoadLogoList(const std::string& path);
    // Both lists; with no logo at all the sequence is over.
    void Start();

    // The first logo starts (when there is one) and takes the keyboard focus.
    void OnAdded(WidgetManager& manager);
    // Every logo leaves the widget manager.
    void OnRemoved();
    // A tick of the main thread. `shutdown`: the program is closing, the sequence
    // ends at once. True when the last logo has just ended.
    bool Update(bool shutdown);

    bool AllLogosShown() const { return allLogosShown; }
    bool IsFinished() const { return finished; }
    int CurrentLogo() const { return currentLogo; }
    const std::vector<std::shared_ptr<FadeTransitions>>& Logos() const { return logos; }

    // TransitionCallback: a logo has faded in.
    void TransitionShown(Transitions* transition) override;

private:
    void Begin(FadeTransitions& logo, bool overLastPicture);

    TransitionHost& host;
    LogoImageLoader loadImage;
    WidgetManager* manager = nullptr;
    std::vector<std::shared_ptr<FadeTransitions>> logos;
    int currentLogo = 0;
    int lastLogo = 0;
    // Read by the loading thread.
    std::atomic<bool> allLogosShown{false};
    std::atomic<bool> finished{false};
};

} // namespace Kit
