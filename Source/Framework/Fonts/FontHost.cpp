/*
 * Supplies the default way for fonts to obtain images and report errors. GetSharedImage looks in a
 * process-wide table of weak references and turns to ReadImageFile on a miss, so the table itself
 * keeps no image alive. An expired entry stays until its name is asked for again.
 */
#include "Framework/Fonts/FontHost.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"

#include <map>
#include <mutex>

namespace Kit {

std::shared_ptr<Image> ReadImageFile(const std::string& fileName) {
    std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(fileName));
    if (!picture || !picture->bits || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    auto image = std::make_shared<MemoryImage>();
    image->SetBits(picture->bits, picture->width, picture->height);
    image->filePath = fileName;
    return image;
}

std::shared_ptr<Image> FontHost::GetSharedImage(const std::string& fileName, bool& created) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Image>> images; // archive-form name -> image
    created = false;
    const std::string key = PakInterface::NormalizeName(fileName);
    // Held through the file read too, so two threads asking for one name cannot both load it.
    std::lock_guard<std::mutex> lock(mutex);
    if (std::shared_ptr<Image> image = images[key].lock())
        return image;
    std::shared_ptr<Image> image = ReadImageFile(fileName);
    if (!image) {
        // The lookup above inserted an empty entry; without this, failed names would pile up.
        images.erase(key);
        return nullptr;
    }
    images[key] = image;
    created = true;
    return image;
}

void FontHost::Popup(const std::string& text) {
    WriteDebugOutput(text + "\n");
}

FontHost* GetDefaultFontHost() {
    static FontHost host;
    return &host;
}

} // namespace Kit
