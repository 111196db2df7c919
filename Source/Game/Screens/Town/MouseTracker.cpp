/*
 * Runs a mouse-following gesture as a screen. The constructor hands the installed trail switch to
 * the track, then StartScreen loads the task and has it start again on completion. Mouse moves and
 * presses go to both the track and the base screen, while Update and Draw carry the particles and
 * the prompt. The trail switch is shared by the whole program and guarded by trailLock; only the
 * constructor reads it.
 */
#include "Game/Screens/Town/MouseTracker.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/Town/NoticeQueue.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <mutex>

namespace Kit {

namespace {

std::mutex trailLock;
std::function<void(bool)>& InstalledTrailSwitch() {
    static std::function<void(bool)> installed;
    return installed;
}

} // namespace

void MouseTracker::SetTrailSwitch(std::function<void(bool on)> callback) {
    std::lock_guard<std::mutex> hold(trailLock);
    InstalledTrailSwitch() = std::move(callback);
}

MouseTracker::MouseTracker() : Screen(L"MouseTracker") {
    {
        std::lock_guard<std::mutex> hold(trailLock);
        track.SetTrailSwitch(InstalledTrailSwitch());
    }
    StartScreen();
}

MouseTracker::~MouseTracker() = default;

void MouseTracker::StartScreen() {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(kTrackFile, document) || !document.RootElement())
        return;
    const TiXmlElement* holder = document.RootElement()->FirstChildElement("SomeNode");
    // Without the file, its root or this element the screen still opens, with no task loaded and
    // no completion callback set.
    if (!holder)
        return;
    track.LoadTask(*holder);
    track.SetOnTaskCompleted([this](const std::wstring&) { track.StartAll(); });
}

const wchar_t* MouseTracker::Prompt() const {
    return track.IsActive() ? L"Move through line" : L"Click to start";
}

void MouseTracker::Update() {
    // A true result ends the tick here, so the particles stand still as well.
    if (TickPause())
        return;
    Screen::Update();
    track.UpdateParticles();
}

void MouseTracker::Draw(Graphics* g) {
    Screen::Draw(g);
    g->SetColor(Color(255, 255, 255, 255));
    track.DrawParticles(g);
    g->SetColor(Color(255, 255, 255, 255));
    if (Font* font = TheScreenEnvironment().GetFont("FONT_DIALOG12"))
        font->DrawString(*g, 20, 20 + font->ascent, Prompt(), Color(255, 255, 255, 255),
                         Rect(0, 0, 1024, 768));
}

void MouseTracker::MouseMove(int x, int y) {
    track.OnMouseMove(x, y);
    Screen::MouseMove(x, y);
}

void MouseTracker::MouseDown(int x, int y, int button, int clickCount) {
    Screen::MouseDown(x, y, button, clickCount);
    track.StartAll();
}

} // namespace Kit
