// Reading a meter's power-up file (Data/Resources/PowerUps/Config_*.xml):
//
//   <PowerUp>
//     <ProgressMeter x=".." y=".." points_to_start="10" points_to_work="20"
//                    points_plus="1" points_minus="1" actions_amount="3" time_limit="2">
//       <Image id="LOGO|BAR_BACK|BAR_METER" image="RESOURCE_ID" x=".." y=".."/>
//       <Progress step_index="0" denomination="10"/>
//       <Action id="ACTION_MONEY_TAKEN" active="true" resets="true"/>
//       <Command cmd="..."/>
//       <Sound start=".." end=".." step1=".." step2=".."/>
//       <Particles logo="12"/>
//     </ProgressMeter>
//   </PowerUp>

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/SceneObjectDesc.h"
#include "Game/Screens/PowerUps/ProgressMeter.h"
#include "Particles/ParticleSystem.h"
#include "libCore/Console.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstring>
#include <map>

namespace Kit {
namespace {

// Bounds the stepN attributes that ReadSounds looks for; step51 and later are not read.
constexpr int kMostStepSounds = 50;
// Keep this in line with the tags the Read methods look for: a tag read there but absent here
// would be reported as ignored although it is used.
const char* const kKnownChildren[] = {"Image", "Progress", "Action", "Command", "Sound", "Particles"};

// "name(line): <Tag>" for messages about an element.
std::wstring Place(const std::wstring& name, const TiXmlElement* element) {
    return name + L"(" + std::to_wstring(element->Row()) + L"): <" + WidenCString(element->Value()) + L">";
}

bool IsKnownChild(const char* tag) {
    // The comparison is case-sensitive, so an element written as image is reported as unknown.
    for (const char* known : kKnownChildren)
        if (std::strcmp(tag, known) == 0)
            return true;
    return false;
}

} // namespace

void ProgressMeter::Report(const std::wstring& message) {
    // Both load methods clear this list first, so it holds the messages of the last load only.
    loadMessages.push_back(message);
    WriteDebugOutput(NarrowString(message) + "\n");
    PostEchoToConsole(message);
}

bool ProgressMeter::LoadConfig(const std::wstring& path) {
    // Cleared here as well as in LoadConfigDocument, because a file that fails to load returns
    // before that call and would leave the messages of an earlier load in the list.
    loadMessages.clear();
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document)) {
        if (document.Error())
            Report(path + L"(" + std::to_wstring(document.ErrorRow()) + L"): not well-formed XML (" +
                   WidenCString(document.ErrorDesc()) + L"); the power-up is left out");
        else
            Report(path + L": cannot be read; the power-up is left out");
        return false;
    }
    // This call is virtual, so what a subclass adds to the reading also applies to meters loaded
    // by path.
    return LoadConfigDocument(document, path);
}

bool ProgressMeter::LoadConfigDocument(const TiXmlDocument& document, const std::wstring& name) {
    loadMessages.clear();
    const TiXmlElement* powerUp = document.FirstChildElement("PowerUp");
    if (!powerUp) {
        Report(name + L": no <PowerUp> element; the power-up is left out");
        return false;
    }
    const TiXmlElement* meter = powerUp->FirstChildElement("ProgressMeter");
    if (!meter) {
        Report(Place(name, powerUp) + L": no <ProgressMeter> element; the power-up is left out");
        return false;
    }

    // Runs only once both elements are found, so a rejected document leaves the earlier set-up in
    // place. It has to come before the readers, which append images and actions and would
    // otherwise add them to those of the previous file.
    ResetToDefaults();
    int x = 0;
    int y = 0;
    GetXmlIntAttr(meter, "x", x);
    GetXmlIntAttr(meter, "y", y);
    SetPosition(x, y, false);
    GetXmlIntAttr(meter, "points_to_start", points.toStart);
    GetXmlIntAttr(meter, "points_to_work", points.toWork);
    GetXmlIntAttr(meter, "points_plus", points.plus);
    GetXmlIntAttr(meter, "points_minus", points.minus);
    GetXmlIntAttr(meter, "actions_amount", points.actionsAmount);
    GetXmlFloatAttr(meter, "time_limit", timeLimit);
    // Drain subtracts this number each second: 0 would hold the work where it is, and -2 would
    // raise it by 2, so the phase would never end.
    if (points.minus <= 0) {
        Report(Place(name, meter) + L": points_minus=\"" + std::to_wstring(points.minus) +
               L"\" would never drain the working phase; 1 is used");
        points.minus = 1;
    }
    // This pass only reports strays. The readers below pick their elements by tag, so an unknown
    // one does not stop the load.
    for (const TiXmlElement* child = meter->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!IsKnownChild(child->Value()))
            Report(Place(name, child) + L": not a part of a power-up; ignored");

    ReadImages(meter, name);
    ReadMoneyAndActions(meter, name);
    ReadSounds(meter);
    ReadLogoParticles(meter, name);
    return true;
}

