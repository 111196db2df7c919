#pragma once

#include "Framework/Util/Rect.h"

#include <deque>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// One scene object as an "Image" element describes it: which image it shows and
// where, how it animates (Sequence, Timing), moves (Moving), sounds (Sound) and
// reacts to the mouse (Command). Screens and containers turn descriptions into
// ImageObjects; a description is a plain value.
struct SceneObjectDesc {
    std::wstring id;
    std::wstring imageId;
    int posX = 0;
    int posY = 0;
    int rotate = 0;
    float scale = 1.0f;
    int layer = 0;
    bool flip = false;
    bool addToScene = false;
    bool doFinger = false;
    bool useTransform = false;
    bool useFloat = false;
    bool useSync = false;
    bool allowClick = false;
    bool allowDrag = false;
    bool allowOver = false;
    std::vector<int> frames; // cels in playing order
    int fps = 12;
    int pause = -1;        // seconds between runs: -1 no automatic rerun, 0 endless
    bool pauseDraw = true; // drawn while resting
    std::deque<Point> points;
    int moveTime = 100; // ms per movement step
    int moveStep = 1;   // pixels per step (walking) or along the curve
    bool spline = false;
    bool splineClosed = false;
    int splineAngle = 0; // 0 none, 1 turn with the curve, 2 flip x, 3 flip y, 4 both
    std::wstring soundStart;
    std::wstring soundLoop;
    std::wstring soundEnd;
    int drawMode = 1;
    std::wstring commandDoubleClick;
    std::wstring commandClick;
    std::wstring commandEnter;
    std::wstring commandLeave;
};

// What a reader noticed in the data, one line each ("file:line: ..."), for the
// developer: elements skipped and values that will not do what they seem to.
// Readers never fail on them; a null list collects nothing.
using SceneDescProblems = std::vector<std::string>;

// Fills `out` from an "Image" element; false (and `out` incomplete) for a null
// element or one without "id" or "image".
bool ReadSceneObjectDesc(const TiXmlElement* element, SceneObjectDesc& out,
                         SceneDescProblems* problems = nullptr);
bool ReadSceneObjectDescAlias(const TiXmlElement* element, SceneObjectDesc& out,
                              SceneDescProblems* problems = nullptr);

// Every "Image" child of a section that reads, in document order. With `layer`
// given, the section's int "layer" attribute (when present) is stored there.
std::vector<SceneObjectDesc> ReadSceneObjectDescList(const TiXmlElement* section, int* layer = nullptr,
                                                     SceneDescProblems* problems = nullptr);
// The descriptions of the parent's first child section named `sectionName`
// ("Images" when empty), or of every such section in order when `all` is set.
std::vector<SceneObjectDesc> ReadSceneObjectDescSections(const TiXmlElement* parent,
                                                         const std::wstring& sectionName, bool all,
                                                         SceneDescProblems* problems = nullptr);
// The same for the root element of an XML file read through the archive layer;
// empty when the file cannot be read.
std::vector<SceneObjectDesc> LoadSceneObjectDescFile(const std::string& path, const std::wstring& sectionName,
                                                     bool all, SceneDescProblems* problems = nullptr);

// "true" (any letter case) 1, "flip_x" 2, "flip_y" 3, "flip_xy" 4, anything else 0.
int ParseSplineAngle(const std::string& text);

} // namespace Kit
