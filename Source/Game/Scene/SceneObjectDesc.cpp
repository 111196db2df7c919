/*
 * Turns "Image" elements into SceneObjectDesc values and notes questionable data along the way.
 * The public functions wrap the caller's problem list in a ProblemLog and enter a chain:
 * ReadSections finds the named sections, ReadList walks the children of one, and ReadOne fills one
 * description, handing its known child elements to a reader for each. A problem report does not
 * alter what is stored; an element is dropped for a missing "id" or "image" or for not being an
 * "Image". The results are plain values, so the XML document can go once reading is done.
 */
#include "Game/Scene/SceneObjectDesc.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace Kit {

namespace {

// Adds "where: message" to the problems when they are collected.
class ProblemLog {
public:
    // Keeps just the pointer, so the list must outlive the log; the file name is taken over by
    // value.
    ProblemLog(SceneDescProblems* problems, std::string file) : problems(problems), file(std::move(file)) {}

    void Add(const TiXmlElement* element, const std::string& message) const {
        if (!problems)
            return;
        std::string where = file.empty() ? "line " : file + ":";
        where += std::to_string(element ? element->Row() : 0);
        problems->push_back(where + ": " + message);
    }
    bool Collecting() const { return problems != nullptr; }

private:
    SceneDescProblems* problems;
    std::string file;
};

std::string Quoted(const std::wstring& text) {
    std::string narrow = NarrowString(text);
    // Text that narrows to nothing is shown as "?", so the message does not make it look like an
    // empty id.
    if (narrow.empty() && !text.empty())
        narrow = "?";
    return "\"" + narrow + "\"";
}

std::string Quoted(const char* text) {
    // The null test is needed because building a std::string from a null pointer is undefined
    // behaviour.
    return std::string("\"") + (text ? text : "") + "\"";
}

const char* const kChildNames[] = {"Sequence", "Timing", "Moving", "Sound", "Command"};

// Children the reader does not know, and second children of a known name (only
// the first of each name is read).
void CheckChildren(const TiXmlElement* element, const std::string& name, const ProblemLog& log) {
    // One flag per entry of kChildNames, all false at the start and for this one element.
    bool seen[std::size(kChildNames)] = {};
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* value = child->Value();
        auto known = std::find_if(std::begin(kChildNames), std::end(kChildNames),
                                  [&](const char* n) { return std::strcmp(n, value) == 0; });
        if (known == std::end(kChildNames)) {
            log.Add(child, "Image " + name + ": unknown element <" + value + "> ignored");
            continue;
        }
        // The distance from the start of the table is the flag's index: "Timing" is entry 1 and so
        // uses seen[1].
        bool& once = seen[known - std::begin(kChildNames)];
        // Tested before the flag is set, so the first occurrence is silent and the second and
        // later ones are each reported.
        if (once)
            log.Add(child, "Image " + name + ": only the first <" + value + "> is read");
        once = true;
    }
}

void ReadSequence(const TiXmlElement* sequence, SceneObjectDesc& out, const std::string& name,
                  const ProblemLog& log) {
    if (!sequence)
        return;
    // Negative numbers stay in the list; the check below reports them once per Sequence, however
    // many there are.
    out.frames = ParseIntListC(sequence->Attribute("frames"));
    if (std::any_of(out.frames.begin(), out.frames.end(), [](int f) { return f < 0; }))
        log.Add(sequence, "Image " + name + ": negative frame numbers name no cel and draw nothing");
}

void ReadTiming(const TiXmlElement* timing, SceneObjectDesc& out, const std::string& name,
                const ProblemLog& log) {
    if (!timing)
        return;
    GetXmlIntAttr(timing, "fps", out.fps);
    GetXmlIntAttr(timing, "pause", out.pause);
    // Defaults to true, unlike the flags of the Image element, so an object is drawn while resting
    // unless the data says otherwise.
    out.pauseDraw = GetXmlBoolAttr(timing, "pause_draw", true);
    // The checks look at the stored values after reading and leave them unchanged. The struct's
    // defaults, 12 fps and a pause of -1, pass both.
    if (out.fps < 1)
        log.Add(timing, "Image " + name + ": fps " + std::to_string(out.fps) + " is below 1 (83 ms a frame)");
    if (out.pause < -1)
        log.Add(timing,
                "Image " + name + ": pause " + std::to_string(out.pause) + " is below -1 (never reruns)");
}

