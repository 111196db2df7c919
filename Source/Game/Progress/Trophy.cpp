/*
 * Builds the scene object of one trophy from XML and draws, updates and hit-tests it with two
 * optional companions, a hint box and an appearance animation. Loading appends three pictures in a
 * fixed order, and SetState later selects among them by index, so the two must agree. The hint box
 * comes from a reader shared by the whole program, which has to be installed before the trophies
 * are loaded.
 */
#include "Game/Progress/Trophy.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <mutex>
#include <tinyxml.h>

namespace Kit {

namespace {

std::mutex hintReaderLock;
// Built on first use, so a reader can be installed even during static initialisation. Callers hold
// hintReaderLock.
TrophyHintReader& InstalledHintReader() {
    static TrophyHintReader reader;
    return reader;
}

SharedImageRef FindPicture(const std::wstring& imageName) {
    return imageName.empty() ? nullptr : SceneImages().GetImage(NarrowString(imageName));
}

} // namespace

void SetTrophyHintReader(TrophyHintReader reader) {
    std::lock_guard<std::mutex> guard(hintReaderLock);
    InstalledHintReader() = std::move(reader);
}

Trophy::Trophy() : ImageObject(DesignArea()) {
    SetHoverable(true);
}

void Trophy::AddCentredPicture(const std::wstring& imageName) {
    auto config = std::make_shared<ImageConfig>();
    config->image = FindPicture(imageName);
    if (config->image) {
        config->offsetX = -config->image->GetCelWidth() / 2;
        config->offsetY = -config->image->GetCelHeight() / 2;
    }
    // Added even without a picture: a skipped entry would shift the later indexes, and
    // SetState(Opened) would select the icon instead of the revealed picture.
    AddConfig(config);
}

bool Trophy::LoadFromXml(const TiXmlNode* node) {
    const TiXmlElement* element = IsXmlElement(node) ? node->ToElement() : nullptr;
    if (!element || !GetXmlIntAttr(element, "id", id))
        return false;
    GetXmlStringAttr(element, "awarded_for", awardedFor);

    if (const TiXmlElement* hint = element->FirstChildElement("TextHint")) {
        TrophyHintReader reader;
        {
            std::lock_guard<std::mutex> guard(hintReaderLock);
            // Copied under the lock and called after it is released, so a reader that itself takes
            // the lock cannot deadlock.
            reader = InstalledHintReader();
        }
        hintBox = reader ? reader(*hint) : nullptr;
    }

    if (const TiXmlElement* object = element->FirstChildElement("Object")) {
        GetXmlStringAttr(object, "image_off", imageOffId);
        GetXmlStringAttr(object, "image", imageId);
        GetXmlStringAttr(object, "image_icon", iconImageId);
        // Checked before ClearAnimations, so a refused object keeps the animations it had.
        if (!FindPicture(imageId))
            return false;
        ClearAnimations();
        AddCentredPicture(imageOffId);
        AddCentredPicture(imageId);
        AddCentredPicture(iconImageId);
        int x = 0, y = 0, layerNumber = 0;
        GetXmlIntAttr(object, "x", x);
        GetXmlIntAttr(object, "y", y);
        GetXmlIntAttr(object, "layer", layerNumber);
        SetLayer(layerNumber, false);
        SetPosition(x, y, true);
    }

    if (const TiXmlElement* looks = element->FirstChildElement("Appearance")) {
        GetXmlStringAttr(looks, "show", showFormat);
        GetXmlStringAttr(looks, "hide", hideFormat);
    }
    return true;
}

void Trophy::SetState(int value) {
    state = value;
    if (state == New)
        SelectAnimation(0);
    else if (state == Opened)
        SelectAnimation(1);
}

void Trophy::PlayAppearance() {
    if (!appearance)
        return;
    // The appearance is placed by its corner: at x 400 with a width of 100 it goes to 350.
    appearance->SetPosition(GetX() - appearance->GetWidth() / 2, GetY() - appearance->GetHeight() / 2, true);
    appearance->Stop();
    appearance->Play();
}

void Trophy::Draw(Graphics* g) {
    ImageObject::Draw(g);
    if (hintBox)
        hintBox->Draw(g);
    if (appearance && appearance->IsAnimationPlaying())
        appearance->Draw(g);
}

void Trophy::Update() {
    ImageObject::Update();
    if (hintBox)
        hintBox->Update();
    if (appearance && appearance->IsAnimationPlaying())
        appearance->Update();
}

bool Trophy::HitTestIfHoverable(int x, int y) {
    return state == Opened && ImageObject::HitTestIfHoverable(x, y);
}

} // namespace Kit
