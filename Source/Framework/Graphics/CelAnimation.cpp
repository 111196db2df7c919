/*
 * Works out which cel shows at a given time. SetUp first settles the number of frames in a cycle,
 * then the delay of each frame, and last the cycle's total time; GetCel reduces a time to a place
 * within that cycle, finds the frame there and passes it through the frame map. A delay stored by
 * SetFrameDelay enters the total at the next SetUp.
 */
#include "Framework/Graphics/CelAnimation.h"

#include <numeric>

namespace Kit {

void CelAnimation::SetUp(int celCount, int beginDelay, int endDelay) {
    frameCount = celCount < 1 ? 1 : celCount;
    if (frameDelay < 1)
        frameDelay = 1;

    if (type == PingPong && frameCount > 1) {
        // 0, 1, ..., n-1, n-2, ..., 1: the turning frames are not repeated.
        frameMap.clear();
        for (int i = 0; i < frameCount; ++i)
            frameMap.push_back(i);
        // Four cels give 0, 1, 2, 3, 2, 1, so the cycle has 6 frames.
        for (int i = frameCount - 2; i >= 1; --i)
            frameMap.push_back(i);
    }
    if (!frameMap.empty())
        frameCount = static_cast<int>(frameMap.size());

    if (beginDelay > 0) {
        if (frameDelays.empty())
            frameDelays.resize(1, 0);
        frameDelays[0] = beginDelay;
    }
    if (endDelay > 0) {
        if (static_cast<int>(frameDelays.size()) < frameCount)
            frameDelays.resize(frameCount, 0);
        frameDelays[frameCount - 1] = endDelay;
    }

    if (!frameDelays.empty()) {
        // Makes the table exactly one cycle long, dropping entries past the end; added zeros
        // become frameDelay below.
        frameDelays.resize(frameCount, 0);
        for (int& delay : frameDelays)
            if (delay < 1)
                delay = frameDelay;
        totalTime = std::accumulate(frameDelays.begin(), frameDelays.end(), 0);
    } else {
        totalTime = frameCount * frameDelay;
    }
    if (!frameMap.empty())
        frameMap.resize(frameCount, 0);
}

void CelAnimation::SetFrameDelay(int index, int delay) {
    if (index < 0)
        return;
    if (static_cast<int>(frameDelays.size()) < index + 1)
        frameDelays.resize(index + 1, 0);
    frameDelays[index] = delay;
}

int CelAnimation::GetCel(int time) const {
    int frame;
    if (type == Once && time >= totalTime) {
        frame = frameCount - 1;
    } else if (totalTime <= 0) {
        // Not set up yet: there is no cycle to walk.
        frame = 0;
    } else {
        int t = time % totalTime;
        if (t < 0)
            t += totalTime; // times before the start count back from the cycle's end
        if (!frameDelays.empty()) {
            frame = frameCount - 1;
            // Delays 2, 3, 5 at t = 4: 4 - 2 = 2, then 2 - 3 = -1, so frame 1.
            for (int i = 0; i < static_cast<int>(frameDelays.size()); ++i) {
                t -= frameDelays[i];
                if (t < 0) {
                    frame = i;
                    break;
                }
            }
        } else {
            int delay = frameDelay < 1 ? 1 : frameDelay;
            frame = frameCount < 1 ? 0 : (t / delay) % frameCount;
        }
    }
    if (!frameMap.empty()) {
        // Keeps the index inside a map shorter than frameCount.
        if (frame >= static_cast<int>(frameMap.size()))
            frame = static_cast<int>(frameMap.size()) - 1;
        return frameMap[frame];
    }
    return frame;
}

} // namespace Kit
