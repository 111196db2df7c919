/*
 * Drives ObjectPosition through its two ways of moving, a queue of straight walk steps and a
 * spline, and checks where the object stands as updates go by. A walk is turned into path points
 * when it is queued, and UpdateMovement then consumes them, one per step time; a spline instead
 * advances a progress value by a fixed share of its length. The two exclude each other: while one
 * runs, a request for the other is refused. Expected values follow from distance divided by speed,
 * so a change in rounding or in the extra closing point shows up as a different count.
 */
#include "Game/Scene/ObjectPosition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kit {
namespace {

// The last rows probe the borders between directions by slope: 15/100 = 0.15 is still horizontal,
// 20/100 = 0.2 is already diagonal, 170/100 = 1.7 is still diagonal and 175/100 = 1.75 is
// vertical.
TEST(ObjectPosition, WalkStepsForEachDirectionCode) {
    // From (100, 100) with speed 10 towards each of the eight neighbours.
    struct Case {
        int tx, ty;
        int direction;
    } cases[] = {
        {200, 100, DirRight},     {200, 0, DirUpRight},     {100, 0, DirUp},     {0, 0, DirUpLeft},
        {0, 100, DirLeft},        {0, 200, DirDownLeft},    {100, 200, DirDown}, {200, 200, DirDownRight},
        {200, 115, DirRight},                               // 8.5 degrees: still horizontal
        {200, 120, DirDownRight}, {200, 270, DirDownRight}, // 11 and 59.5 degrees
        {200, 275, DirDown},                                // 60.3 degrees
    };
    for (const Case& c : cases) {
        ObjectPosition o;
        o.SetPosition(100, 100);
        o.QueueWalkTo(c.tx, c.ty, 0, 0, 20, 10);
        const auto& points = o.GetPathPoints();
        ASSERT_FALSE(points.empty());
        for (const PathPoint& p : points) {
            EXPECT_EQ(p.direction, c.direction) << c.tx << "," << c.ty;
            EXPECT_EQ(p.stepTimeMs, 20);
        }
        // Every jump but the last is `speed` long and the walk ends on the target.
        EXPECT_NEAR(std::hypot(points[0].x - 100, points[0].y - 100), 10.0, 1e-3);
        // Exact comparison works because the target itself is stored as the last point, not a sum
        // of rounded steps.
        EXPECT_EQ(points.back().x, static_cast<float>(c.tx));
        EXPECT_EQ(points.back().y, static_cast<float>(c.ty));
    }
}

TEST(ObjectPosition, DirectionToAnswersFromTheCurrentPosition) {
    ObjectPosition o;
    o.SetPosition(100, 100);
    // The last row asks for the object's own position: with no distance at all the answer is
    // DirRight.
    struct Case {
        int tx, ty, direction;
    } cases[] = {{200, 100, DirRight}, {100, 0, DirUp}, {0, 200, DirDownLeft}, {100, 100, DirRight}};
    for (const Case& c : cases)
        EXPECT_EQ(o.DirectionTo(c.tx, c.ty, 0, 0), c.direction) << c.tx << "," << c.ty;
    // A horizontal distance below one pixel still takes the slope dy / 1.
    o.SetPosition(100.5f, 100);
    // Here dx is -0.5 and dy is 1, a true slope of 2 that would read as DirDown. With the width
    // raised to 1 the slope is 1, which is diagonal.
    EXPECT_EQ(o.DirectionTo(100, 100 + 1, 0, 0), DirDownLeft);
}

TEST(ObjectPosition, HundredPixelsRightInTenJumps) {
    ObjectPosition o;
    o.QueueWalkTo(100, 0, 0, 0, 50, 10);
    const auto& points = o.GetPathPoints();
    // 100 px at 10 px per jump makes ten jumps, and the target is then added once more, so points
    // 9 and 10 both lie at x = 100.
    ASSERT_EQ(points.size(), 11u);
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(points[k].x, 10.0f * (k + 1));
        EXPECT_EQ(points[k].y, 0.0f);
    }
    EXPECT_EQ(points[10].x, 100.0f);
    EXPECT_EQ(points[10].stepTimeMs, 50);
    EXPECT_EQ(o.GetMoveTarget(), Point(100, 0));
}

