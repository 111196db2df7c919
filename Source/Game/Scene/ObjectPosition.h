#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Framework/Util/Rect.h"
#include "Game/Scene/TimerCounter.h"

#include <deque>
#include <vector>

namespace Kit {

// Direction codes of a step; screen y grows downwards.
enum Direction {
    DirRight = 0,
    DirUpRight = 1,
    DirUp = 2,
    DirUpLeft = 3,
    DirLeft = 4,
    DirDownLeft = 5,
    DirDown = 6,
    DirDownRight = 7,
};

// One queued step: the position to take, its direction and the wait before the next.
struct PathPoint {
    float x = 0;
    float y = 0;
    int direction = 0;
    int stepTimeMs = 0;
};

// The float position of a scene object and its movement, one step per period of
// the step timer: along queued straight steps (QueueWalkTo) or along a spline at
// a fixed distance per step, turning or flipping with the curve.
class ObjectPosition {
public:
    // How an object on a spline follows the curve.
    enum Orientation { OrientNone = 0, OrientTurn = 1, OrientFlipX = 2, OrientFlipY = 3, OrientFlipXY = 4 };

    // The most straight steps one QueueWalkTo queues (before the target itself).
    static constexpr int kMaxWalkSteps = 1 << 16;

    ObjectPosition() = default;
    virtual ~ObjectPosition();

    int GetX() const { return TruncToInt(x); }
    int GetY() const { return TruncToInt(y); }
    float GetXF() const { return x; }
    float GetYF() const { return y; }
    Point GetPosition() const { return Point(GetX(), GetY()); }
    void SetPosition(float newX, float newY) {
        x = newX;
        y = newY;
    }
    int GetDirection() const { return direction; }

    // Read-and-clear flags.
    bool TakeMoveFinished();
    bool TakeDirectionChanged();

    bool IsMoving() const { return !pathPoints.empty() || IsOnSpline(); }
    bool IsOnSpline() const { return splinePath.GetSampleCount() != 0; }
    // The last queued point, else the position.
    Point GetMoveTarget() const;
    // The direction code towards the target centred on (targetX, targetY).
    int DirectionTo(int targetX, int targetY, int width, int height) const;

    // Queues straight steps of `speed` pixels, one per stepTimeMs, so that the
    // object's box of width x height ends centred on the target.
    void QueueWalkTo(int targetX, int targetY, int width, int height, int stepTimeMs, int speed);
    // Follows a spline through the points (at least 2) at stepSize pixels a step.
    void StartSplinePath(const std::vector<Vec2>& points, int stepTimeMs, int stepSize, bool closed);
    // Starts the object's own point path (its Moving definition) again.
    void RestartPointPath();
    // Drops the queued steps.
    void ClearPathPoints() { pathPoints.clear(); }
    // Drops the queued path points and the spline: the object stays where it is.
    void StopMoving() {
        pathPoints.clear();
        splinePath.Clear();
        splineProgress = 0.0f;
    }

    // One step per step-timer period; the F form advances a spline by a fraction
    // of a step (smooth movement between ticks).
    void UpdateMovement();
    void UpdateMovementF(float fraction);

    // The object's Moving definition.
    void SetMoveDefinition(const std::vector<Vec2>& points, int stepTimeMs, int stepSize, bool bySpline,
                           bool closedSpline);
    void SetOrientationMode(int mode) { orientationMode = mode; }
    int GetOrientationMode() const { return orientationMode; }

    const std::deque<PathPoint>& GetPathPoints() const { return pathPoints; }
    const NaturalCubicSpline& GetSplinePath() const { return splinePath; }
    float GetSplineProgress() const { return splineProgress; }
    float GetSplineStep() const { return splineStep; }
    int GetPathAngleDegrees() const { return pathAngleDegrees; }
    float GetPathAngleRadians() const { return pathAngleRadians; }
    bool GetFlipX() const { return flipX; }
    bool GetFlipY() const { return flipY; }
    void SetFlip(bool horizontal, bool vertical) {
        flipX = horizontal;
        flipY = vertical;
    }
    const TimerCounter& GetStepTimer() const { return stepTimer; }
    const std::vector<Vec2>& GetMovePoints() const { return movePoints; }
    int GetMoveStepTimeMs() const { return moveStepTimeMs; }
    int GetMoveStepSize() const { return moveStepSize; }
    bool MovesBySpline() const { return moveBySpline; }
    bool IsSplineClosed() const { return splineClosed; }

protected:
    std::deque<PathPoint> pathPoints;
    TimerCounter stepTimer;
    bool moveFinished = false;
    bool directionChanged = false;
    NaturalCubicSpline splinePath;
    float splineProgress = 0;
    float splineStep = 0;
    int splineStepTimeMs = 0;
    int orientationMode = OrientNone;
    int pathAngleDegrees = 0;
    float pathAngleRadians = 0;
    bool flipX = false;
    bool flipY = false;
    float pi = 3.1415927f;
    std::vector<Vec2> movePoints;
    int moveStepTimeMs = 0;
    int moveStepSize = 0;
    bool moveBySpline = false;
    bool splineClosed = false;
    float x = 0;
    float y = 0;
    int direction = 0;

private:
    void Step(float fraction, bool updateAngle);
    void StepAlongSpline(float fraction, bool updateAngle);
    void SetPathAngle(const Vec2& tangent);
    // The start of a walk: the last queued point, else the position.
    Vec2 WalkStart() const;
};

} // namespace Kit
