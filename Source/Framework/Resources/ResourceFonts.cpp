/*
 * Builds the font of a record in one of three ways: a system font, a duplicate of another
 * resource's font, or an image font read from a file or laid over a given image. LoadFont chooses
 * the way, checks the result and only then stores it in the record. The makers return null after
 * recording an error, except that an image font can come back unloaded, which LoadFont tests for.
 */
#include "Framework/Files/ImageLib.h"
#include "Framework/Fonts/FontData.h"
#include "Framework/Fonts/ImageFont.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceFontHost.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/StringUtil.h"

namespace Kit {

namespace {

// Tag texts longer than this are cut before they are split.
constexpr size_t kMaxTagText = 1023;

// Runs of separators give no empty tags: "big, bold" becomes "big" and "bold".
std::vector<std::string> SplitTags(const std::string& text) {
    std::vector<std::string> tags;
    std::string current;
    for (char c : text.substr(0, kMaxTagText)) {
        if (c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            if (!current.empty())
                tags.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        tags.push_back(current);
    return tags;
}

} // namespace

std::shared_ptr<Image> ResourceFontHost::GetSharedImage(const std::string& fileName, bool& created) {
    created = false;
    return images.GetSharedImage(fileName, std::string(), &created);
}

bool ResourceManager::LoadFont(FontRes* record) {
    std::unique_ptr<Font> font;
    // System fonts are tested first because their path is a bare face name, its "!sys:" prefix
    // removed by the manifest parser. An image path takes precedence over a "!ref:" path.
    if (record->sysFont)
        font = MakeSysFont(record);
    else if (!record->imagePath.empty())
        font = MakeImageFont(record);
    else if (record->path.compare(0, 5, "!ref:") == 0)
        font = MakeRefFont(record);
    else
        font = MakeImageFont(record);
    if (!font)
        return false;

    // System fonts skip this block, having neither a load state to test nor tags.
    if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
        if (!imageFont->IsLoaded()) {
            const std::string& why = imageFont->GetFontData().GetErrorText();
            return Fail("Failed to load font: " + record->path + (why.empty() ? "" : " (" + why + ")"));
        }
        if (!record->tags.empty()) {
            for (const std::string& tag : SplitTags(record->tags))
                imageFont->AddTag(tag);
            imageFont->EnsurePrepared();
        }
    }
    record->font = std::move(font);
    ResourceLoaded(record);
    return true;
}

std::unique_ptr<Font> ResourceManager::MakeImageFont(FontRes* record) {
    if (record->imagePath.empty())
        return ImageFont::ConstructFromFile(&fontHost, record->path);
    // Clears the reason of any earlier read, so that ImageLoadFailure reports this one.
    ImageLib::ClearReadFailure();
    std::shared_ptr<Image> image(images->GetImage(record->imagePath, true));
    if (!image) {
        Fail(ImageLoadFailure(record->imagePath));
        return nullptr;
    }
    record->fontImage = image;
    return ImageFont::ConstructFromImage(image, record->path);
}

std::unique_ptr<Font> ResourceManager::MakeRefFont(FontRes* record) {
    std::string id = record->path.substr(5);
    // FindFont does not load, so the source font must be loaded before a font that refers to it;
    // within a group that means standing earlier in the list.
    Font* source = FindFont(id);
    if (!source) {
        Fail("Ref font not found: " + id);
        return nullptr;
    }
    return source->Duplicate();
}

std::unique_ptr<Font> ResourceManager::MakeSysFont(FontRes* record) {
    auto font = std::make_unique<SysFont>(record->path, record->size, record->bold, record->italic,
                                          record->underline, false);
    font->shadow = record->shadow;
    return font;
}

} // namespace Kit
