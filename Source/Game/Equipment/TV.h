#pragma once

#include "Framework/Graphics/Image.h"
#include "Framework/Util/Rect.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Scene/ActionTimer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class TV;

// Whoever watches the set and has a say in what it shows: a customer who always
// wants the same channel. The set asks each watcher, in the order they came, when
// the player picks a channel; the last one's favourite wins.
class TVWatcher {
public:
    virtual ~TVWatcher() = default;
    virtual int GetFavouriteChannel() const = 0;
};

// One channel of the television: a programme (an animation strip shown in the
// set's screen area, one cel per row), how long it plays in all, and the button
// on the set that picks it, shown while the mouse is over it.
//
//   <Chanel chanelID="2" chanelTime="6" isNoise="FALSE" broken="FALSE" isTuning="FALSE">
//     <ChanelAnimation animationID="IMAGE_TV_CARTOON" timeToAnimation="1"/>
//     <Button buttonImageID="IMAGE_TV_BUTTON_2" x="70" y="62"/>
//   </Chanel>
//
// A channel's play time adds up over all the times it is on; it starts again only
// once it has run out. Its animation repeats while it plays.
class TVChanel {
public:
    explicit TVChanel(int id = -1);
    TVChanel(const TVChanel& other);
    TVChanel& operator=(const TVChanel& other);

    // False without `ChanelAnimation` (the channel is left out).
    bool Load(const TiXmlElement* element);
    void ResolveResources();
    void SetOwner(TV* set) { owner = set; }

    // The hand over the button; `hovered` follows the mouse while the TV takes
    // clicks.
    void MouseMove(int x, int y, bool clickable);
    // A click on the button asks the set for this channel.
    bool MouseDown(int x, int y);
    bool HitTest(int x, int y) const;

    // Runs both timers on from where they stand.
    void Start();
    // The animation back to its start and the channel's sound stopped; the play
    // time stays.
    void StopAnimation();
    void Update();
    void DrawAnimation(Graphics* g);
    void DrawButton(Graphics* g);

    int GetId() const { return id; }
    bool IsPlaying() const { return channelTimer.IsRunning(); }
    bool IsNoise() const { return isNoise; }
    bool IsBroken() const { return broken; }
    bool IsTuning() const { return isTuning; }
    bool IsLooping() const { return looping; }
    bool IsHovered() const { return hovered; }
    const ActionTimer& GetChannelTimer() const { return channelTimer; }
    const ActionTimer& GetAnimationTimer() const { return animationTimer; }
    // The button's picture and its place on the set.
    const SharedImageRef& GetButtonImage() const { return buttonImage; }
    int GetButtonX() const { return buttonX; }
    int GetButtonY() const { return buttonY; }

private:
    void BindTimers();
    void OnAnimationEnd();
    void OnChannelEnd();

    int id = -1;
    SharedImageRef animationImage;
    SharedImageRef buttonImage;
    ActionTimer animationTimer;
    ActionTimer channelTimer;
    // The data has no say here: a programme's animation repeats until its play
    // time ends.
    bool looping = true;
    bool broken = false;
    int buttonX = 0;
    int buttonY = 0;
    TV* owner = nullptr; // not owned
    std::wstring animationId;
    std::wstring buttonImageId;
    bool hovered = false;
    bool isNoise = false;
    bool isTuning = false;
};

// The television the customers watch (kind number 4): its channels' buttons on
// the set; a programme plays for its channel's time and cannot be interrupted,
// then the set shows noise again. Starting a programme executes
// "tv_started(<channel>,<hearts>)" (the customers who like that channel are
// pleased) and posts "served_plus(ACTION_TV_STARTED)". A broken set cannot
// receive a `broken` channel and shows the tuning channel instead.
//
//   <TV hearts="2"> <TV/> <Images><Image id="IMAGE_TV"/></Images>
//     <AnimationRect>14,12,92,62</AnimationRect>
//     <Chanel chanelID="0" isNoise="TRUE" chanelTime="0"> ... </Chanel> ...
//   </TV>
//
// Main thread.
class TV : public Equipment {
public:
    using ChannelMap = std::map<int, TVChanel>;

    explicit TV(const std::wstring& id);
    TV(const TV& other);
    ~TV() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::TV); }
    void AssignFrom(const TV& other);

    // `hearts`, `AnimationRect` and the channels; false without `AnimationRect`
    // (no channels then).
    bool LoadKindParameters(const TiXmlElement* element) override;
    void ResolveResources() override;
    // The channels' pictures, the base's step, then noise.
    void ResetForLevel() override;

    // The player's choice of a channel (see the class comment); the watchers'
    // favourite replaces any but the noise channel. Whether a channel came on.
    bool SelectChannel(int id);
    void SwitchToNoise();
    void SwitchChannel(int id);
    void StopAllChannels();

    // Watchers are held weakly: one that is gone has no say.
    void AddWatcher(const std::shared_ptr<TVWatcher>& watcher);
    void RemoveWatcher(const TVWatcher* watcher);

    const TVChanel* FindCurrentChannel() const { return FindChannel(currentChannel); }
    const TVChanel* FindChannel(int id) const;
    const TVChanel* FindNoiseChannel() const;
    const TVChanel* FindTuningChannel() const;
    const ChannelMap& GetChannels() const { return channels; }
    int GetCurrentChannelId() const { return currentChannel; }
    int GetHearts() const { return hearts; }
    const Rect& GetAnimationRect() const { return animationRect; }

    // No clicks while a tutorial runs; the first channel button hit takes one.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // Every channel button lights up under the mouse.
    // A channel's button, while no lesson runs.
    bool TakesClickAt(int x, int y) override;
    bool HitTestIfHoverable(int x, int y) override;
    void Update() override;
    // The programme under the set's own picture, then the buttons.
    void Draw(Graphics* g) override;

private:
    TVChanel* FindChannelToChange(int id);
    void BindChannels();

    int currentChannel = -1;
    ChannelMap channels;
    int hearts = 0;
    Rect animationRect;
    std::vector<std::weak_ptr<TVWatcher>> watchers;
    int noiseChannel = -1;
};

} // namespace Kit
