/*
 * Passes the logo screen's life on to its LogoSequence: loading, joining and leaving the widget
 * manager, and each tick. Start comes before the screen is added, since the sequence begins its
 * first logo then.
 */
#include "Game/Screens/Start/StartScreen.h"

#include "Framework/Widgets/WidgetManager.h"

namespace Kit {

StartScreen::StartScreen(TransitionHost& host, LogoImageLoader loadImage, std::function<bool()> shuttingDown)
    : Screen(L"Screen"), sequence(host, std::move(loadImage)), shuttingDown(std::move(shuttingDown)) {
    zOrder = Order;
}

StartScreen::~StartScreen() {
    sequence.OnRemoved();
}

void StartScreen::Start() {
    sequence.Start();
}

void StartScreen::AddedToManager(WidgetManager* manager) {
    if (manager)
        sequence.OnAdded(*manager);
    Screen::AddedToManager(manager);
}

void StartScreen::RemovedFromManager(WidgetManager* manager) {
    Screen::RemovedFromManager(manager);
    sequence.OnRemoved();
}

void StartScreen::Update() {
    ++updateCount;
    // Closing is asked on each tick, so the sequence ends even in the middle of a logo.
    const bool closing = shuttingDown && shuttingDown();
    if (sequence.IsFinished() && !closing)
        return;
    MarkDirty();
    sequence.Update(closing);
}

} // namespace Kit
