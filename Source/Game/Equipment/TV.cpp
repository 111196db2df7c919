/*
 * Runs a TV whose channels each have an animation, an optional button and two timers, one for the
 * animation and one for the channel's running time. A click goes from TV::MouseDown to the
 * channel, back to TV::SelectChannel, which decides what to show, and on to SwitchChannel, which
 * makes the change. When a channel's time is up, its timer calls back and the set returns to
 * noise. Channels point back to their set, so BindChannels has to run after they are loaded or
 * copied.
 */
#include "Game/Equipment/TV.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {
namespace {

// Runs a timer on from where it stands (a channel comes back on).
void RunOn(ActionTimer& timer) {
    // A timer that already runs is left alone, so starting a channel twice does not disturb it.
    if (!timer.IsRunning())
        timer.CountUpFromCurrent();
}

} // namespace

// --- Channel -----------------------------------------------------------------------------------

TVChanel::TVChanel(int channelId) : id(channelId) {
    BindTimers();
}

TVChanel::TVChanel(const TVChanel& other) {
    *this = other;
}

TVChanel& TVChanel::operator=(const TVChanel& other) {
    if (&other == this)
        return *this;
    id = other.id;
    animationImage = other.animationImage;
    buttonImage = other.buttonImage;
    animationTimer = other.animationTimer;
    channelTimer = other.channelTimer;
    looping = other.looping;
    broken = other.broken;
    buttonX = other.buttonX;
    buttonY = other.buttonY;
    owner = other.owner;
    animationId = other.animationId;
    buttonImageId = other.buttonImageId;
    hovered = other.hovered;
    isNoise = other.isNoise;
    isTuning = other.isTuning;
    // The copied timers would call back into the other channel.
    BindTimers();
    return *this;
}

// The callbacks capture this and so fit one object only; a copied channel has to bind its own,
// which the assignment does for the copy constructor too.
void TVChanel::BindTimers() {
    animationTimer.SetOnFinish([this] { OnAnimationEnd(); });
    channelTimer.SetOnFinish([this] { OnChannelEnd(); });
}

// Without a ChanelAnimation child the result is false although the id and flags are already set,
// so the caller must drop the channel, as TV::LoadKindParameters does. The button is optional.
bool TVChanel::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    GetXmlIntAttr(element, "chanelID", id);
    isNoise = GetXmlBoolAttr(element, "isNoise", false);
    broken = GetXmlBoolAttr(element, "broken", false);
    isTuning = GetXmlBoolAttr(element, "isTuning", false);
    float seconds = 0;
    GetXmlFloatAttr(element, "chanelTime", seconds);
    channelTimer.SetDuration(seconds);
    const TiXmlElement* animation = element->FirstChildElement("ChanelAnimation");
    if (!animation)
        return false;
    GetXmlStringAttr(animation, "animationID", animationId);
    // Both reads share this variable; clearing it keeps chanelTime from carrying over into the
    // animation's duration.
    seconds = 0;
    GetXmlFloatAttr(animation, "timeToAnimation", seconds);
    animationTimer.SetDuration(seconds);
    if (const TiXmlElement* button = element->FirstChildElement("Button")) {
        GetXmlStringAttr(button, "buttonImageID", buttonImageId);
        GetXmlIntAttr(button, "x", buttonX);
        GetXmlIntAttr(button, "y", buttonY);
    }
    return true;
}

void TVChanel::ResolveResources() {
    animationImage = SceneImageOf(animationId);
    buttonImage = SceneImageOf(buttonImageId);
    if (animationImage && animationImage->celRows >= 0)
        animationTimer.SetCelCount(animationImage->celRows);
}

// Without a button image a channel cannot be hit. Both edges count: with the left at 60 and a
// width of 20, x = 80 still hits.
bool TVChanel::HitTest(int x, int y) const {
    if (!buttonImage || !owner)
        return false;
    const int left = AddOffset(owner->GetX(), buttonX);
    const int top = AddOffset(owner->GetY(), buttonY);
    return left <= x && x <= AddOffset(left, buttonImage->GetWidth()) && top <= y &&
           y <= AddOffset(top, buttonImage->GetHeight());
}

void TVChanel::MouseMove(int x, int y, bool clickable) {
    hovered = clickable && HitTest(x, y);
    if (hovered)
        TheEquipmentHost().SetCursor(kHandCursor);
}

bool TVChanel::MouseDown(int x, int y) {
    if (!HitTest(x, y))
        return false;
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    // The click counts as taken even when SelectChannel refuses the change.
    owner->SelectChannel(id);
    return true;
}

void TVChanel::Start() {
    if (!owner)
        return;
    RunOn(animationTimer);
    RunOn(channelTimer);
}

