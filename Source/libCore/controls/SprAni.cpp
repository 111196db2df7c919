/*
 * Turns an XML description of a cel animation into a finished record. The reader takes the
 * defaults first, because each frame falls back on them, then spreads the frame ranges into
 * parallel lists of cels, delays and flips. SetUp comes last: it mirrors those lists for
 * ping-pong, puts in the first and last delays and sums the total time, so it needs the lists
 * complete.
 */
#include "libCore/controls/SprAni.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>

namespace Kit {
namespace {

// "x y" or "x,y": two bools; a single value sets x and clears y.
bool ReadFlipAttribute(const TiXmlElement* element, FrameFlip& flip) {
    std::wstring text;
    if (!GetXmlStringAttr(element, "flip", text))
        return false;
    std::vector<std::wstring> pieces;
    TokenizeWideString(pieces, text, L" ,");
    // Only the word TRUE, in any letter case, sets an axis; other words read as false.
    flip.x = !pieces.empty() && UpperCaseCopyW(pieces[0]) == L"TRUE";
    flip.y = pieces.size() > 1 && UpperCaseCopyW(pieces[1]) == L"TRUE";
    return true;
}

int LoopModeFromWord(const std::wstring& word) {
    const std::wstring upper = UpperCaseCopyW(word);
    if (upper == L"ONCE")
        return CelAnimation::Once;
    if (upper == L"PINGPONG")
        return CelAnimation::PingPong;
    if (upper == L"LOOP")
        return CelAnimation::Loop;
    return CelAnimation::None;
}

// Appends entries n-2, n-3, ..., 1 of the first n entries.
template <class T> void AppendMirror(std::vector<T>& list, int n) {
    // A shorter list is left alone, so an empty delay list stays empty here and does not gain
    // stray entries.
    if (static_cast<int>(list.size()) < n)
        return;
    // With n = 4 the list 0 1 2 3 gains 2 1. Neither end is repeated, so a loop over the six
    // entries does not hold the first or last cel for two turns.
    for (int i = n - 2; i >= 1; --i)
        list.push_back(list[static_cast<size_t>(i)]);
}

int ReadIntAttribute(const TiXmlElement* element, const char* name, int defaultValue) {
    CheckNumbersAttribute(element, name, 1);
    int value = defaultValue;
    GetXmlIntAttr(element, name, value);
    return value;
}

} // namespace

void SprAni::SetUp(int celCount, int beginDelay, int endDelay, const FrameFlip& defaultFlip) {
    frameCount = std::clamp(celCount, 1, MaxFrames);
    if (frameDelay < 1)
        frameDelay = 1;
    if (type == PingPong && frameCount > 1) {
        const int n = frameCount;
        // Without frames from the description the map is simply 0 to n-1, written out because the
        // mirror needs entries to copy.
        if (frameMap.empty()) {
            for (int i = 0; i < n; ++i)
                frameMap.push_back(i);
            flips.assign(static_cast<size_t>(n), defaultFlip);
        }
        AppendMirror(frameMap, n);
        AppendMirror(flips, n);
        AppendMirror(frameDelays, n);
    }
    // From here the count is that of map entries, not cels: four ping-pong cels give 6, and the
    // end delay then lands on entry 5, not on the turn at entry 3.
    if (!frameMap.empty())
        frameCount = static_cast<int>(frameMap.size());
    if (beginDelay > 0)
        SetFrameDelay(0, beginDelay);
    if (endDelay > 0)
        SetFrameDelay(frameCount - 1, endDelay);
    // Sums past the int range (absurd delays) stop at its end.
    long long total = 0;
    if (frameDelays.empty()) {
        total = static_cast<long long>(frameCount) * frameDelay;
    } else {
        // Gaps filled with 0 and delays below 1 both become frameDelay, which was raised to at
        // least 1 above, so no entry stays at zero.
        frameDelays.resize(static_cast<size_t>(frameCount), 0);
        for (int& delay : frameDelays) {
            if (delay < 1)
                delay = frameDelay;
            total += delay;
        }
    }
    totalTime = static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

bool ReadSprAni(const TiXmlElement* element, SprAni* animation) {
    if (!element || !animation)
        return false;
    SprAni& ani = *animation;
    ani.frameDelay = ReadIntAttribute(element, "delay", ani.frameDelay);
    const int beginDelay = ReadIntAttribute(element, "begin_delay", 0);
    const int endDelay = ReadIntAttribute(element, "end_delay", 0);
    FrameFlip defaultFlip;
    ReadFlipAttribute(element, defaultFlip);
    std::wstring word;
    GetXmlStringAttr(element, "type", word);
    ani.type = LoopModeFromWord(word);

    int frames = 0;
    bool cut = false;
    for (const TiXmlElement* frame = element->FirstChildElement("Frame"); frame && !cut;
         frame = frame->NextSiblingElement("Frame")) {
        const int delay = ReadIntAttribute(frame, "delay", ani.frameDelay);
        FrameFlip flip = defaultFlip;
        ReadFlipAttribute(frame, flip);
        std::wstring text;
        GetXmlText(frame, text);
        std::vector<int> cels;
        SplitStringToInts(cels, text, L" ,");
        if (cels.empty())
            continue;
        const int first = cels[0];
        // "3 1" gives cels 3, 2, 1 and "5" gives just 5; numbers after the second are ignored.
        const int last = cels.size() >= 2 ? cels[1] : first;
        const int step = last >= first ? 1 : -1;
        for (int cel = first;; cel += step) {
            // Tested before the push, so exactly MaxFrames frames pass without a report.
            if (frames == SprAni::MaxFrames) {
                ReportControlProblem(frame,
                                     L"more than " + std::to_wstring(SprAni::MaxFrames) + L" frames; cut");
                cut = true;
                break;
            }
            ani.frameMap.push_back(cel);
            ani.frameDelays.push_back(delay);
            ani.flips.push_back(flip);
            ++frames;
            if (cel == last)
                break;
        }
    }
    // The count attribute matters only when no frame gave a cel. SetUp clamps it, so 0 or a
    // negative number ends as one frame.
    if (frames == 0) {
        frames = ReadIntAttribute(element, "num_frame", 0);
        if (frames > SprAni::MaxFrames)
            ReportControlProblem(element,
                                 L"more than " + std::to_wstring(SprAni::MaxFrames) + L" frames; cut");
    }
    ani.SetUp(frames, beginDelay, endDelay, defaultFlip);
    return true;
}

} // namespace Kit
