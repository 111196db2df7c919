/*
 * Loads and releases the resources that the manifest parser recorded, and looks them up by id. A
 * group load sets a cursor on the group's list, and LoadStep moves it forward by one loaded
 * resource per call, so a caller can work between steps; LoadGroup just runs the steps to the end.
 * The same LoadImage and LoadFont also serve single requests through GetImageShared and
 * GetFontLoading. Releasing empties the records but leaves them in their maps, so they can be
 * loaded again.
 */
#include "Framework/Resources/ResourceManager.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Sound/MusicInterface.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>

namespace Kit {

namespace {

// Resets the image readers' alpha colour when a load ends, however it ends.
class AlphaColorScope {
public:
    // The colour is a global setting of the image readers, so it must cover just the one read;
    // LoadImage closes the scope before it opens any alpha image.
    explicit AlphaColorScope(uint32_t color) { ImageLib::SetAlphaColor(color); }
    ~AlphaColorScope() { ImageLib::SetAlphaColor(0xFFFFFF); }
    AlphaColorScope(const AlphaColorScope&) = delete;
    AlphaColorScope& operator=(const AlphaColorScope&) = delete;
};

// Tells whether a group load still has work on the record. Images marked noLoad are passed over
// here, but GetImageShared does not look at that mark and loads them on request.
bool NeedsLoading(const ResourceManager::BaseRes* record) {
    switch (record->type) {
    case ResourceManager::ResType_Image: {
        auto* image = static_cast<const ResourceManager::ImageRes*>(record);
        return !image->image && !image->noLoad;
    }
    case ResourceManager::ResType_Sound:
        return static_cast<const ResourceManager::SoundRes*>(record)->soundId == -1;
    // Whatever is neither image nor sound is taken as a font, so a new record type needs its own
    // case before this cast.
    default:
        return !static_cast<const ResourceManager::FontRes*>(record)->font;
    }
}

} // namespace

std::string ImageLoadFailure(const std::string& path) {
    const std::string& why = ImageLib::LastReadFailure();
    // No reason on this thread: the file was refused by an earlier load, which the
    // shared images remember.
    return "Failed to load image: " + (why.empty() ? path + " (refused when it was first read)" : why);
}

// Unloads through the interface that loaded the sound, which LoadSound stored in the record. The
// reset to -1 makes a second call harmless and lets NeedsLoading pick the sound up again.
void ResourceManager::SoundRes::DeleteResource() {
    if (music && soundId != -1)
        music->UnloadMusic(soundId);
    music = nullptr;
    soundId = -1;
}

ResourceManager::FontRes::~FontRes() = default;

void ResourceManager::FontRes::DeleteResource() {
    font.reset();
    fontImage.reset();
}

// --- Groups ------------------------------------------------------------------------

bool ResourceManager::LoadGroup(const std::string& group) {
    ClearError();
    BeginGroupLoad(group);
    while (LoadStep()) {
    }
    // LoadStep returns false both at the end of the list and after a failure, so hadError is what
    // tells them apart.
    if (hadError)
        return false;
    loadedGroups.insert(group);
    return true;
}

void ResourceManager::BeginGroupLoad(const std::string& group) {
    ClearError();
    currentGroup = LowerCaseCopy(group);
    // Indexing creates an empty list for an unknown group, so loading such a group succeeds with
    // nothing done. The pointer refers into groups, whose entries must therefore not be erased
    // during a load.
    loadList = &groups[currentGroup];
    loadPosition = 0;
}

// Loads at most one resource. True means there may be more; false means the list is finished, no
// load was begun, or an error stands, after which no step runs until ClearError.
bool ResourceManager::LoadStep() {
    if (hadError || !loadList)
        return false;
    while (loadPosition < loadList->size()) {
        // The position moves on before the load starts, so it already points past this record if
        // the record is removed from its group.
        BaseRes* record = (*loadList)[loadPosition++];
        if (record->fromProgram || !NeedsLoading(record))
            continue;
        switch (record->type) {
        case ResType_Image:
            return LoadImage(static_cast<ImageRes*>(record));
        case ResType_Sound:
            return LoadSound(static_cast<SoundRes*>(record));
        default:
            return LoadFont(static_cast<FontRes*>(record));
        }
    }
    return false;
}

// An empty group name counts the records of all groups, including those supplied by the program; a
// named group leaves the latter out.
int ResourceManager::CountGroupResources(const std::string& group) {
    int count = 0;
    for (ResMap* map : {&imageMap, &soundMap, &fontMap}) {
        if (group.empty()) {
            count += static_cast<int>(map->size());
            continue;
        }
        for (const auto& entry : *map)
            if (entry.second->group == group && !entry.second->fromProgram)
                ++count;
    }
    return count;
}

// --- Images ------------------------------------------------------------------------

bool ResourceManager::LoadImage(ImageRes* record) {
    bool isNew = false;
    SharedImageRef image;
    {
        AlphaColorScope alphaColor(record->alphaColor);
        // ImageLoadFailure reads the last reason, so an older one must not survive into this read.
        ImageLib::ClearReadFailure();
        image = images->GetSharedImage(record->path, record->variant, &isNew);
    }
    if (!image)
        return Fail(ImageLoadFailure(record->path));

    // Alpha is copied in just when the shared image was first created. A later record with the
    // same path and variant receives the picture with that work already done.
    if (isNew) {
        if (!record->alphaImagePath.empty() && !ApplyAlphaImage(record, image.get()))
            return false;
        if (!record->alphaGridPath.empty() && !ApplyGridAlphaImage(record, image.get()))
            return false;
    }

    image->CommitBits();
    record->image = image;
    bool purge = record->noBits;
    if (record->ddSurface) {
        image->CommitBits();
        if (!image->HasAlpha())
            purge = true;
    }
    if (record->palettize)
        image->Palletize();
    // Hints are added with OR, because the image may be shared and already carry hints from
    // another record.
    if (record->a4r4g4b4)
        image->textureHints |= 4;
    if (record->a8r8g8b8)
        image->textureHints |= 8;
    if (record->minSubdivide)
        image->textureHints |= 1;
    if (record->animation.type != CelAnimation::None)
        image->animation = std::make_unique<CelAnimation>(record->animation);
    image->celRows = record->rows;
    image->celColumns = record->cols;
    // Purging waits until the bits have been committed and, where asked for, palettized.
    if (purge)
        image->PurgeBits();
    if (prepareNativeCopies)
        PrepareNativeCopy(image);

    ResourceLoaded(record);
    return true;
}

bool ResourceManager::ApplyAlphaImage(ImageRes* record, MemoryImage* image) {
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(record->alphaImagePath, true));
    if (!alpha)
        return Fail(ImageLoadFailure(record->alphaImagePath));
    // CopyAlpha runs over width times height pixels of both pictures, so a smaller alpha image
    // would be read past its end.
    if (alpha->GetWidth() != image->GetWidth() || alpha->GetHeight() != image->GetHeight())
        return Fail(FormatString("AlphaImage size mismatch between %s and %s", record->path.c_str(),
                                 record->alphaImagePath.c_str()));
    uint32_t* bits = image->GetBits();
    size_t count = static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight());
    ImageLib::CopyAlpha(bits, alpha->GetBits(), count);
    image->BitsChanged();
    return true;
}

