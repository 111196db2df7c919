/*
 * Reads colours and creates pictures for the book, limiting numbers that come from data: a colour
 * channel of 300 becomes 255, a picture side of 0 becomes 1.
 */
#include "Game/Screens/Book/BookXml.h"

#include "Game/Scene/SceneImages.h"
#include "libCore/XmlColor.h"

#include <algorithm>

namespace Kit {

bool ReadBookColor(const TiXmlElement* element, Color& out, const Color& missingChannels) {
    if (!element)
        return false;
    // Filled apart from out, which then receives clamped channels only.
    Color read;
    GetXmlColorAttrs(element, read, missingChannels);
    out = Color(std::clamp(read.red, 0, 255), std::clamp(read.green, 0, 255), std::clamp(read.blue, 0, 255),
                std::clamp(read.alpha, 0, 255));
    return true;
}

SharedImageRef NewBookPicture(int width, int height) {
    return NewSceneImage(std::clamp(width, 1, kMaxBookPictureSide),
                         std::clamp(height, 1, kMaxBookPictureSide));
}

} // namespace Kit
