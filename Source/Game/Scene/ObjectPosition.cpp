/*
 * Moves an object's float position one step per period of the step timer, along either a queue of
 * straight steps or a spline. Walks are worked out in full when queued, so a step only pops the
 * front entry, while a spline step is computed from the progress at the moment it falls due. The
 * two kinds exclude each other: no walk is queued while a spline runs, and no spline starts while
 * steps are waiting. Step reports through moveFinished and directionChanged, which stay set until
 * the Take functions read them.
 */
#include "Game/Scene/ObjectPosition.h"

#include <algorithm>
#include <cmath>

namespace Kit {

namespace {

// The direction code of a step from (sx, sy) to (tx, ty) whose slope is `degrees`
// (0 to 90) off the horizontal.
int DirectionCode(float sx, float sy, float tx, float ty, float degrees) {
    // Equal coordinates count as left and as up.
    const bool rightwards = sx < tx;
    const bool downwards = sy < ty;
    // The sectors are unequal: below 10 degrees is horizontal, 10 to below 60 diagonal, the rest
    // vertical. A step of 100 right and 50 down is at about 26.6 degrees, hence DirDownRight.
    if (degrees < 10.0f)
        return rightwards ? DirRight : DirLeft;
    if (degrees < 60.0f) {
        if (rightwards)
            return downwards ? DirDownRight : DirUpRight;
        return downwards ? DirDownLeft : DirUpLeft;
    }
    return downwards ? DirDown : DirUp;
}

// Moving away from the curve's start shows the object unflipped; moving back
// towards it flips it. `start` is the start's coordinate, `before` and `after`
// the object's coordinate before and after the step.
void UpdateFlip(bool& flag, float start, float before, float after) {
    // With start 100, a step from 120 to 130 clears the flag and one from 130 to 120 sets it. A
    // step that begins on the start, or does not move, leaves the flag alone.
    if ((start < before && before < after) || (after < before && before < start))
        flag = false;
    else if (before != start && after != before)
        flag = true;
}

} // namespace

ObjectPosition::~ObjectPosition() {
    pathPoints.clear();
    splinePath.Clear();
}

bool ObjectPosition::TakeMoveFinished() {
    const bool value = moveFinished;
    moveFinished = false;
    return value;
}

bool ObjectPosition::TakeDirectionChanged() {
    const bool value = directionChanged;
    directionChanged = false;
    return value;
}

// Starting from the end of the queue lets successive QueueWalkTo calls join into one path of
// several legs.
Vec2 ObjectPosition::WalkStart() const {
    if (!pathPoints.empty())
        return Vec2(pathPoints.back().x, pathPoints.back().y);
    return Vec2(x, y);
}

Point ObjectPosition::GetMoveTarget() const {
    const Vec2 target = WalkStart();
    return Point(TruncToInt(target.x), TruncToInt(target.y));
}

int ObjectPosition::DirectionTo(int targetX, int targetY, int width, int height) const {
    const Vec2 start = WalkStart();
    // The position is the box's top left corner, so half the box is taken off, in whole pixels:
    // target 100 with width 31 gives 85.
    const float tx = static_cast<float>(targetX - width / 2);
    const float ty = static_cast<float>(targetY - height / 2);
    const float dx = tx - start.x;
    const float dy = ty - start.y;
    // Within a pixel on both axes there is no usable slope, so the current direction stands.
    if (std::fabs(dx) < 1.0f && std::fabs(dy) < 1.0f)
        return direction;
    // A horizontal distance below 1 counts as 1 here; no angle is forced.
    const float slope = std::fabs(dx) < 1.0f ? dy / 1.0f : dy / dx;
    // The absolute value folds the angle into 0 to 90; DirectionCode finds the signs again by
    // comparing coordinates.
    const float degrees = std::fabs(std::atan(slope)) * 180.0f / pi;
    return DirectionCode(start.x, start.y, tx, ty, degrees);
}

void ObjectPosition::QueueWalkTo(int targetX, int targetY, int width, int height, int stepTimeMs, int speed) {
    if (IsOnSpline())
        return;
    // Cleared so that an earlier finish is not taken for the end of this walk. This comes before
    // the distance check, so a target within a pixel clears the flag too, though it queues
    // nothing.
    moveFinished = false;
    const Vec2 start = WalkStart();
    const float tx = static_cast<float>(targetX - width / 2);
    const float ty = static_cast<float>(targetY - height / 2);
    const float dx = tx - start.x;
    const float dy = ty - start.y;
    const bool flatX = std::fabs(dx) < 1.0f;
    const bool flatY = std::fabs(dy) < 1.0f;
    if (flatX && flatY)
        return;

    float angle = 0.0f;
    float degrees = 0.0f;
    if (!flatX) {
        // Only the size of the angle is kept here; signX and signY put the quadrant back.
        angle = std::fabs(std::atan(dy / dx));
        degrees = angle * 180.0f / pi;
    } else {
        angle = pi / 2.0f;
        degrees = 90.0f;
    }
    if (flatY) {
        angle = 0.0f;
        degrees = 0.0f;
    }
    const int code = DirectionCode(start.x, start.y, tx, ty, degrees);

    const float signX = start.x > tx ? -1.0f : 1.0f;
    const float signY = start.y > ty ? -1.0f : 1.0f;
    // From (0, 0) to (30, 40) at speed 10 the cosine is 0.6 and the sine 0.8, so each step adds
    // (6, 8).
    const float stepX = flatX ? 0.0f : std::cos(angle) * static_cast<float>(speed) * signX;
    const float stepY = flatY ? 0.0f : std::sin(angle) * static_cast<float>(speed) * signY;

    // A speed below one pixel makes no steps: the object jumps to the target. A
    // walk across an absurd distance (coordinates from broken data) is cut to
    // kMaxWalkSteps jumps instead of filling memory; the target is still queued last.
    int count = 0;
    // In the same example the root is just over 50, which gives 5 steps.
    if (speed >= 1)
        count = std::min(TruncToInt(std::sqrt(dx * dx + dy * dy + 1.0f) / static_cast<float>(speed)),
                         kMaxWalkSteps);

    float px = start.x;
    float py = start.y;
    for (int k = 1; k <= count; ++k) {
        px += stepX;
        py += stepY;
        pathPoints.push_back({px, py, code, stepTimeMs});
    }
    // The exact target goes last and takes up the remainder and the rounding of the steps. Without
    // steps its time is 0, which Step raises to 10 ms.
    pathPoints.push_back({tx, ty, code, count > 0 ? stepTimeMs : 0});
}

void ObjectPosition::StartSplinePath(const std::vector<Vec2>& points, int stepTimeMs, int stepSize,
                                     bool closed) {
    // A running spline does not stop a new one: it is replaced below.
    if (!pathPoints.empty() || points.size() < 2)
        return;
    splinePath.Clear();
    for (const Vec2& p : points)
        splinePath.AddPointF(p.x, p.y);
    // Two points are padded to three control points by repeating the end.
    if (points.size() == 2)
        splinePath.AddPointF(points[1].x, points[1].y);
    splinePath.SetClosed(closed);

    splineProgress = 0.0f;
    splineStepTimeMs = stepTimeMs;
    // A curve without length is finished in one step.
    const float curveLength = splinePath.GetLength();
    // The step is a share of the whole length: 5 pixels on a curve of 200 give 0.025, about 40
    // steps.
    splineStep = curveLength > 0.0f ? static_cast<float>(stepSize) / curveLength : 1.0f;
    // The starting angle is set in every orientation mode; later steps update it only when the
    // mode is not OrientNone.
    SetPathAngle(splinePath.DirectionAtDistance(0.0f));
    stepTimer.SetPeriodMs(static_cast<unsigned>(std::max(stepTimeMs, 10)));
}

void ObjectPosition::RestartPointPath() {
    pathPoints.clear();
    moveFinished = false;
    if (movePoints.empty())
        return;
    // The object jumps to the first point and walks to the others. The box size of 0 below makes
    // the points positions of the object itself, without centring.
    x = movePoints.front().x;
    y = movePoints.front().y;
    for (size_t i = 1; i < movePoints.size(); ++i)
        QueueWalkTo(TruncToInt(movePoints[i].x), TruncToInt(movePoints[i].y), 0, 0, moveStepTimeMs,
                    moveStepSize);
}

void ObjectPosition::SetMoveDefinition(const std::vector<Vec2>& points, int stepTimeMs, int stepSize,
                                       bool bySpline, bool closedSpline) {
    // Only stores the values; points, step time and step size take effect at the next
    // RestartPointPath.
    movePoints = points;
    moveStepTimeMs = stepTimeMs;
    moveStepSize = stepSize;
    moveBySpline = bySpline;
    splineClosed = closedSpline;
}

void ObjectPosition::SetPathAngle(const Vec2& tangent) {
    // With x as the first argument the angle is measured from the y axis: tangent (0, 1) gives 0
    // degrees and (1, 0) gives 90.
    pathAngleRadians = std::atan2(tangent.x, tangent.y);
    pathAngleDegrees = TruncToInt(pathAngleRadians * 180.0f / pi);
}

void ObjectPosition::UpdateMovement() {
    Step(1.0f, true);
}

void ObjectPosition::UpdateMovementF(float fraction) {
    Step(fraction, false);
}

void ObjectPosition::Step(float fraction, bool updateAngle) {
    // The timer is ticked only while there is a path to follow.
    if (pathPoints.empty() && !IsOnSpline())
        return;
    if (!stepTimer.Tick())
        return;

    if (IsOnSpline()) {
        StepAlongSpline(fraction, updateAngle);
    } else {
        const PathPoint point = pathPoints.front();
        pathPoints.pop_front();
        // Must be compared before direction is overwritten below.
        if (point.direction != direction)
            directionChanged = true;
        x = point.x;
        y = point.y;
        direction = point.direction;
        stepTimer.SetPeriodMs(static_cast<unsigned>(std::max(point.stepTimeMs, 10)));
    }

    // Tested after the step, so the flag rises in the same call that takes the last one. A
    // finished spline has been cleared by then.
    if (pathPoints.empty() && !IsOnSpline())
        moveFinished = true;
}

void ObjectPosition::StepAlongSpline(float fraction, bool updateAngle) {
    // The cap at 1 makes the last step land on the curve's end, however much of a step is left.
    splineProgress = std::min(splineProgress + splineStep * fraction, 1.0f);
    const float distance = splinePath.GetLength() * splineProgress;
    const Point next = splinePath.PointAtDistance(distance);

    if (updateAngle && orientationMode != OrientNone)
        SetPathAngle(splinePath.DirectionAtDistance(distance));

    // Flipping waits until two full steps have been covered: with a step of 0.025, until the
    // progress reaches 0.05.
    if (orientationMode >= OrientFlipX && orientationMode <= OrientFlipXY &&
        splineProgress - 2.0f * splineStep >= 0.0f) {
        const Point start = splinePath.GetControlPoint(0);
        if (orientationMode == OrientFlipX || orientationMode == OrientFlipXY)
            UpdateFlip(flipX, static_cast<float>(start.x), x, static_cast<float>(next.x));
        if (orientationMode == OrientFlipY || orientationMode == OrientFlipXY)
            UpdateFlip(flipY, static_cast<float>(start.y), y, static_cast<float>(next.y));
    }

    // Assigned only after the flips, which need the old position to tell which way the step went.
    x = static_cast<float>(next.x);
    y = static_cast<float>(next.y);

    if (splineProgress >= 1.0f) {
        // An empty curve is what marks the end, since IsOnSpline looks at its samples. The angle
        // returns to 0, but the flips keep their last state.
        splinePath.Clear();
        splineProgress = 0.0f;
        splineStep = 0.0f;
        splineStepTimeMs = 0;
        pathAngleDegrees = 0;
        pathAngleRadians = 0.0f;
    } else {
        stepTimer.SetPeriodMs(static_cast<unsigned>(std::max(splineStepTimeMs, 10)));
    }
}

} // namespace Kit