TEST(ObjectPosition, TargetIsCentredAndShortWalksJumpAtOnce) {
    ObjectPosition o;
    o.SetPosition(0, -0.5f);
    // The centring uses integer halves: 21 - 40/2 = 1 and 10 - 21/2 = 10 - 10 = 0.
    o.QueueWalkTo(1 + 20, 0 + 10, 40, 21, 70, 10); // centred: (1, 0), 1 px right, 0.5 px below
    const auto& points = o.GetPathPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 1.0f);
    EXPECT_EQ(points[0].y, 0.0f);
    // The given 70 ms is dropped when the whole walk is this one jump.
    EXPECT_EQ(points[0].stepTimeMs, 0);
    // A vertical distance below one pixel counts as level.
    EXPECT_EQ(points[0].direction, DirRight);

    ObjectPosition still;
    still.SetPosition(30, 40);
    still.QueueWalkTo(30, 40, 0, 0, 10, 5);
    EXPECT_TRUE(still.GetPathPoints().empty());
    // Nothing was queued, so no finish is reported either; a caller waiting for that signal after
    // such a call would not get it.
    EXPECT_FALSE(still.TakeMoveFinished());

    // Broken data far off the screen: the walk is cut, the target still comes last.
    ObjectPosition far;
    far.QueueWalkTo(2000000000, 0, 0, 0, 10, 1);
    // The cap counts steps only, and the target is the one point beyond it. 2000000000 fits a
    // float exactly, so the next comparison can be strict.
    EXPECT_EQ(far.GetPathPoints().size(), static_cast<size_t>(ObjectPosition::kMaxWalkSteps) + 1);
    EXPECT_EQ(far.GetPathPoints().back().x, 2000000000.0f);

    // A speed below one pixel makes no steps: just the target.
    for (int speed : {0, -4}) {
        ObjectPosition jump;
        // Distance divided by speed would divide by zero for 0 and give a negative count for -4.
        jump.QueueWalkTo(500, 0, 0, 0, 10, speed);
        ASSERT_EQ(jump.GetPathPoints().size(), 1u);
        EXPECT_EQ(jump.GetPathPoints()[0].x, 500.0f);
    }
}

TEST(ObjectPosition, WalkingTakesOneStepPerStepTime) {
    ObjectPosition o;
    o.QueueWalkTo(30, 0, 0, 0, 30, 10);  // 10, 20, 30 and 30 again
    o.QueueWalkTo(30, 20, 0, 0, 10, 10); // appended: continues from (30, 0) downwards
    std::vector<int> stepTicks;
    std::vector<Point> positions;
    int directionChanges = 0;
    // The two walks need 15 ticks; the bound of 40 ends the loop if the object never comes to
    // rest.
    for (int tick = 1; tick <= 40 && o.IsMoving(); ++tick) {
        const Point before = o.GetPosition();
        o.UpdateMovement();
        if (o.TakeDirectionChanged())
            ++directionChanges;
        // The doubled point at the end of each walk does not change the position, so a timer count
        // of 0 is what reveals that step.
        if (o.GetPosition() != before || o.GetStepTimer().GetCount() == 0) {
            stepTicks.push_back(tick);
            positions.push_back(o.GetPosition());
        }
    }
    // A tick is 10 ms, so 30 ms means three ticks. The first step is taken at once, and each wait
    // uses the time of the point just reached: tick 10 reaches the doubled (30, 0) with its 30 ms,
    // so the second walk begins at tick 13 and then steps on every tick.
    EXPECT_EQ(stepTicks, (std::vector<int>{1, 4, 7, 10, 13, 14, 15}));
    EXPECT_EQ(positions,
              (std::vector<Point>{{10, 0}, {20, 0}, {30, 0}, {30, 0}, {30, 10}, {30, 20}, {30, 20}}));
    EXPECT_EQ(directionChanges, 1); // right (the start direction) to down
    EXPECT_EQ(o.GetDirection(), DirDown);
    EXPECT_TRUE(o.TakeMoveFinished());
    // The first read cleared the flag, so one finish is reported once.
    EXPECT_FALSE(o.TakeMoveFinished());
}

TEST(ObjectPosition, RestartPointPathWalksTheMoveDefinition) {
    ObjectPosition o;
    // A start far from the path shows that the restart puts the object on the first point instead
    // of walking it there.
    o.SetPosition(500, 500);
    o.SetMoveDefinition({{0, 0}, {20, 0}, {20, 20}}, 10, 10, false, false);
    o.RestartPointPath();
    EXPECT_EQ(o.GetPosition(), Point(0, 0));
    // Two legs of 20 px at 10 px per jump give two jumps and a closing target each: 2 * 3 = 6.
    EXPECT_EQ(o.GetPathPoints().size(), 6u);
    EXPECT_EQ(o.GetMoveTarget(), Point(20, 20));

    ObjectPosition empty;
    empty.RestartPointPath();
    EXPECT_FALSE(empty.IsMoving());
}

TEST(ObjectPosition, SplinePathAdvancesAFixedDistancePerStep) {
    ObjectPosition o;
    o.StartSplinePath({{0, 0}, {50, 0}, {100, 0}}, 20, 10, false);
    ASSERT_TRUE(o.IsOnSpline());
    // The step is a share of the curve: 10 px of a length of 100. The timer period counts 10 ms
    // ticks, so 20 ms becomes 2.
    EXPECT_FLOAT_EQ(o.GetSplineStep(), 0.1f);
    EXPECT_EQ(o.GetStepTimer().GetPeriod(), 2);
    // A walk is refused while the spline runs.
    o.QueueWalkTo(0, 300, 0, 0, 10, 10);
    EXPECT_TRUE(o.GetPathPoints().empty());

    std::vector<int> xs;
    for (int tick = 0; tick < 40 && o.IsMoving(); ++tick) {
        o.UpdateMovement();
        // The count is 0 on ticks that step, here every second one, so waiting ticks add no entry.
        if (o.GetStepTimer().GetCount() == 0)
            xs.push_back(o.GetX());
    }
    ASSERT_EQ(xs.size(), 10u);
    for (size_t k = 0; k < xs.size(); ++k)
        EXPECT_NEAR(xs[k], 10 * static_cast<int>(k + 1), 1);
    EXPECT_EQ(o.GetPosition(), Point(100, 0));
    EXPECT_FALSE(o.IsOnSpline());
    EXPECT_TRUE(o.TakeMoveFinished());
    EXPECT_EQ(o.GetSplineStep(), 0.0f);
}

