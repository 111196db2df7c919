#pragma once

#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Graphics;
}

namespace Particles {
class ParticleSystem;
}

namespace Kit {

// One mouse gesture: the mouse has to follow one or more tracks (smooth curves
// through given points), each entered within its first 5 % and followed without
// going back or straying farther than the dispersion, within a time limit for the
// whole gesture. A value: copied whole when queued (its particle effect is not
// copied).
struct MouseTask {
    // The curve's samples per segment.
    static constexpr int kGranularity = 40;
    // The least dispersion, in pixels.
    static constexpr float kMinDispersion = 10.0f;

    MouseTask();
    MouseTask(const MouseTask& other);
    MouseTask& operator=(const MouseTask& other);
    ~MouseTask();

    // Reads a `MouseTask` element: `name` (not empty), `time` (above 0),
    // `dispersion`, and its `Track` children (`points` "(x,y)(x,y)...",
    // `follow_particle`). False (and `valid` false) when the task cannot be one.
    bool Read(const TiXmlElement& element);
    // The points of a `points` text; a track needs two.
    static std::vector<Point> ParsePoints(const std::wstring& text);

    // Checks a point against the current track; true when it is accepted.
    bool TrackPoint(int x, int y);

    std::wstring name;
    float time = 0;
    float dispersion = kMinDispersion;
    std::deque<NaturalCubicSpline> tracks;
    std::deque<int> followParticles;
    float progress = 0;
    float trackLength = 0;
    bool finished = false;
    bool started = false;
    bool justStarted = false;
    bool valid = false;
    std::unique_ptr<Particles::ParticleSystem> particles;
};

// The gesture tasks of a screen and the queue of the active ones: the first active
// task is the current one, fed the mouse's positions; a refused point or the time
// limit sends it back to the start of its current track, a finished task calls
// the owner back and leaves the queue.
class MouseTrack {
public:
    MouseTrack();
    virtual ~MouseTrack();
    MouseTrack(const MouseTrack&) = delete;
    MouseTrack& operator=(const MouseTrack&) = delete;

    virtual void DrawParticles(Graphics* g);
    // One 10 ms tick: the time limit and the follow particle.
    virtual void UpdateParticles();
    virtual bool AddTask(const MouseTask& task);
    // Reads the first `MouseTask` child of the element; false when there is none or
    // it is not a task.
    virtual bool LoadTask(const TiXmlElement& element);
    // Every task becomes active, the first current; false without tasks.
    virtual bool StartAll();
    // Only the named task (lower-cased) becomes active; false when there is none.
    virtual bool StartTask(const std::wstring& name);
    virtual void OnMouseMove(int x, int y);
    virtual bool IsActive() const { return !active.empty(); }
    virtual void ClearActive() { active.clear(); }
    // Reads the `SomeNode` child of the file's root; false without a root or one.
    virtual bool LoadFromFile(const std::string& path);

    // Called with the name of a finished task.
    void SetOnTaskCompleted(std::function<void(const std::wstring&)> callback) {
        onCompleted = std::move(callback);
    }
    // Switches the cursor's mouse-move trail off while a particle effect follows
    // the mouse, and on again.
    void SetTrailSwitch(std::function<void(bool on)> callback) { trailSwitch = std::move(callback); }

    const std::deque<MouseTask>& Definitions() const { return definitions; }
    const std::deque<MouseTask>& ActiveTasks() const { return active; }
    const std::wstring& CurrentName() const { return currentName; }
    const ActionTimer& TaskTimer() const { return taskTimer; }
    const Particles::ParticleSystem* FollowParticle() const { return followParticle; }

private:
    void FinishIfDone();
    void ResetCurrent();
    void OnTimer();
    void SwitchTrail(bool on);

    std::deque<MouseTask> definitions;
    std::map<std::wstring, int> nameIndex;
    std::deque<MouseTask> active;
    std::wstring currentName;
    std::function<void(const std::wstring&)> onCompleted;
    std::function<void(bool)> trailSwitch;
    ActionTimer taskTimer;
    Particles::ParticleSystem* followParticle = nullptr;
};

} // namespace Kit
