/*
 * Checks a drawable scene image through its public calls: frame timing, choice of animation, hit
 * tests, mouse handling, script commands, drawing, glow, grey copy, opaque bounds and copying.
 * Many of the tests walk a table and build a new object for each row, so that no state carries
 * over, then apply the settings and position before reading the result. Each Update stands for one
 * tick of 10 ms. Drawing is judged by the calls that a recording surface collects or by pixels
 * read back, and posted commands by a list that Take empties.
 */
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/ImagePixels.h"

#include "Framework/Display/DisplayTestSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Kit {
namespace {

using namespace SceneTest;

// The cel shown in each of `ticks` ticks (read before the tick's Update), as runs
// "cel:ticks".
std::string CelRuns(ImageObject& object, int ticks) {
    std::ostringstream out;
    int current = object.GetCel();
    int run = 0;
    for (int t = 0; t < ticks; ++t) {
        const int shown = object.GetCel();
        if (shown != current) {
            // A run is written only when the cel changes, so the last one is still open when the
            // loop ends and is written after it. The counts add up to `ticks`. A final frame that
            // is held merges with its own showing: 10 ticks of play and 10 of holding read "3:20".
            out << current << ":" << run << " ";
            current = shown;
            run = 0;
        }
        ++run;
        object.Update();
    }
    out << current << ":" << run;
    return out.str();
}

TEST(ImageObjectFrames, TimingTable) {
    // At 10 fps a frame lasts 100 ms, or 10 ticks, and at 20 fps 5 ticks. At 12 fps it is 1000 /
    // 12 = 83 ms, cut to 8 ticks, so four frames take 32 of the 45 ticks and the fifth is shown
    // for the other 13.
    struct Case {
        const char* name;
        const char* frames; // null: all cels of a 1 x 5 strip at 12 fps
        // Used only together with a frame list. The row without one gets its rate from
        // AddAnimationWithOffset, which takes none and leaves 83 ms a frame.
        int fps;
        bool loop;
        // Both ends belong to the loop: 2 to 3 alternates those two frames after the lead-in from
        // 0. The pair -1, -1 repeats the whole list.
        int loopStart, loopEnd;
        bool rewind;
        // The delay lengthens the first frame alone: with 250 ms cel 0 is shown for 34 ticks
        // instead of 10, and the later frames keep their 10.
        int delayMs;
        int ticks;
        std::string runs;
        // False once a run has reached its end. The delayed row is still true because its 60 ticks
        // stop 6 ticks into the last frame, and a loop stays true throughout.
        bool playingAfter;
    } cases[] = {
        {"four frames once", "0,1,2,3", 10, false, 0, 0, false, 0, 50, "0:10 1:10 2:10 3:20", false},
        {"rewind on end", "0,1,2,3", 10, false, 0, 0, true, 0, 50, "0:10 1:10 2:10 3:10 0:10", false},
        {"loop 2 to 3", "0,1,2,3,4", 10, true, 2, 3, false, 0, 80, "0:10 1:10 2:10 3:10 2:10 3:10 2:10 3:10",
         true},
        {"loop on the last frame alone holds 0", "0,1,2,3,4", 10, true, 4, 4, false, 0, 50, "0:50", true},
        {"loop start = end widens to the end", "0,1,2,3,4", 10, true, 3, 3, false, 0, 70,
         "0:10 1:10 2:10 3:10 4:10 3:10 4:10", true},
        {"whole loop", "0,1,2", 20, true, -1, -1, false, 0, 35, "0:5 1:5 2:5 0:5 1:5 2:5 0:5", true},
        {"start delay 250 ms", "0,1,2,3", 10, false, 0, 0, false, 250, 60, "0:34 1:10 2:10 3:6", true},
        {"frame list names cels", "4,2,0", 20, false, 0, 0, false, 0, 20, "4:5 2:5 0:10", false},
        {"all cels at 12 fps", nullptr, 0, false, 0, 0, false, 0, 45, "0:8 1:8 2:8 3:8 4:13", false},
        {"one frame never plays", "3", 10, false, 0, 0, false, 0, 30, "3:30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject object;
        const SharedImageRef strip = MakeSolidSheet(1, 5, 2, 2);
        if (c.frames)
            object.AddAnimation(strip, c.frames, c.fps);
        else
            object.AddAnimationWithOffset(strip, 0, 0, 1.0f, true);
        // The loop range and the rewind are set before Play, so the whole measured stretch runs
        // under them.
        object.SetLoopRange(c.loop, c.loopStart, c.loopEnd);
        object.SetRewindOnEnd(c.rewind);
        object.Play(false, c.delayMs);
        EXPECT_EQ(CelRuns(object, c.ticks), c.runs);
        EXPECT_EQ(object.IsAnimationPlaying(), c.playingAfter);
    }
}

TEST(ImageObjectFrames, FinishIsReportedOnceAndPauseResumesOnTheSameFrame) {
    ImageObject object;
    object.AddAnimation(MakeSolidSheet(1, 4, 2, 2), "0,1,2,3", 10);
    object.Play();
    // Fifteen ticks at 10 ticks a frame stop in the middle of cel 1, so both a skipped frame and a
    // fall back to cel 0 would show after the pause.
    for (int t = 0; t < 15; ++t)
        object.Update();
    object.PauseAnimation();
    EXPECT_EQ(object.GetCel(), 1);
    for (int t = 0; t < 20; ++t)
        object.Update();
    EXPECT_EQ(object.GetCel(), 1);
    object.Play();
    EXPECT_EQ(object.GetCel(), 1); // resumes where it stood
    // At most 30 ticks of play are left from cel 1 to the end of cel 3, so 40 are enough to finish
    // even if the resumed frame were shown in full again.
    for (int t = 0; t < 40; ++t)
        object.Update();
    // Taking the report clears it, so a caller that asks again learns nothing new until another
    // run ends.
    EXPECT_TRUE(object.TakeAnimationFinished());
    EXPECT_FALSE(object.TakeAnimationFinished());
    // A finished run stays on its last frame; Stop is what returns it to the first.
    object.Stop();
    EXPECT_EQ(object.GetCel(), 0);
    EXPECT_EQ(object.GetFrameIndex(), 0);
}

TEST(ImageObjectFrames, FrameTimeFromRates) {
    // The frame time is 1000 / fps in whole milliseconds, so 3 fps gives 333. Zero and negative
    // rates fall back to 12 fps, which is 83 ms. Rates above 100 are refused, and the 100 ms that
    // a new object has stay in force.
    struct Case {
        int fps;
        int frameTimeMs;
    } setFps[] = {{0, 83}, {-5, 83}, {1, 1000}, {3, 333}, {10, 100}, {100, 10}, {200, 100}, {101, 100}};
    for (const Case& c : setFps) {
        ImageObject object; // 100 ms to begin with
        object.SetFps(c.fps);
        EXPECT_EQ(object.GetFrameTimeMs(), c.frameTimeMs) << "fps " << c.fps;
    }
    // The rate is frames x 1000 / duration, cut to a whole number, and then goes through the same
    // limits as SetFps. Three frames in 2000 ms make 1.5, cut to 1 fps, so a frame lasts 1000 ms
    // or 100 ticks.
    struct Fit {
        int frames, durationMs;
        // False when the frame count or the duration is 0, and then nothing changes. It is true
        // for 5 frames in 3 ms as well, although that rate is refused and the old time stays, so
        // true does not mean that the duration was met.
        bool ok;
        int frameTimeMs, periodTicks;
    } fits[] = {
        {10, 1000, true, 100, 10},  {0, 1000, false, 100, 10}, {10, 0, false, 100, 10},
        {3, 2000, true, 1000, 100}, {5, 3, true, 100, 10}, // 1666 fps: above 100 keeps the old time
        {1, 5000, true, 83, 8},                            // 0.2 fps truncates to 0
    };
    for (const Fit& f : fits) {
        ImageObject object;
        EXPECT_EQ(object.FitAnimationToDuration(f.frames, f.durationMs), f.ok)
            << f.frames << "/" << f.durationMs;
        EXPECT_EQ(object.GetFrameTimeMs(), f.frameTimeMs) << f.frames << "/" << f.durationMs;
        EXPECT_EQ(object.GetFrameTimer().GetPeriod(), f.periodTicks) << f.frames << "/" << f.durationMs;
    }
}

TEST(ImageObjectAnimations, SelectionTakesFramesOffsetScaleAndRate) {
    ImageObject object;
    const SharedImageRef walk = MakeSolidSheet(1, 4, 10, 20);
    const SharedImageRef still = MakeSolidSheet(1, 1, 6, 8);
    // An empty frame list stands for all the cels of the sheet. At 20 fps four frames of 50 ms
    // make the 200 ms read below.
    EXPECT_TRUE(object.AddAnimationFull(walk, 0, 0, 1.0f, {}, 20)); // cels 0..3
    EXPECT_TRUE(object.AddAnimationWithOffset(still, 5, -3, 2.0f, false));
    // An animation without an image is turned down and takes no slot, so the count stays at 2 and
    // the indices of the others do not move.
    EXPECT_FALSE(object.AddAnimationFrames(nullptr, {0}, 10));
    EXPECT_FALSE(object.AddAnimationChecked(nullptr, "0", 10));
    EXPECT_EQ(object.GetAnimationCount(), 2);
    EXPECT_EQ(object.GetImage(), walk.get()); // the first one added is selected
    EXPECT_EQ(object.GetFrameCount(), 4);
    // Half the height of the selected cel, 20 / 2.
    EXPECT_EQ(object.GetDepthOffset(), 10);
    EXPECT_EQ(object.GetAnimationDurationMs(0), 200);
    EXPECT_EQ(object.GetAnimationDurationMs(1), 0); // a still has no frame list
    EXPECT_EQ(object.GetAnimationDurationMs(7), 0);

    EXPECT_TRUE(object.SelectAnimation(1));
    EXPECT_FALSE(object.SelectAnimation(1)); // already current
    EXPECT_FALSE(object.SelectAnimation(2));
    EXPECT_FALSE(object.SelectAnimation(-1));
    EXPECT_EQ(object.GetImage(), still.get());
    EXPECT_EQ(object.GetScale(), 2.0f);
    EXPECT_EQ(object.GetOffsetX(), 5);
    EXPECT_EQ(object.GetOffsetY(), -3);
    EXPECT_EQ(object.GetFrameTimeMs(), 83); // fps 0
    // The offset of the animation is added to the position: 100 + 5 and 50 - 3. The centre of the
    // 6 wide cel is then x = 108, and twice the width reaches 6 to each side of it, from 102.
    object.SetPosition(100, 50, true);
    // Base (105, 47, 6, 8) scaled twice about its centre.
    EXPECT_EQ(object.GetScaledRect().x, 102.0f);
    EXPECT_EQ(object.GetScaledRect().width, 12.0f);

    EXPECT_TRUE(object.SelectAnimation(0));
    EXPECT_TRUE(object.SelectAnimation(0)); // index 0 may be selected again
    // The target slot comes first and the source second: slot 1 now shows the image of slot 0. A
    // target past the last slot is refused, so copying never adds one.
    EXPECT_TRUE(object.CopyAnimationSlot(1, 0));
    EXPECT_EQ(object.GetAnimationImage(1), walk.get());
    EXPECT_FALSE(object.CopyAnimationSlot(2, 0));
    // Slot 0 is the current one, so the new image and the new rate, 1000 / 50 = 20 ms, apply at
    // once without selecting it again.
    EXPECT_TRUE(object.ReplaceAnimation(0, still, "0,0", 50));
    EXPECT_EQ(object.GetImage(), still.get());
    EXPECT_EQ(object.GetFrameTimeMs(), 20);
    EXPECT_FALSE(object.ReplaceAnimation(5, still, nullptr, 10));

    object.ClearAnimations();
    // With no animation left the object still answers: no image, zero size, no frames, and a hit
    // test that misses.
    EXPECT_EQ(object.GetImage(), nullptr);
    EXPECT_EQ(object.GetWidth(), 0);
    EXPECT_EQ(object.GetFrameCount(), 0);
    EXPECT_FALSE(object.HitTestPoint(100, 50));
}

// A 2 x 1 sheet of 4 x 4 cels. Cel 0: columns 0 and 1 opaque, column 2 alpha 100,
// column 3 clear. Cel 1: only its bottom-right pixel, the last of the sheet, opaque.
SharedImageRef HitSheet() {
    // The function is given coordinates of the whole sheet, not of a cel: x from 4 to 7 belongs to
    // cel 1, so (7, 3) is that cel's own pixel (3, 3).
    return MakeSheet(2, 1, 4, 4, [](int x, int y) -> uint32_t {
        if (x < 2)
            return 0xff204080u;
        // The top byte 0x64 is the alpha of 100 on which the threshold rows rely.
        if (x == 2)
            return 0x64204080u;
        if (x == 7 && y == 3)
            return 0xff000000u;
        return 0;
    });
}

TEST(ImageObjectHitTest, PixelExactOverPartlyTransparentCels) {
    struct Case {
        const char* name;
        int cel;
        // Mirroring reads the columns from the other side: x = 10 is the leftmost pixel on screen
        // and reads column 3, which is clear in cel 0.
        bool mirrored;
        // The cel grows about its centre. At scale 2 the box at (10, 20) covers x 8 to 15 and y 18
        // to 25, and x = 13 reads column (13 - 8) / 2 = 2.
        float scale;
        // With the transform on, the position is the centre of the cel and not its top-left
        // corner, so the 4 x 4 cel covers x 8 to 11 and y 18 to 21.
        bool transform;
        // A pixel counts when its alpha is at least the threshold: 100 passes at 100 and fails at
        // 101. A threshold of 0 still leaves out pixels that are fully clear.
        int threshold;
        int x, y;
        bool hit;
    } cases[] = {
        {"opaque", 0, false, 1, false, 0, 10, 20, true},
        {"alpha 100", 0, false, 1, false, 0, 12, 21, true},
        {"alpha 100 under threshold 101", 0, false, 1, false, 101, 12, 21, false},
        {"alpha 100 at threshold 100", 0, false, 1, false, 100, 12, 21, true},
        {"clear pixel", 0, false, 1, false, 0, 13, 20, false},
        {"left of the cel", 0, false, 1, false, 0, 9, 20, false},
        {"right of the cel", 0, false, 1, false, 0, 14, 20, false},
        {"mirrored: clear column on the left", 0, true, 1, false, 0, 10, 20, false},
        {"mirrored: opaque column on the right", 0, true, 1, false, 0, 13, 22, true},
        {"last pixel of the sheet", 1, false, 1, false, 0, 13, 23, true},
        {"one past the last pixel", 1, false, 1, false, 0, 14, 23, false},
        {"one row below the last pixel", 1, false, 1, false, 0, 13, 24, false},
        {"second cel mirrored", 1, true, 1, false, 0, 10, 23, true},
        {"second cel mirrored, other side", 1, true, 1, false, 0, 13, 23, false},
        {"scaled twice: top-left", 0, false, 2, false, 0, 8, 18, true},
        {"scaled twice: clear column", 0, false, 2, false, 0, 15, 18, false},
        {"scaled twice: alpha column", 0, false, 2, false, 0, 13, 25, true},
        {"transform: centred on the position", 0, false, 1, true, 0, 8, 18, true},
        {"transform: clear column", 0, false, 1, true, 0, 11, 18, false},
        {"transform: old top-left outside", 0, false, 1, true, 0, 12, 22, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject object;
        object.AddAnimation(HitSheet(), "0,1", 10);
        object.SetCel(c.cel);
        object.SetMirrored(c.mirrored);
        object.SetUseTransform(c.transform);
        object.SetScale(c.scale);
        object.SetPosition(10, 20, true);
        object.Update();
        EXPECT_EQ(object.HitTest(c.x, c.y, c.threshold), c.hit);
    }
}

TEST(ImageObjectHitTest, AreaScalingMapsTheClickIntoTheCel) {
    // The area is half of a 1024 x 768 design in each direction. A design point is halved and then
    // shifted by the corner of the area: x = 100 + 200 / 2 = 200 and y = 0 + 100 / 2 = 50.
    ImageObject object(Rect(100, 0, 512, 384)); // half size, shifted right
    object.AddAnimation(HitSheet(), "0", 10);
    object.SetPosition(200, 100, true);
    object.Update();
    // Design (200, 100) lands at (200, 50); the 4 x 4 cel covers 2 x 2 pixels.
    EXPECT_EQ(object.GetScaledRectInt().x, 200);
    EXPECT_EQ(object.GetScaledRectInt().y, 50);
    EXPECT_EQ(object.GetScaledRectInt().width, 2);
    // One screen pixel stands for two cel pixels, so moving the click by one skips a column: 200
    // reads column 0 and 201 reads column 2.
    EXPECT_TRUE(object.HitTestPoint(200, 50));  // cel column 0
    EXPECT_TRUE(object.HitTestPoint(201, 51));  // cel column 2, alpha 100
    EXPECT_FALSE(object.HitTestPoint(202, 50)); // outside
    Rect r(512, 384, 100, 50);
    // The rectangle is changed in place: x = 100 + 512 / 2 = 356, y = 384 / 2 = 192, and the size
    // is halved without a shift.
    ImageObject::MapRectToArea(r, Rect(100, 0, 512, 384));
    EXPECT_EQ(r, Rect(356, 192, 50, 25));
}

TEST(ImageObjectMouse, ClicksRunTheScriptOrPostTheCommand) {
    struct Case {
        const char* name;
        std::wstring click;
        int clickCount;
        bool clickable, draggable, moving, finger;
        // Whether the press was used up, which is not the same as a command having run: a third
        // click is taken although it posts nothing.
        bool taken;
        // Commands arrive in a uniform spelling, with brackets added and blanks between arguments
        // removed: "show" becomes "show()" and "run_me(1, 2)" becomes "run_me(1,2)".
        std::vector<std::wstring> posted;
        // The mode starts at 1, so adding 2 gives 3. Other rows expect it untouched.
        int drawMode;
        bool fadingIn;
    } cases[] = {
        {"script command is not posted",
         L"draw_mode(add,2)",
         1,
         true,
         false,
         false,
         false,
         true,
         {},
         3,
         false},
        {"show runs and is posted", L"show", 1, true, false, false, false, true, {L"show()"}, 1, true},
        {"unknown command is posted",
         L"run_me(1, 2)",
         1,
         true,
         false,
         false,
         false,
         true,
         {L"run_me(1,2)"},
         1,
         false},
        {"double click runs its own command",
         L"run_me(1)",
         2,
         true,
         false,
         false,
         false,
         true,
         {L"run_me(2)"},
         1,
         false},
        {"third click runs nothing", L"run_me(1)", 3, true, false, false, false, true, {}, 1, false},
        {"drag-only object never takes the press",
         L"run_me(1)",
         1,
         false,
         true,
         false,
         false,
         false,
         {},
         1,
         false},
        {"not clickable", L"run_me(1)", 1, false, false, false, false, false, {}, 1, false},
        {"moving object", L"run_me(1)", 1, true, false, true, false, false, {}, 1, false},
        {"finger", L"", 1, true, false, false, true, true, {L"finger_on_press()"}, 1, false},
    };
    // One recorder serves all the rows. Take empties it, so a command left over from one row
    // cannot turn up in the next.
    PostedCommands posted({L"show", L"run_me", L"finger_on_press"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject object;
        object.AddAnimation(HitSheet(), "0", 10);
        object.SetPosition(10, 20, true);
        object.SetAlpha(0); // invisible objects still take presses
        object.SetClickCommand(c.click);
        object.SetDoubleClickCommand(L"run_me(2)");
        object.SetClickable(c.clickable);
        object.SetDraggable(c.draggable);
        object.SetDoFinger(c.finger);
        // A queued walk makes the object count as moving at once, before any Update has taken a
        // step.
        if (c.moving)
            object.QueueWalkTo(100, 20, 0, 0, 10, 5);
        // Column 3 of the cel is clear, so the press passes through. Take below covers both
        // presses, which also proves that the missed one posted nothing.
        EXPECT_FALSE(object.MouseDown(13, 20, 1, c.clickCount)); // clear pixel
        EXPECT_EQ(object.MouseDown(10, 20, 1, c.clickCount), c.taken);
        EXPECT_EQ(posted.Take(), c.posted);
        EXPECT_EQ(object.GetDrawMode(), c.drawMode);
        EXPECT_EQ(object.IsFadingIn(), c.fadingIn);
    }
}

TEST(ImageObjectMouse, HoverReportsChangesAndDragFollowsTheGrabPoint) {
    PostedCommands posted({L"enter", L"leave", L"finger_on", L"finger_off"});
    ImageObject object;
    object.AddAnimation(HitSheet(), "0", 10);
    object.SetPosition(10, 20, true);
    object.SetEnterCommand(L"enter");
    object.SetLeaveCommand(L"leave");
    object.SetDoFinger(true);
    EXPECT_FALSE(object.HitTestIfHoverable(10, 20));
    object.SetHoverable(true);
    EXPECT_TRUE(object.HitTestIfHoverable(10, 20));
    object.SetHovered(true);
    // The second call changes nothing and posts nothing; a command is posted only when the state
    // flips. The object's own command goes before the finger command, on entering and on leaving.
    object.SetHovered(true);
    object.SetHovered(false);
    EXPECT_EQ(posted.Take(),
              (std::vector<std::wstring>{L"enter()", L"finger_on()", L"leave()", L"finger_off()"}));

    object.BeginDrag(12, 21);
    EXPECT_FALSE(object.IsDragging()); // not draggable
    object.SetDraggable(true);
    // The grab point lies (2, 1) inside the object at (10, 20). That distance is kept while
    // dragging, so a pointer at (52, 61) puts the object at (50, 60).
    object.BeginDrag(12, 21);
    EXPECT_TRUE(object.ContinueDrag(52, 61));
    EXPECT_EQ(object.GetPosition(), Point(50, 60));
    // The release ends the drag even though (0, 0) is far from the object, and later drag calls
    // are refused.
    object.MouseUp(0, 0, 1, 1);
    EXPECT_FALSE(object.IsDragging());
    EXPECT_FALSE(object.ContinueDrag(0, 0));
    EXPECT_EQ(posted.Take(), (std::vector<std::wstring>{L"finger_on()"}));
}

TEST(ImageObjectScript, CommandsTable) {
    struct Case {
        std::wstring text;
        // True for draw_mode and animation, even when their arguments are missing, negative or
        // unknown and nothing changes. It is false for show, hide and animate although they do
        // their work, which agrees with the click test, where show is still posted.
        bool handled;
        // The argument is a set of bits applied to the starting mode of 1: adding 6 gives 7, while
        // adding 4 and then removing 1 gives 5 and then 4.
        int drawMode;
        // Command names must match in case, so "Show" does nothing, but arguments need not, so
        // START works. Each animate flips the state, and two of them end where they began. An
        // unknown command does not stop the ones after it.
        bool playing, fadingIn, fadingOut;
    } cases[] = {
        {L"draw_mode(add,6)", true, 7, false, false, false},
        {L"draw_mode(ADD,4);draw_mode(rem,1)", true, 4, false, false, false},
        {L"draw_mode(add)", true, 1, false, false, false},
        {L"draw_mode(add,-4)", true, 1, false, false, false},
        {L"draw_mode(flip,4)", true, 1, false, false, false},
        {L"animation(start)", true, 1, true, false, false},
        {L"animation(START)", true, 1, true, false, false},
        {L"animation(stop)", true, 1, false, false, false},
        {L"animation(jump)", true, 1, false, false, false},
        {L"animate", false, 1, true, false, false},
        {L"animate;animate", false, 1, false, false, false},
        {L"show", false, 1, false, true, false},
        {L"hide", false, 1, false, false, true},
        {L"Show", false, 1, false, false, false},
        {L"unknown(1);show", false, 1, false, true, false},
        {L"", false, 1, false, false, false},
    };
    for (const Case& c : cases) {
        ImageObject object;
        object.AddAnimation(MakeSolidSheet(1, 3, 2, 2), "0,1,2", 10);
        EXPECT_EQ(object.ExecuteCommands(c.text), c.handled) << c.text;
        EXPECT_EQ(object.GetDrawMode(), c.drawMode) << c.text;
        EXPECT_EQ(object.IsAnimationPlaying(), c.playing) << c.text;
        EXPECT_EQ(object.IsFadingIn(), c.fadingIn) << c.text;
        EXPECT_EQ(object.IsFadingOut(), c.fadingOut) << c.text;
    }
}

// Opaque red as the blits leave it (an opaque pixel over a clear one keeps 254 of 255).
bool IsRed(uint32_t argb) {
    // Red may fall slightly short of 255, but alpha must be full and green and blue exactly 0.
    return (argb >> 24) == 0xff && ((argb >> 16) & 0xff) >= 250 && (argb & 0xffff) == 0;
}

std::vector<std::string> Kinds(const RecordingImage& surface) {
    std::vector<std::string> kinds;
    for (const DrawCall& call : surface.calls)
        kinds.push_back(call.kind);
    return kinds;
}

TEST(ImageObjectDraw, EachSettingTakesItsDrawPath) {
    struct Case {
        const char* name;
        std::function<void(ImageObject&)> setUp;
        std::vector<std::string> kinds;
        // Compared only when something was drawn, since the rows that expect no call have no first
        // rectangle.
        Rect firstDest;
    } cases[] = {
        {"plain copy at the cel's size", [](ImageObject&) {}, {"blit"}, Rect(10, 20, 4, 4)},
        {"stretch into a scaled rectangle",
         [](ImageObject& o) { o.SetScale(2.0f); },
         {"stretch"},
         Rect(8, 18, 8, 8)},
        {"mirrored", [](ImageObject& o) { o.SetMirrored(true); }, {"stretch-mirror"}, Rect(10, 20, 4, 4)},
        {"float position",
         [](ImageObject& o) {
             o.AddDrawBits(SceneDraw::FloatPosition);
             o.SetPositionF(10.5f, 20.25f, true);
         },
         {"blit-f"},
         Rect(10, 20, 4, 4)},
        {"own rotation", [](ImageObject& o) { o.SetRotationDegrees(450); }, {"rotated"}, Rect(10, 20, 4, 4)},
        {"transform with scale",
         [](ImageObject& o) {
             o.SetUseTransform(true);
             o.SetScale(2.0f);
         },
         {"stretch"},
         Rect(4, 14, 8, 8)},
        {"repeated at two offsets",
         [](ImageObject& o) {
             o.SetExtraList({Point(0, 0), Point(5, -2)});
         },
         {"blit", "blit"},
         Rect(10, 20, 4, 4)},
        {"invisible", [](ImageObject& o) { o.SetAlpha(0); }, {}, Rect()},
        {"image bit off", [](ImageObject& o) { o.SetDrawMode(0); }, {}, Rect()},
        {"a cel the sheet does not have",
         [](ImageObject& o) { o.AddAnimation(HitSheet(), "5", 10); },
         {},
         Rect()},
        {"a cel whose position is past the int range",
         [](ImageObject& o) { o.AddAnimation(HitSheet(), "536870911", 10); },
         {},
         Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject object;
        object.AddAnimation(HitSheet(), "0", 10);
        c.setUp(object);
        // Adding an animation does not select it, so the rows that bring a second one need it
        // selected here before their bad cel is used.
        if (object.GetAnimationCount() > 1)
            object.SelectAnimation(1);
        // The float row has already set its own position, which a whole-number one would replace.
        if (!(object.GetDrawMode() & SceneDraw::FloatPosition))
            object.SetPosition(10, 20, true);
        object.Update();
        RecordingImage surface(200, 200);
        Graphics g(&surface);
        object.Draw(&g);
        EXPECT_EQ(Kinds(surface), c.kinds);
        // The hit test and the opaque bounds read no pixel outside the sheet either.
        object.HitTestPoint(11, 21);
        object.GetOpaqueBounds();
        if (!surface.calls.empty()) {
            EXPECT_EQ(surface.calls.front().dest, c.firstDest);
        }
        // Drawing must leave the colouring switch of the Graphics off, or whatever is drawn next
        // with it would be tinted too.
        EXPECT_FALSE(g.GetColorizeImages());
    }
}

TEST(ImageObjectDraw, ObjectColourModulatesAndRotationCombines) {
    ImageObject object;
    object.AddAnimation(HitSheet(), "0", 10);
    object.SetPosition(10, 20, true);
    object.SetRGBA(255, 128, 0, 90);
    object.SetRotationDegrees(-30);
    RecordingImage surface(100, 100);
    Graphics g(&surface);
    object.Draw(&g);
    ASSERT_EQ(surface.calls.size(), 1u);
    EXPECT_EQ(surface.calls[0].color, Color(255, 128, 0, 90));
    // The object is set in degrees, and the surface receives radians with the sign kept.
    EXPECT_NEAR(surface.calls[0].angle, -30 * 3.14159265 / 180, 1e-5);
    EXPECT_EQ(object.GetRotationDegrees(), -30);
}

TEST(ImageObjectLooks, GlowPassesGrowAndFadeBehindTheImage) {
    ImageObject object;
    object.AddAnimation(MakeSolidSheet(1, 1, 10, 10), "0", 10);
    object.BuildGlowImage(Color(255, 255, 0, 200), 2, 0, 0);
    // Two passes were asked for and three are made, while a request for five further down gives
    // five.
    EXPECT_EQ(object.GetGlowPasses(), 3);
    object.SetPosition(50, 50, true);
    object.AddDrawBits(SceneDraw::Glow);
    object.Update();
    RecordingImage surface(200, 200);
    Graphics g(&surface);
    g.SetFastStretch(true);
    object.Draw(&g);
    // The three passes (12, 14 and 16 wide, centred on the 10 x 10 opaque box, one
    // pixel further out each) drawn as one picture, then the image itself, unfaded.
    ASSERT_EQ(surface.calls.size(), 2u);
    EXPECT_EQ(surface.calls[0].kind, "blit");
    // The widest pass reaches 3 pixels out on every side of the 10 x 10 image: 50 - 3 = 47 and 10
    // + 2 x 3 = 16.
    EXPECT_EQ(surface.calls[0].dest, Rect(47, 47, 16, 16));
    EXPECT_EQ(surface.calls[1].color, ColorWhite);
    EXPECT_EQ(surface.calls[1].dest, Rect(50, 50, 10, 10));

    // Scaled up past any screen by its data: no picture of that size is made, the
    // passes are drawn one by one.
    object.SetScale(300.0f);
    object.Update();
    surface.calls.clear();
    object.Draw(&g);
    // Three passes and the image. The first pass is 10 x 300 + 2 = 3002 wide, because the step
    // outwards stays one pixel whatever the scale.
    ASSERT_EQ(surface.calls.size(), 4u);
    EXPECT_EQ(surface.calls[0].kind, "stretch");
    EXPECT_EQ(surface.calls[0].dest.width, 3002);

    ImageObject five;
    five.AddAnimation(MakeSolidSheet(1, 1, 4, 4), "0", 10);
    five.BuildGlowImage(Color(255, 255, 255, 255), 5, 0, 0);
    EXPECT_EQ(five.GetGlowPasses(), 5);
    // The silhouette is white with the object's alpha.
    EXPECT_EQ(PixelReader(*five.GetGlowImage()).At(0), 0xffffffffu);
}

// The glow's passes drawn one after the other, as the picture that holds them all
// must look: each a wider stretch of the silhouette (one pixel further out on every
// side), its alpha the glow's over the pass's number.
void DrawGlowPassesOneByOne(Graphics& g, ImageObject& object, const Rect& drawn, int alpha, bool mirrored) {
    MemoryImage* glow = object.GetGlowImage().get();
    const Color& tint = object.GetGlowColor();
    // This is left switched on at the end, so the Graphics handed in should not be used for plain
    // drawing afterwards.
    g.SetColorizeImages(true);
    for (int i = 1; i <= object.GetGlowPasses(); ++i) {
        g.SetColor(Color(tint.red, tint.green, tint.blue, alpha / i));
        // For the 12 x 8 box at (20, 30), pass 1 is (19, 29, 14, 10) and pass 8 is (12, 22, 28,
        // 24). The alpha is divided in whole numbers: 200 gives 200, 100, 66 and so on.
        const Rect dest(drawn.x - i, drawn.y - i, drawn.width + 2 * i, drawn.height + 2 * i);
        g.DrawImageMirrorRect(glow, dest, Rect(0, 0, glow->GetWidth(), glow->GetHeight()), mirrored);
    }
}

TEST(ImageObjectLooks, AGlowDrawnAsOnePictureLooksLikeItsPassesOneByOne) {
    // A silhouette with soft edges and a clear corner, so that the passes overlap
    // in partial alpha and a mirrored one differs.
    const SharedImageRef sheet = MakeSheet(1, 1, 12, 8, [](int x, int y) {
        if (x < 3 && y < 3)
            return 0u;
        // Distance to the nearest edge of the 12 x 8 sheet. Alpha climbs inwards through 60, 130
        // and 200, and the next step, 270, is held at 255.
        const int edge = std::min(std::min(x, 11 - x), std::min(y, 7 - y));
        return (static_cast<uint32_t>(std::min(255, 60 + edge * 70)) << 24) | 0x00336699u;
    });
    struct Case {
        Color glow;
        int objectAlpha;
        bool mirrored;
    } cases[] = {{Color(255, 255, 255, 255), 255, false},
                 {Color(255, 200, 0, 200), 255, true},
                 {Color(40, 220, 255, 230), 120, false}};
    Kit::Test::NullDisplay display{Platform::PixelFormat::Xrgb8888(), true, 60, 60};
    for (const Case& c : cases) {
        ImageObject object;
        object.AddAnimation(sheet, "0", 10);
        object.BuildGlowImage(c.glow, 8, 0, 0);
        object.SetMirrored(c.mirrored);
        object.SetPosition(20, 30, true);
        // The glow bit alone: the image itself would cover the middle of the glow, and the
        // reference drawing does not contain it.
        object.SetDrawMode(SceneDraw::Glow);
        // A second alpha makes the one picture again.
        for (int alpha : {c.objectAlpha, c.objectAlpha / 2}) {
            object.SetColor(Color(255, 255, 255, alpha));
            object.Update();
            auto drawn = Kit::Test::OpaqueTarget(display.display.get(), 60, 60, 0xFF5A8C3C);
            auto expected = Kit::Test::OpaqueTarget(display.display.get(), 60, 60, 0xFF5A8C3C);
            Graphics g(drawn.get());
            g.SetFastStretch(true);
            object.Draw(&g);
            Graphics one(expected.get());
            one.SetFastStretch(true);
            // The glow never gets stronger than the object or its own colour allows, so the
            // smaller alpha counts: 200 for an object at 255, and 120 for a glow of 230 on an
            // object at 120.
            DrawGlowPassesOneByOne(one, object, Rect(20, 30, 12, 8), std::min(alpha, c.glow.alpha),
                                   c.mirrored);
            // The largest difference in any colour channel over all 60 x 60 pixels. The shifts 0,
            // 8 and 16 leave out the top byte.
            int worst = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x)
                    for (int shift : {0, 8, 16})
                        worst = std::max(
                            worst,
                            std::abs(static_cast<int>((Kit::Test::Raw(*drawn, x, y) >> shift) & 0xff) -
                                     static_cast<int>((Kit::Test::Raw(*expected, x, y) >> shift) & 0xff)));
            // Eight blends, each rounding down, against one blend of what they cover.
            EXPECT_LE(worst, 8) << "glow alpha " << c.glow.alpha << ", object alpha " << alpha
                                << (c.mirrored ? ", mirrored" : "");
        }
    }
}

TEST(ImageObjectLooks, GrayCopyWeighsTheChannels) {
    ImageObject object;
    const SharedImageRef sheet =
        MakeSheet(2, 1, 1, 1, [](int x, int) { return x == 0 ? 0xff64c832u : 0xffffffffu; });
    object.AddAnimation(sheet, "0", 10);
    object.SetPosition(30, 40, true);
    object.BuildGrayCopy(Color(255, 255, 255, 180), 0, 0);
    ASSERT_TRUE(object.GetGrayImage());
    // The copy is the grey of what the object draws.
    MemoryImage drawn;
    drawn.Create(1, 1);
    drawn.Clear();
    Graphics(&drawn).DrawImageSrc(sheet.get(), 0, 0, Rect(0, 0, 1, 1));
    EXPECT_EQ(PixelReader(*object.GetGrayImage()).At(0), GrayPixel(PixelReader(drawn).At(0)));
    EXPECT_EQ(object.GetPosition(), Point(30, 40)); // put back
    // The weights apply to the channels as stored, so a half clear red gives the same 76 as an
    // opaque one.
    struct Grey {
        uint32_t in, out;
    } greys[] = {
        {0xff64c832u, 0xff999999u}, // 0.587 x 200 + 0.299 x 100 + 0.114 x 50 = 153
        {0xffffffffu, 0xffffffffu},
        {0x80ff0000u, 0x804c4c4cu}, // alpha kept; 0.299 x 255 = 76
        {0x00000000u, 0x00000000u},
    };
    for (const Grey& g : greys)
        EXPECT_EQ(GrayPixel(g.in), g.out) << std::hex << g.in;
    // Showing the copy makes it the object's image and brings in the colour that was handed over
    // when it was built.
    object.ShowGrayCopy();
    EXPECT_EQ(object.GetImage(), object.GetGrayImage().get());
    EXPECT_EQ(object.GetColor(), Color(255, 255, 255, 180));
}

TEST(ImageObjectLooks, OpaqueBoundsTable) {
    struct Case {
        const char* name;
        std::function<uint32_t(int, int)> pixel;
        int cel;
        // First column, first row, last column and last row, all inside the box, so one pixel
        // gives {1, 2, 1, 2}. A sheet without any partly clear pixel is not narrowed and gives the
        // whole cel, {0, 0, 4, 4}. One such pixel in cel 0 is enough to have cel 1 scanned too,
        // and an empty cel then gives {4, 4, 0, 0}, with first beyond last.
        OpaqueBounds bounds;
    } cases[] = {
        {"all opaque", [](int, int) { return 0xff000000u; }, 0, {0, 0, 4, 4}},
        {"opaque or clear only", [](int x, int) { return x == 2 ? 0xff000000u : 0u; }, 0, {0, 0, 4, 4}},
        {"one partly clear pixel",
         [](int x, int y) { return x == 1 && y == 2 ? 0x64000000u : 0u; },
         0,
         {1, 2, 1, 2}},
        {"box of two pixels",
         [](int x, int y) {
             return (x == 1 && y == 1) ? 0x64000000u : (x == 3 && y == 2) ? 0xff000000u : 0u;
         },
         0,
         {1, 1, 3, 2}},
        {"empty second cel",
         [](int x, int y) { return x == 1 && y == 2 ? 0x64000000u : 0u; },
         1,
         {4, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject object;
        object.AddAnimation(MakeSheet(2, 1, 4, 4, c.pixel), "0,1", 10);
        object.SetCel(c.cel);
        EXPECT_EQ(object.GetOpaqueBounds(), c.bounds);
    }
    ImageObject object;
    object.AddAnimation(
        MakeSheet(1, 1, 8, 8, [](int x, int y) { return x >= 4 && y >= 2 ? 0x80000000u : 0u; }), "0", 10);
    object.SetPosition(100, 100, true);
    // The middle is halved in whole numbers: (4 + 7) / 2 = 5 and (2 + 7) / 2 = 4. CenterOpaqueAt
    // below counts the full width of the last pixel instead and so works from (6, 5).
    EXPECT_EQ(object.GetOpaqueCenter(), Point(105, 104)); // box (4, 2)-(7, 7)
    // The visible pixels 4..7 and 2..7 have their middle at (6, 5): it goes on (10, 10).
    object.CenterOpaqueAt(10, 10, true);
    EXPECT_EQ(object.GetPosition(), Point(4, 5));
    object.SetTrackOpaqueBounds(true);
    object.Update();
    // The size is last minus first, 7 - 4 = 3 and 7 - 2 = 5, and the corner is the position plus
    // the first column and row, (4 + 4, 5 + 2).
    EXPECT_EQ(object.GetOpaqueScreenRect(), Rect(8, 7, 3, 5));
    // Scaled about the middle of its picture, what shows is centred as drawn.
    object.SetScale(2.0f);
    object.CenterOpaqueAt(10, 10, true);
    const FloatRect& drawn = object.GetScaledRect();
    EXPECT_FLOAT_EQ(drawn.x + 2.0f * 6, 10.0f);
    EXPECT_FLOAT_EQ(drawn.y + 2.0f * 5, 10.0f);
}

TEST(ImageObjectLooks, OpaqueBoundsAreKeptUntilThePictureOrTheCelChanges) {
    SharedImageRef sheet =
        MakeSheet(2, 1, 4, 4, [](int x, int y) { return x == 1 && y == 2 ? 0x64000000u : 0u; });
    ImageObject object;
    object.AddAnimation(sheet, "0,1", 10);
    EXPECT_EQ(object.GetOpaqueBounds(), (OpaqueBounds{1, 2, 1, 2}));
    // Drawn into: scanned again.
    sheet->GetBits()[3 * sheet->GetWidth() + 3] = 0x80000000u;
    sheet->BitsChanged();
    EXPECT_EQ(object.GetOpaqueBounds(), (OpaqueBounds{1, 2, 3, 3}));
    object.SetCel(1);
    EXPECT_EQ(object.GetOpaqueBounds(), (OpaqueBounds{4, 4, 0, 0}));
    object.SetCel(0);
    EXPECT_EQ(object.GetOpaqueBounds(), (OpaqueBounds{1, 2, 3, 3}));
}

TEST(ImageObjectLooks, RenderTargetKeepsItsSurface) {
    ImageObject object(8, 6);
    // The object owns this surface from the start. The pointer is kept to prove below that adding,
    // clearing and rendering never replace it.
    MemoryImage* target = object.GetImage();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(object.GetDrawMode(), SceneDraw::Image | SceneDraw::RenderTarget);
    EXPECT_EQ(object.GetDepthOffset(), 3);
    const SharedImageRef red = MakeSheet(1, 1, 2, 2, [](int, int) { return 0xffff0000u; });
    EXPECT_TRUE(object.AddAnimationWithOffset(red, 3, 1, 1.0f, false));
    EXPECT_EQ(object.GetImage(), target); // not selected: drawn into the target
    // Row 1, column 3 of the 8 wide target, which is where the offset (3, 1) puts the top-left red
    // pixel.
    EXPECT_TRUE(IsRed(PixelReader(*target).At(1 * 8 + 3)));
    EXPECT_EQ(PixelReader(*target).At(0), 0u);

    target->Clear();
    object.RenderAnimationsIntoTarget(1); // as many as there are: nothing
    EXPECT_EQ(PixelReader(*target).At(1 * 8 + 3), 0u);
    object.RenderIntoTarget(red.get());
    EXPECT_TRUE(IsRed(PixelReader(*target).At(0)));

    ImageObject copy(object);
    ASSERT_NE(copy.GetImage(), nullptr);
    // A copy gets a surface of its own with the same pixels, so drawing into one does not change
    // the other. Animation images, by contrast, are shared between copies.
    EXPECT_NE(copy.GetImage(), target);
    EXPECT_TRUE(IsRed(PixelReader(*copy.GetImage()).At(0)));
    object.ClearAnimations();
    // A plain object loses its image here; a render target keeps the surface and only has its
    // pixels cleared.
    EXPECT_EQ(object.GetImage(), target);
    EXPECT_EQ(PixelReader(*target).At(0), 0u);
}

TEST(ImageObjectState, CopyTakesTheStateButNotTheLayerOrTheTest) {
    ImageObject original;
    original.AddAnimation(MakeSolidSheet(1, 2, 4, 4), "0,1", 10);
    original.AddAnimation(MakeSolidSheet(1, 3, 4, 4), "0,1,2", 25);
    original.SelectAnimation(1);
    original.SetPosition(40, 30, true);
    original.SetClickable(true);
    original.SetClickCommand(L"run_me");
    original.SetName(L"oven");
    original.SetLayer(7, true);
    original.SceneAnimation().inCycle = true;
    // The test is reached by reference, so assigning to the result installs it in the object.
    original.GetCustomTest() = [](int v) { return v == 3; };
    EXPECT_TRUE(original.RunCustomTest(3));

    ImageObject copy(original);
    EXPECT_EQ(copy.GetAnimationCount(), 2);
    EXPECT_EQ(copy.GetAnimationIndex(), 1);
    EXPECT_EQ(copy.GetImage(), original.GetImage()); // animations share their images
    EXPECT_EQ(copy.GetFrameTimer().GetPeriod(), 4);  // 40 ms
    EXPECT_EQ(copy.GetPosition(), Point(40, 30));
    EXPECT_TRUE(copy.IsClickable());
    EXPECT_EQ(copy.GetClickCommand(), L"run_me");
    EXPECT_EQ(copy.GetName(), L"oven");
    EXPECT_EQ(copy.GetLayer(), -1);
    EXPECT_FALSE(copy.SceneAnimation().inCycle);
    EXPECT_FALSE(copy.HasCustomTest());
    // Without a test the answer is false, also for the value that the original accepts.
    EXPECT_FALSE(copy.RunCustomTest(3));

    // Reset also undoes the rate taken from the animation: the period goes from 4 ticks back to
    // the 10 of a new object.
    copy.Reset();
    EXPECT_EQ(copy.GetPosition(), Point(0, 0));
    EXPECT_FALSE(copy.IsClickable());
    EXPECT_EQ(copy.GetFrameTimer().GetPeriod(), 10);
}

TEST(ImageObjectState, PositionOffsetsAndSortKey) {
    ImageObject object;
    object.AddAnimationWithOffset(MakeSolidSheet(1, 1, 10, 30), -5, 4, 1.0f, false);
    object.SetPosition(100, 200, true);
    EXPECT_EQ(object.GetScaledRectInt().x, 95);
    EXPECT_EQ(object.GetScaledRectInt().y, 204);
    // The key is 200 + 30 / 2 and takes no notice of the animation's offset of 4, unlike the drawn
    // rectangle above.
    EXPECT_EQ(object.GetSortY(), 215); // y + half the cel height
    object.SetXF(60.5f);               // no offset until the next update
    EXPECT_EQ(object.GetScaledRect().x, 60.5f);
    object.Update();
    EXPECT_EQ(object.GetScaledRect().x, 55.5f);
    object.SetLoopRange(true, 5, 9); // past the end: from 0
    object.SetRotationDegrees(-725);
    // Whole turns are dropped and the sign is kept: -725 + 2 x 360 = -5.
    EXPECT_EQ(object.GetRotationDegrees(), -5);
}

} // namespace
} // namespace Kit
