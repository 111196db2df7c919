/*
 * Checks the mouse's path against curves and reports a gesture once its last curve has been
 * followed to the end. OnMouseMove hands each position to the front task of the active queue;
 * TrackPoint accepts or refuses it, and MouseTrack turns the answer into timer, trail and particle
 * changes. The time limit starts with the first accepted point and runs on across all tracks of
 * the task. The task owns its particle effect while followParticle only points at it, so the
 * pointer has to be cleared whenever the effect goes. UpdateParticles has to be called on each
 * tick, as it drives both the limit and the effect.
 */
#include "Game/Screens/Town/MouseTrack.h"

#include "Framework/Util/StringUtil.h"
#include "Particles/ParticleSystem.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

constexpr float kTickSeconds = 0.01f;
constexpr float kEnterFraction = 0.05f;
// The share of a track's length that may be left at its end: a track 400 long counts as done from
// 380 on.
constexpr float kCompleteFraction = 0.05f;
constexpr float kParticleStepsPerSecond = 30.0f;

} // namespace

// --- MouseTask ------------------------------------------------------------------------------

MouseTask::MouseTask() = default;

// The particle effect has a single owner and is left out, so a copy starts without one.
MouseTask::MouseTask(const MouseTask& other)
    : name(other.name), time(other.time), dispersion(other.dispersion), tracks(other.tracks),
      followParticles(other.followParticles), progress(other.progress), trackLength(other.trackLength),
      finished(other.finished), started(other.started), justStarted(other.justStarted), valid(other.valid) {}

MouseTask& MouseTask::operator=(const MouseTask& other) {
    if (this != &other) {
        // The copy is made before anything changes, so a failure while copying leaves this task as
        // it was.
        MouseTask copy(other);
        name = std::move(copy.name);
        time = copy.time;
        dispersion = copy.dispersion;
        tracks = std::move(copy.tracks);
        followParticles = std::move(copy.followParticles);
        progress = copy.progress;
        trackLength = copy.trackLength;
        finished = copy.finished;
        started = copy.started;
        justStarted = copy.justStarted;
        valid = copy.valid;
        particles.reset();
    }
    return *this;
}

MouseTask::~MouseTask() = default;

std::vector<Point> MouseTask::ParsePoints(const std::wstring& text) {
    std::vector<Point> points;
    std::wstring piece;
    auto takePiece = [&] {
        std::vector<int> numbers;
        std::wstring run;
        // "10,-20" gives the runs "10" and "-20". The last number has no separator after it, so
        // endRun is called once more after the loop.
        auto endRun = [&] {
            // A run of digits and minus signs; one without a digit is no number.
            if (run.find_first_of(L"0123456789") != std::wstring::npos)
                numbers.push_back(ParseIntW(run, 0));
            run.clear();
        };
        for (wchar_t c : piece) {
            if ((c >= L'0' && c <= L'9') || c == L'-')
                run += c;
            else
                endRun();
        }
        endRun();
        // Numbers after the second are ignored and a piece with fewer gives no point, which also
        // drops blanks between two brackets.
        if (numbers.size() >= 2)
            points.emplace_back(numbers[0], numbers[1]);
        piece.clear();
    };
    for (wchar_t c : text) {
        // Either bracket ends a piece, so "(1,2)(3,4)" is cut into "1,2" and "3,4"; the empty
        // piece between ")" and "(" is skipped.
        if (c == L'(' || c == L')') {
            if (!piece.empty())
                takePiece();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        takePiece();
    return points;
}

bool MouseTask::Read(const TiXmlElement& element) {
    valid = false;
    std::wstring text;
    if (!GetXmlStringAttr(&element, "name", text) || text.empty())
        return false;
    name = text;
    float limit = 0;
    // Written as a negated comparison so that a value that is not a number is refused along with 0
    // and less.
    if (!GetXmlFloatAttr(&element, "time", limit) || !(limit > 0))
        return false;
    time = limit;
    float spread = kMinDispersion;
    GetXmlFloatAttr(&element, "dispersion", spread);
    dispersion = spread < kMinDispersion ? kMinDispersion : spread;
    tracks.clear();
    followParticles.clear();
    for (const TiXmlElement* track = element.FirstChildElement("Track"); track;
         track = track->NextSiblingElement("Track")) {
        std::wstring pointsText;
        GetXmlStringAttr(track, "points", pointsText);
        std::vector<Point> points = ParsePoints(pointsText);
        // One track with too few points refuses the whole task, and `valid` is still false from
        // the start of the function.
        if (points.size() < 2)
            return false;
        // Two points make a curve through the first and the second taken twice.
        if (points.size() == 2)
            points.push_back(points[1]);
        NaturalCubicSpline curve;
        curve.SetCurve(points, false, kGranularity);
        tracks.push_back(curve);
        int particle = 0;
        GetXmlIntAttr(track, "follow_particle", particle);
        // Added even when the attribute is missing (as 0), so both lists have one entry for each
        // track read.
        followParticles.push_back(particle);
    }
    valid = !tracks.empty();
    return valid;
}

bool MouseTask::TrackPoint(int x, int y) {
    if (finished)
        return false;
    if (tracks.empty()) {
        finished = true;
        return false;
    }
    // A reference into the queue, so it must not be used after pop_front below; the length is
    // copied out for that reason.
    const NaturalCubicSpline& track = tracks.front();
    trackLength = track.GetLength();
    const float spread = dispersion < kMinDispersion ? kMinDispersion : dispersion;
    const float p = track.FractionNear(x, y, spread);
    // With progress 0 a point at 0.03 enters the track and one at 0.2 is refused. With progress
    // 0.3 a point at 0.28 is refused as a step back, while 0.3 itself passes. A refusal sets
    // progress to 0, so the track has to be entered again at its beginning.
    if (p <= 0 || p < progress || (progress == 0 && p > kEnterFraction)) {
        progress = 0;
        return false;
    }
    if (!started) {
        started = true;
        // Tells OnMouseMove once that the gesture has begun. `started` stays set when the next
        // track comes up, so neither the time limit nor the effect begins anew there.
        justStarted = true;
        if (!followParticles.empty()) {
            particles.reset();
            const int number = followParticles.front();
            const Particles::ParticleSystem* prototype =
                number > 0 ? Game().GetParticleTemplate(number) : nullptr;
            if (prototype) {
                particles = Particles::ParticleSystem::CopyOf(*prototype);
                particles->SetUpdateRate(kParticleStepsPerSecond);
                particles->StartAt(static_cast<float>(x), static_cast<float>(y));
            }
        }
    }
    progress = p;
    if (p * trackLength >= trackLength - kCompleteFraction * trackLength) {
        tracks.pop_front();
        // The next track has to be entered within its own first part, just like the first.
        progress = 0;
        if (tracks.empty()) {
            finished = true;
            particles.reset();
        }
    }
    return true;
}

// --- MouseTrack -----------------------------------------------------------------------------

MouseTrack::MouseTrack() {
    taskTimer.SetOnFinish([this] { OnTimer(); });
}

MouseTrack::~MouseTrack() = default;

bool MouseTrack::AddTask(const MouseTask& task) {
    // The index is a position in `definitions`, which holds because that list only grows or is
    // cleared together with the index. A second task of the same name takes over the entry, but
    // StartAll still queues both.
    nameIndex[task.name] = static_cast<int>(definitions.size());
    definitions.push_back(task);
    return true;
}

bool MouseTrack::LoadTask(const TiXmlElement& element) {
    const TiXmlElement* node = element.FirstChildElement("MouseTask");
    if (!node)
        return false;
    MouseTask task;
    if (!task.Read(*node))
        return false;
    return AddTask(task);
}

bool MouseTrack::LoadFromFile(const std::string& path) {
    // Emptied before the file is read, so a failed load leaves no tasks from the previous one.
    definitions.clear();
    nameIndex.clear();
    active.clear();
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document) || !document.RootElement())
        return false;
    const TiXmlElement* holder = document.RootElement()->FirstChildElement("SomeNode");
    if (!holder)
        return false;
    // The result is not passed on: true means that the node was found, even if its task was
    // refused.
    LoadTask(*holder);
    return true;
}