void TVChanel::StopAnimation() {
    if (!owner)
        return;
    animationTimer.Stop();
    Sounds().StopSound("SOUND_TV_" + std::to_string(id));
}

void TVChanel::OnAnimationEnd() {
    if (!owner || !looping)
        return;
    animationTimer.Stop();
    animationTimer.Start();
}

// Both timers stop before the switch because RunOn skips a running timer. When noise itself runs
// out, SwitchToNoise starts this same channel again, and stopping afterwards would halt it.
void TVChanel::OnChannelEnd() {
    animationTimer.Stop();
    channelTimer.Stop();
    if (owner)
        owner->SwitchToNoise();
}

void TVChanel::Update() {
    if (!owner)
        return;
    animationTimer.Update();
    channelTimer.Update();
}

void TVChanel::DrawAnimation(Graphics* g) {
    if (!owner || !animationImage)
        return;
    // Cels are stacked in rows and only the first column is drawn: an image 300 high with 3 rows
    // has cels 100 high, so cel 2 is read from y = 200. A cel outside the rows draws nothing, and
    // the minimum of 1 avoids a division by zero.
    const int cel = animationTimer.CurrentCel();
    const int rows = std::max(animationImage->celRows, 1);
    if (cel < 0 || cel >= rows)
        return;
    const int celHeight = animationImage->GetHeight() / rows;
    const int celWidth = animationImage->GetWidth() / std::max(animationImage->celColumns, 1);
    const Rect& area = owner->GetAnimationRect();
    g->DrawImageStretchSrc(
        animationImage.get(),
        Rect(AddOffset(owner->GetX(), area.x), AddOffset(owner->GetY(), area.y), area.width, area.height),
        Rect(0, cel * celHeight, celWidth, celHeight));
}

void TVChanel::DrawButton(Graphics* g) {
    if (!hovered || !buttonImage || !owner)
        return;
    g->DrawImage(buttonImage.get(), AddOffset(owner->GetX(), buttonX), AddOffset(owner->GetY(), buttonY));
}

// --- Set ---------------------------------------------------------------------------------------

TV::TV(const std::wstring& id) : Equipment(id) {}

TV::TV(const TV& other) : Equipment(other.GetId()) {
    AssignFrom(other);
}

TV::~TV() = default;

EquipmentRef TV::Clone() const {
    return std::make_shared<TV>(*this);
}

void TV::AssignFrom(const TV& other) {
    if (&other == this)
        return;
    // Watchers are not copied. The copied channels still point at the other set until BindChannels
    // points them here.
    CopyFromEquipment(other);
    channels = other.channels;
    currentChannel = other.currentChannel;
    hearts = other.hearts;
    animationRect = other.animationRect;
    noiseChannel = other.noiseChannel;
    BindChannels();
}

bool TV::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    if (!element)
        return false;
    GetXmlIntAttr(element, "hearts", hearts);
    const TiXmlElement* area = element->FirstChildElement("AnimationRect");
    if (!area)
        return false;
    std::wstring text;
    GetXmlText(area, text);
    ParseRect(text, animationRect);
    channels.clear();
    for (const TiXmlElement* e = element->FirstChildElement("Chanel"); e;
         e = e->NextSiblingElement("Chanel")) {
        TVChanel channel;
        if (channel.Load(e))
            channels[channel.GetId()] = channel; // a later channel of the same id replaces it
    }
    BindChannels();
    return true;
}

void TV::BindChannels() {
    // Found afresh on each call: -1 when no channel is flagged as noise, the last one visited when
    // several are.
    noiseChannel = -1;
    for (auto& [id, channel] : channels) {
        channel.SetOwner(this);
        if (channel.IsNoise())
            noiseChannel = id;
    }
}

void TV::ResolveResources() {
    Equipment::ResetForLevel();
    SwitchToNoise();
}

void TV::ResetForLevel() {
    // Images come before SwitchToNoise so that the noise animation has its cel count when it
    // starts.
    for (auto& entry : channels)
        entry.second.ResolveResources();
    Equipment::ResetForLevel();
    SwitchToNoise();
}

TVChanel* TV::FindChannelToChange(int id) {
    const auto it = channels.find(id);
    return it == channels.end() ? nullptr : &it->second;
}

const TVChanel* TV::FindChannel(int id) const {
    const auto it = channels.find(id);
    return it == channels.end() ? nullptr : &it->second;
}

const TVChanel* TV::FindNoiseChannel() const {
    for (const auto& entry : channels)
        if (entry.second.IsNoise())
            return &entry.second;
    return nullptr;
}

