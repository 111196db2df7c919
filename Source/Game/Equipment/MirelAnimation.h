#pragma once

#include "Game/Scene/ImageObject.h"

#include <array>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

// One animation of a station's XML: the picture's resource id ("animationID"), its
// offset ("x", "y"), the cels played (the element's text, numbers separated by
// anything else; empty: all cels), "fps" and "scale" (kept when missing).
struct MirelStateAnimation {
    std::wstring animationId;
    int x = 0;
    int y = 0;
    std::wstring frames;
    int fps = 12;
    float scale = 1.0f;

    // False for a null element.
    bool Read(const TiXmlElement* element);
    // Adds the animation to the object; a picture that is missing adds an empty
    // animation. Whether the picture was there.
    bool AddTo(ImageObject& object) const;
};

// The heroine standing at the decorating station: idle, working while the
// decorating dialog is open, calling when the decoration is done, and losing when
// the day is lost. Each state has its animation from the station's XML:
//
//   <MirelAnimation>
//     <Idle animationID="IMAGE_STATION_BAKER" fps="6">0,1</Idle>
//     <Working animationID="IMAGE_STATION_BAKER">2,3</Working> <Calling ../> <Loosing ../>
//   </MirelAnimation>
//
// Tags are matched in any letter case; others are ignored. Idle, working and
// calling loop; losing plays once and stays on its last frame. The station
// updates, draws and moves it with itself. Main thread.
class MirelAnimation : public ImageObject {
public:
    enum State : unsigned { Idle = 0, Working = 1, Calling = 2, Loosing = 3, NoState = 4 };
    static constexpr int kStateCount = 4;

    MirelAnimation();
    MirelAnimation(const MirelAnimation& other);
    ~MirelAnimation() override;

    // The state of a tag, any letter case; NoState for another.
    static State StateFromText(const std::wstring& text);

    // Reads the element's child `MirelAnimation`; false without one (or for a null
    // element). A later element of a state reads its record again.
    bool Load(const TiXmlElement* element);
    // The animations again from the states' pictures: one per state, in state
    // order, an empty one where the picture is missing (so that each state keeps
    // its own).
    void ResolveImages();
    // States past Loosing are ignored.
    void SetState(unsigned state);
    State GetState() const { return state; }
    void SetLoosing() { SetState(Loosing); }
    // The state's animation from its start.
    void ApplyState();
    const MirelStateAnimation& GetStateAnimation(State which) const { return records[which]; }
    void CopyFrom(const MirelAnimation& other);

    // One tick; a state's animation that ended starts again, except losing.
    void Update() override;

private:
    State state = Idle;
    std::array<MirelStateAnimation, kStateCount> records;
};

using MirelAnimationRef = std::shared_ptr<MirelAnimation>;

} // namespace Kit