bool MouseTrack::StartAll() {
    if (definitions.empty())
        return false;
    // The queue gets copies because following a task removes its tracks; the definitions stay
    // complete for the next start.
    active = definitions;
    ResetCurrent();
    return true;
}

bool MouseTrack::StartTask(const std::wstring& name) {
    active.clear();
    auto found = nameIndex.find(LowerCaseCopyW(name));
    if (found == nameIndex.end())
        return false;
    active.push_back(definitions[static_cast<size_t>(found->second)]);
    ResetCurrent();
    return true;
}

void MouseTrack::SwitchTrail(bool on) {
    if (trailSwitch)
        trailSwitch(on);
}

void MouseTrack::OnMouseMove(int x, int y) {
    if (active.empty())
        return;
    MouseTask& task = active.front();
    if (!task.TrackPoint(x, y)) {
        ResetCurrent();
        return;
    }
    // The limit runs from the entry into the first track, not from the moment the task was queued.
    if (task.justStarted) {
        task.justStarted = false;
        if (task.time > 0)
            taskTimer.SetDuration(task.time);
        taskTimer.Start();
        followParticle = task.particles.get();
        if (followParticle)
            SwitchTrail(false);
    } else if (!task.finished) {
        // Reached only while the task is unfinished, since TrackPoint frees the effect with the
        // last track and the pointer is then out of date.
        if (followParticle)
            followParticle->MoveEmitter(static_cast<float>(x), static_cast<float>(y), false);
    }
    if (task.finished) {
        FinishIfDone();
        ResetCurrent();
    }
}

void MouseTrack::FinishIfDone() {
    if (active.empty() || !active.front().finished)
        return;
    // Copied because the callback may change the queue that holds the task.
    const std::wstring name = active.front().name;
    if (onCompleted)
        onCompleted(name);
    currentName.clear();
    taskTimer.Stop();
    followParticle = nullptr;
    // The callback may have started the tasks again; the finished one is the first.
    if (!active.empty())
        active.pop_front();
}

void MouseTrack::ResetCurrent() {
    SwitchTrail(true);
    currentName.clear();
    taskTimer.Stop();
    // Cleared before the task's effect is freed further down. Tracks already completed are not put
    // back, so the gesture goes on with the current one, and the timer waits for the next accepted
    // point.
    followParticle = nullptr;
    if (active.empty())
        return;
    MouseTask& task = active.front();
    task.progress = 0;
    task.finished = false;
    task.started = false;
    task.justStarted = false;
    task.particles.reset();
    currentName = task.name;
}

void MouseTrack::OnTimer() {
    // For an unfinished task this does nothing, and the reset below is what the expired limit
    // comes to.
    FinishIfDone();
    ResetCurrent();
}

void MouseTrack::UpdateParticles() {
    // The timer goes first: if it runs out, OnTimer frees the effect and clears followParticle,
    // which is why the pointer is tested only afterwards.
    taskTimer.Update();
    if (followParticle)
        followParticle->Update(kTickSeconds);
}

void MouseTrack::DrawParticles(Graphics* g) {
    if (followParticle)
        followParticle->Render(g);
}

} // namespace Kit