// Appends to the points already in `out`, so a description should start out fresh. A piece that
// yields 5, 6 and 7 becomes the point (5, 6); further numbers are ignored. A piece with no numbers
// is passed over without a message, because text between two points may hold none.
void ReadPoints(const TiXmlElement* moving, const char* text, SceneObjectDesc& out, const std::string& name,
                const ProblemLog& log) {
    for (const std::string& piece : SplitString(text, "()")) {
        const std::vector<int> numbers = ParseIntList(piece);
        if (numbers.size() >= 2)
            out.points.emplace_back(numbers[0], numbers[1]);
        else if (numbers.size() == 1)
            log.Add(moving,
                    "Image " + name + ": point " + Quoted(piece.c_str()) + " has one number; skipped");
    }
}

void ReadMoving(const TiXmlElement* moving, SceneObjectDesc& out, const std::string& name,
                const ProblemLog& log) {
    if (!moving)
        return;
    ReadPoints(moving, moving->Attribute("points"), out, name, log);
    GetXmlIntAttr(moving, "time", out.moveTime);
    GetXmlIntAttr(moving, "step", out.moveStep);
    out.spline = GetXmlBoolAttr(moving, "spline", false);
    out.splineClosed = GetXmlBoolAttr(moving, "spline_closed", false);
    if (const char* angle = moving->Attribute("spline_angle")) {
        out.splineAngle = ParseSplineAngle(angle);
        // ParseSplineAngle answers 0 both for "false" and for a word it does not know, so the text
        // is compared again to tell them apart: "FALSE" is silent, "flipx" is reported.
        if (out.splineAngle == 0 && LowerCaseByChar(angle) != "false")
            log.Add(moving, "Image " + name + ": spline_angle " + Quoted(angle) +
                                " is not true, flip_x, flip_y or flip_xy (no turning)");
    }
    if (out.moveTime < 0)
        log.Add(moving,
                "Image " + name + ": negative time " + std::to_string(out.moveTime) + " (10 ms a step)");
    if (out.moveStep < 1)
        log.Add(moving, "Image " + name + ": step " + std::to_string(out.moveStep) +
                            " is below 1 (walks jump to each point)");
    // Must come after both the points and the spline flag are read, since it compares the two.
    if (out.spline && out.points.size() < 2)
        log.Add(moving, "Image " + name + ": a spline needs at least 2 points");
}

void ReadSound(const TiXmlElement* sound, SceneObjectDesc& out) {
    if (!sound)
        return;
    GetXmlStringAttr(sound, "start", out.soundStart);
    GetXmlStringAttr(sound, "loop", out.soundLoop);
    GetXmlStringAttr(sound, "end", out.soundEnd);
}

void ReadCommand(const TiXmlElement* command, SceneObjectDesc& out) {
    if (!command)
        return;
    GetXmlStringAttr(command, "MouseDoubleClick", out.commandDoubleClick);
    GetXmlStringAttr(command, "MouseClick", out.commandClick);
    GetXmlStringAttr(command, "MouseEnter", out.commandEnter);
    GetXmlStringAttr(command, "MouseLeave", out.commandLeave);
}

// Reads the two required attributes first, so a rejected element costs no further work and reports
// nothing about its children. On false, `out` may already hold the id.
bool ReadOne(const TiXmlElement* element, SceneObjectDesc& out, const ProblemLog& log) {
    if (!element)
        return false;
    if (!GetXmlStringAttr(element, "id", out.id)) {
        log.Add(element, "Image without \"id\" skipped");
        return false;
    }
    // The id labels the messages that follow, which is why it is read before everything else.
    const std::string name = Quoted(out.id);
    if (!GetXmlStringAttr(element, "image", out.imageId)) {
        log.Add(element, "Image " + name + " without \"image\" skipped");
        return false;
    }
    // "xdec" wins over "x", and "ydec" over "y": with xdec 12 and x 300 the position is 12. The
    // plain attribute is looked at when the other cannot be read, and the two axes are decided
    // independently.
    if (!GetXmlIntAttr(element, "xdec", out.posX))
        GetXmlIntAttr(element, "x", out.posX);
    if (!GetXmlIntAttr(element, "ydec", out.posY))
        GetXmlIntAttr(element, "y", out.posY);
    GetXmlFloatAttr(element, "scale", out.scale);
    GetXmlIntAttr(element, "rotate", out.rotate);
    GetXmlIntAttr(element, "layer", out.layer);
    out.addToScene = GetXmlBoolAttr(element, "add_to_scene", false);
    out.doFinger = GetXmlBoolAttr(element, "do_finger", false);
    out.useTransform = GetXmlBoolAttr(element, "use_transform", false);
    out.useFloat = GetXmlBoolAttr(element, "use_float", false);
    out.useSync = GetXmlBoolAttr(element, "use_sync", false);
    out.flip = GetXmlBoolAttr(element, "flip", false);
    out.allowClick = GetXmlBoolAttr(element, "allow_click", false);
    out.allowDrag = GetXmlBoolAttr(element, "allow_drag", false);
    out.allowOver = GetXmlBoolAttr(element, "allow_over", false);
    GetXmlIntAttr(element, "draw_mode", out.drawMode);

    // This walk has no effect but its messages, so it is skipped when nobody collects them.
    if (log.Collecting())
        CheckChildren(element, name, log);
    // FirstChildElement gives null for an absent child, and the five readers return at once on
    // null, leaving their fields as they were.
    ReadSequence(element->FirstChildElement("Sequence"), out, name, log);
    ReadTiming(element->FirstChildElement("Timing"), out, name, log);
    ReadMoving(element->FirstChildElement("Moving"), out, name, log);
    ReadSound(element->FirstChildElement("Sound"), out);
    ReadCommand(element->FirstChildElement("Command"), out);
    return true;
}

