// Reading the break power-up's look (Data/Resources/PowerUps/Config_BreakTime_*.xml):
//
//   <PowerUp>
//     <BreakTime x=".." y="..">
//       <Image id="BACK" image="RESOURCE_ID" x="0" y="0"/>      the tray, animation 0
//       <Image id="POINT" image="RESOURCE_ID" x=".." y=".." step=".."/>
//                              one point's picture, the n-th drawn step pixels right of the first
//       <Image id="LOGO" image="RESOURCE_ID" x="0" y="0"/>      the logo of a break
//     </BreakTime>
//   </PowerUp>
//
// How many points there are and how long a break lasts are the day's.

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "libCore/Console.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstring>

namespace Kit {
namespace {

struct PlacedImage {
    SharedImageRef image;
    int x = 0;
    int y = 0;
    int step = 0;
};

void Report(const std::wstring& message) {
    WriteDebugOutput(NarrowString(message) + "\n");
    PostEchoToConsole(message);
}

// The image of that id, or none (reported when it names no resource).
PlacedImage ReadImage(const TiXmlElement& breakTime, const char* id, const std::wstring& name) {
    PlacedImage placed;
    for (const TiXmlElement* e = breakTime.FirstChildElement("Image"); e;
         e = e->NextSiblingElement("Image")) {
        const char* ownId = e->Attribute("id");
        std::wstring imageId;
        if (!ownId || std::strcmp(ownId, id) != 0 || !GetXmlStringAttr(e, "image", imageId))
            continue;
        placed.image = SceneImages().GetImage(NarrowString(imageId));
        if (!placed.image)
            Report(name + L"(" + std::to_wstring(e->Row()) + L"): image \"" + imageId +
                   L"\" is not a known resource; left out");
        GetXmlIntAttr(e, "x", placed.x);
        GetXmlIntAttr(e, "y", placed.y);
        GetXmlIntAttr(e, "step", placed.step);
    }
    return placed;
}

} // namespace

bool BreakTime::LoadConfig(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document)) {
        Report(path + L": cannot be read; the break power-up is left out");
        return false;
    }
    return LoadConfigDocument(document, path);
}

bool BreakTime::LoadConfigDocument(const TiXmlDocument& document, const std::wstring& name) {
    const TiXmlElement* powerUp = document.FirstChildElement("PowerUp");
    const TiXmlElement* breakTime = powerUp ? powerUp->FirstChildElement("BreakTime") : nullptr;
    if (!breakTime) {
        Report(name + L": no <PowerUp><BreakTime> element; the break power-up is left out");
        return false;
    }
    const PlacedImage back = ReadImage(*breakTime, "BACK", name);
    if (!back.image) {
        Report(name + L": the break power-up has no BACK image; it is left out");
        return false;
    }
    ClearAnimations();
    AddAnimationWithOffset(back.image, back.x, back.y, 1.0f, false);
    const PlacedImage point = ReadImage(*breakTime, "POINT", name);
    for (int n = 0; n < maximum && point.image; ++n)
        AddAnimationWithOffset(point.image, point.x + n * point.step, point.y, 1.0f, false);
    const PlacedImage logoImage = ReadImage(*breakTime, "LOGO", name);
    if (logo && logoImage.image) {
        logo->ClearImages();
        logo->AddImage(logoImage.image, logoImage.x, logoImage.y, 1.0f);
    }
    int x = 0;
    int y = 0;
    GetXmlIntAttr(breakTime, "x", x);
    GetXmlIntAttr(breakTime, "y", y);
    SetRect(x, y, back.image->GetWidth(), back.image->GetHeight());
    SetClickable(true);
    SetHoverable(true);
    // Shown with its first point.
    SetCurrentAlpha(0);
    SetValue(0, true);
    return true;
}

} // namespace Kit