void ProgressMeter::ReadImages(const TiXmlElement* meter, const std::wstring& name) {
    // The last description of each id wins.
    std::map<std::wstring, SceneObjectDesc> byId;
    std::map<std::wstring, const TiXmlElement*> elementOf;
    SceneDescProblems problems;
    for (const TiXmlElement* e = meter->FirstChildElement("Image"); e; e = e->NextSiblingElement("Image")) {
        SceneObjectDesc desc;
        // An element that cannot be read is skipped, and the reasons gathered in problems are
        // reported together after the loop.
        if (!ReadSceneObjectDesc(e, desc, &problems))
            continue;
        if (desc.id != L"LOGO" && desc.id != L"BAR_BACK" && desc.id != L"BAR_METER") {
            Report(Place(name, e) + L": image id \"" + desc.id +
                   L"\" is none of LOGO, BAR_BACK and BAR_METER; ignored");
            continue;
        }
        // Both maps are overwritten together, so a later message about a missing resource names
        // the line of the element actually in use.
        byId[desc.id] = desc;
        elementOf[desc.id] = e;
    }
    for (const std::string& problem : problems)
        Report(WidenString(problem));

    ClearAnimations();
    // Gives null in two cases: quietly when the file has no such element, as each picture is
    // optional, and with a message when the resource is unknown.
    auto resolve = [&](const std::wstring& id) -> SharedImageRef {
        const auto it = byId.find(id);
        if (it == byId.end())
            return nullptr;
        SharedImageRef image = SceneImages().GetImage(NarrowString(it->second.imageId));
        if (!image)
            Report(Place(name, elementOf[id]) + L": image \"" + it->second.imageId +
                   L"\" is not a known resource; left out");
        return image;
    };
    // The image is resolved before logo is tested, so an unknown LOGO resource is reported even
    // for a meter without a logo effect.
    if (SharedImageRef image = resolve(L"LOGO"); image && logo)
        logo->AddImage(image, byId[L"LOGO"].posX, byId[L"LOGO"].posY, 1.0f);
    // The order matters: RebuildImage takes animation 0 as the background and animation 1 as the
    // filling, with the offset given here as the filling's place on the bar.
    for (const wchar_t* id : {L"BAR_BACK", L"BAR_METER"})
        if (SharedImageRef image = resolve(id))
            AddAnimationWithOffset(image, byId[id].posX, byId[id].posY, 1.0f, false);
}

void ProgressMeter::ReadMoneyAndActions(const TiXmlElement* meter, const std::wstring& name) {
    for (const TiXmlElement* e = meter->FirstChildElement("Progress"); e;
         e = e->NextSiblingElement("Progress")) {
        int stepIndex = -1;
        int denomination = 0;
        GetXmlIntAttr(e, "step_index", stepIndex);
        GetXmlIntAttr(e, "denomination", denomination);
        // Negative steps are left out because GetDenomination takes a negative number as a request
        // to work the step out from the bar. When a step is repeated, the last entry wins.
        if (stepIndex >= 0)
            denominations[stepIndex] = denomination;
    }
    for (const TiXmlElement* e = meter->FirstChildElement("Action"); e; e = e->NextSiblingElement("Action")) {
        std::wstring id;
        GetXmlStringAttr(e, "id", id);
        // Actions get their indices in file order, from 0, since ResetToDefaults removed the
        // built-in ones. The first element with an id wins and a repeat is skipped without a
        // message, unlike images and money steps, where the last wins.
        if (id.empty())
            Report(Place(name, e) + L": an action without id; ignored");
        else if (FindAction(id) < 0)
            AddAction(id, GetXmlBoolAttr(e, "active", true), GetXmlBoolAttr(e, "resets", true));
    }
    // Only the first Command element is read. Without one, the command of an earlier load stays in
    // force.
    if (const TiXmlElement* e = meter->FirstChildElement("Command"))
        GetXmlStringAttr(e, "cmd", command);
}

void ProgressMeter::ReadSounds(const TiXmlElement* meter) {
    const TiXmlElement* sound = meter->FirstChildElement("Sound");
    if (!sound)
        return;
    GetXmlStringAttr(sound, "start", startSound);
    GetXmlStringAttr(sound, "end", endSound);
    // Reached only when there is a Sound element, which replaces the whole list of step sounds; a
    // file without one keeps the earlier sounds.
    stepSounds.clear();
    for (int n = 1; n <= kMostStepSounds; ++n) {
        std::wstring alias;
        // The list must have no gaps, because PlayStepSound uses the position as the step number.
        // A file with step1, step2 and step4 therefore gives two sounds, and step4 is not read.
        if (!GetXmlStringAttr(sound, ("step" + std::to_string(n)).c_str(), alias) || alias.empty())
            break;
        stepSounds.push_back(alias);
    }
}

void ProgressMeter::ReadLogoParticles(const TiXmlElement* meter, const std::wstring& name) {
    if (!logo)
        return;
    // Taken off first, so that a file without particles, or with a number that is negative or
    // unknown, does not keep the emitter of an earlier load.
    logo->SetParticles(nullptr);
    const TiXmlElement* particles = meter->FirstChildElement("Particles");
    int number = -1;
    if (!particles || !GetXmlIntAttr(particles, "logo", number) || number < 0)
        return;
    // The logo owns its emitter through a unique_ptr, so it is given a copy, and the game's
    // template stays available for other uses.
    if (const Particles::ParticleSystem* particleTemplate = Game().GetParticleTemplate(number))
        logo->SetParticles(Particles::ParticleSystem::CopyOf(*particleTemplate));
    else
        Report(Place(name, particles) + L": there is no particle template " + std::to_wstring(number) +
               L"; the logo shows without particles");
}

} // namespace Kit