const TVChanel* TV::FindTuningChannel() const {
    for (const auto& entry : channels)
        if (entry.second.IsTuning())
            return &entry.second;
    return nullptr;
}

void TV::AddWatcher(const std::shared_ptr<TVWatcher>& watcher) {
    if (watcher)
        watchers.push_back(watcher);
}

void TV::RemoveWatcher(const TVWatcher* watcher) {
    // Removes one entry per call, and AddWatcher does not look for duplicates, so a watcher added
    // twice has to be removed twice. Expired entries lock to null and match no live watcher.
    const auto it =
        std::find_if(watchers.begin(), watchers.end(),
                     [watcher](const std::weak_ptr<TVWatcher>& w) { return w.lock().get() == watcher; });
    if (it != watchers.end())
        watchers.erase(it);
}

bool TV::SelectChannel(int id) {
    // Each live watcher overwrites the requested id, so the last one decides: with channel 3
    // clicked and favourites 2 and 5, the set goes for 5. A request for noise is not overridden.
    if (id != noiseChannel)
        for (const std::weak_ptr<TVWatcher>& weak : watchers)
            if (const std::shared_ptr<TVWatcher> watcher = weak.lock())
                id = watcher->GetFavouriteChannel();
    const TVChanel* chosen = FindChannel(id);
    if (!chosen)
        return false;
    const TVChanel* current = FindCurrentChannel();
    // On a broken set, a channel flagged broken brings up the tuning channel instead, even over a
    // playing programme.
    if (IsBroken() && chosen->IsBroken()) {
        const TVChanel* tuning = FindTuningChannel();
        if (!current || !tuning)
            return false;
        SwitchChannel(tuning->GetId());
        return true;
    }
    // Noise may be left at once, so it is checked before IsPlaying can refuse the change.
    if (current && current->GetId() == noiseChannel) {
        SwitchChannel(id);
        return true;
    }
    if (current && current->IsPlaying())
        return false; // a programme is not interrupted
    SwitchChannel(id);
    return true;
}

void TV::SwitchToNoise() {
    // A set without noise has -1 here; the lookup then finds no noise channel and the current one
    // stays.
    const TVChanel* noise = FindChannel(noiseChannel);
    if (noise && noise->IsNoise())
        SwitchChannel(noiseChannel);
}

void TV::SwitchChannel(int id) {
    // An unknown id returns before anything is stopped, so the current channel goes on.
    TVChanel* channel = FindChannelToChange(id);
    if (!channel)
        return;
    StopAllChannels();
    currentChannel = id;
    channel->Start();
    // Noise comes on without a sound or commands. Other channels, the tuning one included, are
    // announced: channel 3 with 2 hearts runs "tv_started(3,2)".
    if (id == noiseChannel)
        return;
    Sounds().PlaySound(L"SOUND_CHANGECHANNEL");
    CommandListener::Instance().ExecuteCommand(L"tv_started(" + std::to_wstring(id) + L"," +
                                               std::to_wstring(hearts) + L")");
    CommandListener::Instance().PostCommand(L"served_plus(ACTION_TV_STARTED)");
}

void TV::StopAllChannels() {
    for (auto& entry : channels)
        entry.second.StopAnimation();
}

// Clicks and hovering both ask here, so a running tutorial turns off both.
bool TV::TakesClickAt(int x, int y) {
    if (TheEquipmentHost().IsTutorialRunning())
        return false;
    for (const auto& entry : channels)
        if (entry.second.HitTest(x, y))
            return true;
    return false;
}

bool TV::MouseDown(int x, int y, int, int) {
    if (!TakesClickAt(x, y))
        return false;
    for (auto& entry : channels)
        if (entry.second.MouseDown(x, y))
            return true;
    return false;
}

bool TV::HitTestIfHoverable(int x, int y) {
    // The answer goes to every channel, not just the one hit, so that a button the pointer has
    // left drops its hover.
    const bool takes = TakesClickAt(x, y);
    for (auto& entry : channels)
        entry.second.MouseMove(x, y, takes);
    return takes;
}

void TV::Update() {
    // Only the shown channel's timers are ticked. Its end may change currentChannel during this
    // call; the pointer stays valid because switching does not alter the map.
    if (TVChanel* channel = FindChannelToChange(currentChannel))
        channel->Update();
    Equipment::Update();
}

void TV::Draw(Graphics* g) {
    // The order makes the layers: the animation lies under the set's own image, and a hovered
    // button on top.
    if (TVChanel* channel = FindChannelToChange(currentChannel))
        channel->DrawAnimation(g);
    ImageObject::Draw(g);
    for (auto& entry : channels)
        entry.second.DrawButton(g);
}

} // namespace Kit