std::vector<SceneObjectDesc> ReadList(const TiXmlElement* section, int* layer, const ProblemLog& log) {
    std::vector<SceneObjectDesc> descs;
    if (!section)
        return descs;
    // Done before the images are read, so the caller gets the layer even from a section without
    // images. A null section leaves it untouched.
    if (layer)
        GetXmlIntAttr(section, "layer", *layer);
    for (const TiXmlElement* child = section->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // The comparison is case-sensitive: "image" is reported as unknown and skipped.
        if (std::strcmp(child->Value(), "Image") != 0) {
            log.Add(child, std::string("unknown element <") + child->Value() + "> in <" + section->Value() +
                               "> ignored");
            continue;
        }
        // A new description for each child keeps values of one image from leaking into the next.
        SceneObjectDesc desc;
        if (ReadOne(child, desc, log))
            descs.push_back(std::move(desc));
    }
    return descs;
}

std::vector<SceneObjectDesc> ReadSections(const TiXmlElement* parent, const std::wstring& sectionName,
                                          bool all, const ProblemLog& log) {
    std::vector<SceneObjectDesc> descs;
    if (!parent)
        return descs;
    // Kept in a local because the loop below uses its c_str() for each search.
    const std::string name = sectionName.empty() ? "Images" : NarrowString(sectionName);
    for (const TiXmlElement* section = parent->FirstChildElement(name.c_str()); section;
         section = section->NextSiblingElement(name.c_str())) {
        // No layer pointer is passed, so the "layer" attribute of a section is not read on this
        // path.
        std::vector<SceneObjectDesc> part = ReadList(section, nullptr, log);
        descs.insert(descs.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        // Without `all` the first matching section ends the search even if it yielded no
        // descriptions.
        if (!all)
            break;
    }
    return descs;
}

} // namespace

int ParseSplineAngle(const std::string& text) {
    const std::string lower = LowerCaseByChar(text);
    if (lower == "true")
        return 1;
    if (lower == "flip_x")
        return 2;
    if (lower == "flip_y")
        return 3;
    if (lower == "flip_xy")
        return 4;
    // "false" ends up here together with unknown words; ReadMoving tells them apart for its
    // message.
    return 0;
}

bool ReadSceneObjectDesc(const TiXmlElement* element, SceneObjectDesc& out, SceneDescProblems* problems) {
    // With no file name here, messages start with "line" and the row.
    return ReadOne(element, out, ProblemLog(problems, ""));
}

bool ReadSceneObjectDescAlias(const TiXmlElement* element, SceneObjectDesc& out,
                              SceneDescProblems* problems) {
    return ReadSceneObjectDesc(element, out, problems);
}

std::vector<SceneObjectDesc> ReadSceneObjectDescList(const TiXmlElement* section, int* layer,
                                                     SceneDescProblems* problems) {
    return ReadList(section, layer, ProblemLog(problems, ""));
}

std::vector<SceneObjectDesc> ReadSceneObjectDescSections(const TiXmlElement* parent,
                                                         const std::wstring& sectionName, bool all,
                                                         SceneDescProblems* problems) {
    return ReadSections(parent, sectionName, all, ProblemLog(problems, ""));
}

std::vector<SceneObjectDesc> LoadSceneObjectDescFile(const std::string& path, const std::wstring& sectionName,
                                                     bool all, SceneDescProblems* problems) {
    TiXmlDocument document;
    // The message names just the path, since there is no element to take a row from. The parser's
    // own description is added when the document carries an error.
    if (!LoadXmlDocumentA(path, document)) {
        if (problems)
            problems->push_back(path + ": cannot be read as XML" +
                                (document.Error() ? std::string(" (") + document.ErrorDesc() + ")" : ""));
        return {};
    }
    // A document without a root element passes null on and gives an empty list without a message.
    return ReadSections(document.RootElement(), sectionName, all, ProblemLog(problems, path));
}

} // namespace Kit