// Copies one cel-sized alpha picture into every cel of the image. For a 100x40 image with 2 rows
// and 4 columns the alpha picture must be 25x20.
bool ResourceManager::ApplyGridAlphaImage(ImageRes* record, MemoryImage* image) {
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(record->alphaGridPath, true));
    if (!alpha)
        return Fail(ImageLoadFailure(record->alphaGridPath));
    int rows = record->rows < 1 ? 1 : record->rows;
    int cols = record->cols < 1 ? 1 : record->cols;
    // Whole division: 102 pixels in 4 columns give cels of 25, and the last 2 pixel columns keep
    // the alpha they had.
    int celWidth = image->GetWidth() / cols;
    int celHeight = image->GetHeight() / rows;
    if (alpha->GetWidth() != celWidth || alpha->GetHeight() != celHeight)
        return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", record->path.c_str(),
                                 record->alphaGridPath.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* grid = alpha->GetBits();
    int pitch = image->GetWidth();
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            for (int y = 0; y < celHeight; ++y) {
                uint32_t* line = bits + static_cast<size_t>(row * celHeight + y) * pitch + col * celWidth;
                ImageLib::CopyAlpha(line, grid + static_cast<size_t>(y) * celWidth,
                                    static_cast<size_t>(celWidth));
            }
    image->BitsChanged();
    return true;
}