TEST(ObjectPosition, SplineFromTwoPointsRepeatsTheSecond) {
    ObjectPosition o;
    o.StartSplinePath({{0, 0}, {60, 0}}, 10, 5, false);
    EXPECT_EQ(o.GetSplinePath().GetPointCount(), 3);
    EXPECT_EQ(o.GetSplinePath().GetControlPoint(2), Point(60, 0));
    NaturalCubicSpline same;
    for (const Point& p : {Point(0, 0), Point(60, 0), Point(60, 0)})
        same.AddPoint(p.x, p.y);
    EXPECT_EQ(o.GetSplinePath().GetLength(), same.GetLength()); // overshoots 60 and comes back

    ObjectPosition refused;
    refused.StartSplinePath({{0, 0}}, 10, 5, false);
    EXPECT_FALSE(refused.IsOnSpline());
    refused.QueueWalkTo(50, 0, 0, 0, 10, 10);
    refused.StartSplinePath({{0, 0}, {9, 9}, {20, 0}}, 10, 5, false); // a walk runs
    EXPECT_FALSE(refused.IsOnSpline());

    // A curve without length ends at its first step instead of dividing by zero.
    ObjectPosition flat;
    flat.StartSplinePath({{7, 7}, {7, 7}}, 10, 5, false);
    // A step of 1 is the whole path, so a single update reaches the end.
    EXPECT_EQ(flat.GetSplineStep(), 1.0f);
    flat.UpdateMovement();
    EXPECT_FALSE(flat.IsMoving());
    EXPECT_EQ(flat.GetPosition(), Point(7, 7));
}

TEST(ObjectPosition, TurnsWithTheCurve) {
    // Zero degrees points down and the angle grows towards the right, as atan2(dx, dy) gives with
    // y growing downwards: (50, 0) is 90 and (0, -50) is 180.
    struct Case {
        std::vector<Vec2> points;
        int degrees;
    } cases[] = {
        {{{0, 0}, {0, 50}, {0, 100}}, 0},   // downwards
        {{{0, 0}, {50, 0}, {100, 0}}, 90},  // to the right
        {{{0, 100}, {0, 50}, {0, 0}}, 180}, // upwards
        {{{100, 0}, {50, 0}, {0, 0}}, -90}, // to the left
    };
    for (const Case& c : cases) {
        ObjectPosition o;
        o.SetOrientationMode(ObjectPosition::OrientTurn);
        o.StartSplinePath(c.points, 10, 10, false);
        // The angle is already set by the start, before any update has run.
        EXPECT_EQ(o.GetPathAngleDegrees(), c.degrees);
        o.UpdateMovement();
        EXPECT_EQ(o.GetPathAngleDegrees(), c.degrees);
    }
}

TEST(ObjectPosition, FlipsWhenMovingBackTowardsTheStart) {
    ObjectPosition o;
    o.SetOrientationMode(ObjectPosition::OrientFlipX);
    o.StartSplinePath({{0, 0}, {100, 40}, {0, 80}}, 10, 10, false);
    std::vector<bool> flips;
    // At 10 ms per step each update moves about 10 px. The two chords alone measure over 215 px,
    // so the third entry lies early on the way out and the last on the way back.
    while (o.IsMoving()) {
        o.UpdateMovement();
        flips.push_back(o.GetFlipX());
    }
    ASSERT_GT(flips.size(), 8u);
    EXPECT_FALSE(flips[2]);    // moving away from the start
    EXPECT_TRUE(flips.back()); // moving back towards it
    EXPECT_FALSE(o.GetFlipY());
}

TEST(ObjectPosition, FractionalUpdatesMoveByPartsOfAStep) {
    ObjectPosition o;
    o.SetOrientationMode(ObjectPosition::OrientTurn);
    o.StartSplinePath({{0, 0}, {50, 0}, {100, 0}}, 10, 10, false);
    o.UpdateMovementF(0.5f);
    EXPECT_NEAR(o.GetX(), 5, 1);
    // Half an update covers half a step: 0.5 * 0.1 = 0.05 of a 100 px curve, about 5 px.
    EXPECT_FLOAT_EQ(o.GetSplineProgress(), 0.05f);
    o.UpdateMovementF(0.25f);
    // The parts add up: 0.05 + 0.025 = 0.075 of the curve, or 7.5 px. GetXF keeps the fraction.
    EXPECT_NEAR(o.GetXF(), 7.5f, 1.0f);
}

} // namespace
} // namespace Kit
