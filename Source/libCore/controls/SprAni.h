#pragma once

#include "Framework/Graphics/CelAnimation.h"

#include <vector>

class TiXmlElement;

namespace Kit {

// Whether a frame is drawn mirrored, per axis.
struct FrameFlip {
    bool x = false;
    bool y = false;
    bool operator==(const FrameFlip& o) const { return x == o.x && y == o.y; }
};

// A cel animation read from XML (animated images, the appearance effects of
// buttons), with a flip pair per frame of the frame map.
struct SprAni : CelAnimation {
    std::vector<FrameFlip> flips;

    // Finishes the record for `celCount` cels: the ping-pong mirror of the frame
    // map, flips and delays, the begin and end delays and the total time.
    // Counts above MaxFrames are cut to it.
    void SetUp(int celCount, int beginDelay, int endDelay, const FrameFlip& defaultFlip);

    // More frames than any picture holds: a description asking for more (a range
    // such as "0 2000000000") is cut here instead of exhausting the memory.
    static constexpr int MaxFrames = 4096;
};

// Reads a description element (any tag):
//   "delay" frame delay in ticks, "begin_delay" / "end_delay" the first and last
//   frame's delay, "flip" the default flip pair ("x y" bools), "type" the loop
//   mode ("NONE", "ONCE", "PINGPONG", "LOOP" in any letter case; other words 0),
//   "Frame" children (a cel, or two cels naming an inclusive range that may count
//   down, with their own "delay" and "flip"), and "num_frame", the frame count
//   when no frame is given.
// False when the element or the record is missing. A description of more than
// MaxFrames frames is reported and cut.
bool ReadSprAni(const TiXmlElement* element, SprAni* animation);

} // namespace Kit