void ResourceManager::DropImageBuffers(const std::string& group) {
    for (auto& entry : imageMap) {
        auto* record = static_cast<ImageRes*>(entry.second.get());
        if (record->image && (group.empty() || record->group == group))
            record->image->DeleteExtraBuffers();
    }
}

// --- Sounds ------------------------------------------------------------------------

bool ResourceManager::LoadSound(SoundRes* record) {
    // Without a music interface the load counts as done, so a group can finish silently. The
    // record keeps soundId -1.
    if (!music)
        return true;
    // The number is used up even when the load fails, so the next sound gets a fresh one.
    int id = nextSoundId++;
    if (!music->LoadMusic(id, record->path))
        return Fail(FormatString("Failed to load sound: %s", record->path.c_str()));
    // A negative volume means that the manifest gave none. Values above 1 are held at 1.
    if (record->volume >= 0.0)
        music->SetSongMaxVolume(id, std::min(record->volume, 1.0));
    record->soundId = id;
    record->music = music;
    ResourceLoaded(record);
    return true;
}

// --- Release -----------------------------------------------------------------------

void ResourceManager::DeleteResources(ResMap& map, const std::string& group) {
    for (auto& entry : map)
        if (group.empty() || entry.second->group == group)
            entry.second->DeleteResource();
}

// Frees what the records hold but keeps the group's list and its loaded mark; UnloadGroup drops
// those too.
void ResourceManager::UnloadGroupResources(const std::string& group) {
    DeleteResources(imageMap, group);
    DeleteResources(soundMap, group);
    DeleteResources(fontMap, group);
}

void ResourceManager::UnloadGroup(const std::string& group) {
    UnloadGroupResources(group);
    ForgetGroup(group);
}

// --- Lookup ------------------------------------------------------------------------

ResourceManager::ImageRes* ResourceManager::GetImageRes(const std::string& id) {
    auto found = imageMap.find(id);
    return found == imageMap.end() ? nullptr : static_cast<ImageRes*>(found->second.get());
}

ResourceManager::SoundRes* ResourceManager::GetSoundRes(const std::string& id) {
    auto found = soundMap.find(id);
    return found == soundMap.end() ? nullptr : static_cast<SoundRes*>(found->second.get());
}

ResourceManager::FontRes* ResourceManager::GetFontRes(const std::string& id) {
    auto found = fontMap.find(id);
    return found == fontMap.end() ? nullptr : static_cast<FontRes*>(found->second.get());
}

SharedImageRef ResourceManager::GetImageShared(const std::string& id) {
    ImageRes* record = GetImageRes(id);
    if (!record)
        return SharedImageRef();
    // The result is not checked: after a failed load the reference returned is empty and the
    // reason is kept by Fail. Program images are handed out as they are.
    if (!record->image && !record->fromProgram)
        LoadImage(record);
    return record->image;
}

SharedImageRef ResourceManager::FindImage(const std::string& id) {
    ImageRes* record = GetImageRes(id);
    return record ? record->image : SharedImageRef();
}

Font* ResourceManager::GetFontLoading(const std::string& id) {
    FontRes* record = GetFontRes(id);
    if (!record)
        return nullptr;
    if (!record->font && !record->fromProgram)
        LoadFont(record);
    return record->font.get();
}

// Unlike GetFontLoading, returns null for a font that is known but not loaded.
Font* ResourceManager::FindFont(const std::string& id) {
    FontRes* record = GetFontRes(id);
    return record ? record->font.get() : nullptr;
}

int ResourceManager::GetSoundThrow(const std::string& id) {
    SoundRes* record = GetSoundRes(id);
    if (record) {
        if (record->soundId != -1)
            return record->soundId;
        // A sound the program was to supply may be absent when this is allowed, and -1 tells the
        // caller so. Other sounds that are not loaded end in the exception, since this lookup does
        // not load.
        if (allowMissingProgramResources && record->fromProgram)
            return -1;
    }
    Fail(FormatString("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(error);
}

Font* ResourceManager::GetFontThrow(const std::string& id) {
    FontRes* record = GetFontRes(id);
    if (record) {
        if (record->font)
            return record->font.get();
        if (allowMissingProgramResources && record->fromProgram)
            return nullptr;
    }
    Fail(FormatString("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(error);
}

} // namespace Kit
