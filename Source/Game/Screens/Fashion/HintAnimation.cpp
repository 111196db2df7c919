/*
 * Loads a small animation from XML, builds one configured picture from it and shows copies of that
 * picture at given points. The calls depend on each other: Load or LoadFromXml fills the settings,
 * CreateImage turns them into the prototype, and ShowAt clones the prototype for each point.
 * Update and Draw then work on those copies alone, so settings loaded later change nothing on
 * screen until CreateImage and ShowAt run again.
 */
#include "Game/Screens/Fashion/HintAnimation.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <tinyxml.h>

namespace Kit {

std::vector<int> HintAnimation::ReadNumbers(const std::wstring& text) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < text.size()) {
        if (!iswdigit(text[i]) && text[i] != L'-') {
            ++i;
            continue;
        }
        size_t end = i;
        // Minus signs are taken anywhere in a run, so "3-4" is a single run from which wcstol
        // reads 3, and "--5" gives nothing.
        while (end < text.size() && (iswdigit(text[end]) || text[end] == L'-'))
            ++end;
        const std::wstring run = text.substr(i, end - i);
        // A run of minus signs alone, or digits overflowing an int, is no number.
        wchar_t* stop = nullptr;
        // wcstol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise reject a good number.
        errno = 0;
        const long value = std::wcstol(run.c_str(), &stop, 10);
        if (stop != run.c_str() && errno == 0 && value >= INT32_MIN && value <= INT32_MAX)
            numbers.push_back(static_cast<int>(value));
        i = end;
    }
    return numbers;
}

bool HintAnimation::Load(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadFromXml(document.RootElement());
}

bool HintAnimation::LoadFromXml(const TiXmlElement* root) {
    if (!root)
        return false;
    GetXmlIntAttr(root, "x", offset.x);
    GetXmlIntAttr(root, "y", offset.y);
    GetXmlFloatAttr(root, "scale", scale);
    GetXmlFloatAttr(root, "hintTime", hintTime);
    std::wstring sequence;
    // The frames are replaced only when the text was read; otherwise the list keeps what it had.
    if (GetXmlText(root->FirstChildElement("Sequence"), sequence))
        frames = ReadNumbers(sequence);
    GetXmlText(root->FirstChildElement("Animation"), animationId);
    return true;
}

void HintAnimation::CreateImage() {
    prototype = std::make_shared<ImageObject>();
    if (animationId.empty())
        return;
    if (const SharedImageRef image = SceneImages().GetImage(NarrowString(animationId)))
        prototype->AddAnimationFull(image, offset.x, offset.y, scale, frames, kFps);
}

void HintAnimation::ShowAt(const std::vector<Point>& points) {
    // Cleared before the prototype is checked, so old copies go even when there is nothing to
    // clone.
    shown.clear();
    if (!prototype)
        return;
    for (const Point& point : points) {
        auto copy = std::make_shared<ImageObject>(*prototype);
        // Half the size is taken off to centre the copy: a 40 by 20 picture on point (100, 80) is
        // placed at (80, 70).
        copy->SetPosition(point.x - prototype->GetWidth() / 2, point.y - prototype->GetHeight() / 2, true);
        copy->Play();
        shown.push_back(copy);
    }
}

void HintAnimation::Update() {
    for (const ImageObjectRef& copy : shown) {
        copy->Update();
        if (!copy->IsAnimationPlaying()) {
            copy->Stop();
            copy->Play();
        }
    }
}

void HintAnimation::Draw(Graphics* g) {
    for (const ImageObjectRef& copy : shown)
        copy->Draw(g);
}

} // namespace Kit
