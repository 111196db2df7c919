#include "Framework/Resources/SharedImages.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"

namespace Kit {

namespace {

// '\' to '/', then every run of '/' to a single one.
std::string ForwardSlashes(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        char s = c == '\\' ? '/' : c;
        if (s == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(s);
    }
    return out;
}

} // namespace

std::string NormalizeSeparators(const std::string& name) {
    std::string path = ForwardSlashes(name);
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string NormalizeImagePath(const std::string& name, bool stripLeading) {
    std::string key = LowerCaseCopy(NormalizeSeparators(name));
    if (stripLeading && !key.empty() && key.front() == '/')
        key.erase(0, 1);
    return key;
}

bool NormalizePathW(std::wstring& path, bool lowerCase, bool stripLeading, bool stripTrailing) {
    if (path.empty())
        return true;
    std::wstring out;
    out.reserve(path.size());
    for (wchar_t c : path) {
        wchar_t s = c == L'/' ? L'\\' : c;
        if (s == L'\\' && !out.empty() && out.back() == L'\\')
            continue;
        out.push_back(s);
    }
    if (lowerCase)
        out = LowerCaseCopyW(out);
    if (stripTrailing && !out.empty() && out.back() == L'\\')
        out.pop_back();
    if (stripLeading && !out.empty() && out.front() == L'\\')
        out.erase(0, 1);
    path = out;
    return true;
}

SharedImageStore::SharedImageStore() : lock(&ownLock) {}

SharedImageStore::~SharedImageStore() = default;

void SharedImageStore::UseLock(CriticalSectionObject* displayLock) {
    lock = displayLock ? displayLock : &ownLock;
}

SharedImageRef SharedImageStore::GetSharedImage(const std::string& fileName, const std::string& /*variant*/,
                                                bool* isNew) {
    if (fileName.empty())
        return SharedImageRef();
    std::string key = NormalizeImagePath(fileName, false);
    {
        CriticalSectionLock guard(*lock);
        auto found = images.find(key);
        if (found != images.end()) {
            if (isNew)
                *isNew = false;
            return found->second;
        }
    }

    // Read without holding the lock: drawing goes on while a big file decodes.
    SharedImageRef image(fileName[0] == '!' ? NewImage() : GetImage(fileName, false));

    CriticalSectionLock guard(*lock);
    auto inserted = images.emplace(key, image);
    if (isNew)
        *isNew = inserted.second;
    return inserted.first->second;
}

void SharedImageStore::EraseSharedImages(const std::vector<std::string>& names) {
    CriticalSectionLock guard(*lock);
    if (names.empty() || images.empty())
        return;
    for (const std::string& name : names)
        images.erase(name);
}

void SharedImageStore::CleanSharedImages() {
    if (!cleanSharedImages)
        return;
    CriticalSectionLock guard(*lock);
    images.clear();
    cleanSharedImages = false;
}

void SharedImageStore::DeleteNativeImageData() {
    CriticalSectionLock guard(*lock);
    for (auto& entry : images)
        if (entry.second)
            entry.second->DeleteExtraBuffers();
}

void SharedImageStore::DeleteExtraImageData() {
    CriticalSectionLock guard(*lock);
    for (auto& entry : images)
        if (entry.second)
            entry.second->DeleteNativeData();
}

void SharedImageStore::ReInitImages() {
    CriticalSectionLock guard(*lock);
    for (auto& entry : images)
        if (entry.second)
            entry.second->ReInit();
}

MemoryImage* SharedImageStore::GetImage(const std::string& path, bool commitBits) {
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(path, true));
    if (!decoded)
        return nullptr;
    MemoryImage* image = NewImage();
    image->filePath = path;
    image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    image->filePath = path;
    return image;
}

MemoryImage* SharedImageStore::NewImage() {
    if (imageFactory)
        if (MemoryImage* image = imageFactory())
            return image;
    return new MemoryImage();
}

MemoryImage* SharedImageStore::CopyImageRect(Image* image, const Rect& rect) {
    MemoryImage* copy = NewImage();
    copy->Create(rect.width, rect.height);
    if (image) {
        Graphics g(copy);
        g.DrawImage(image, -rect.x, -rect.y);
        copy->CopyCelLayout(*image);
    }
    return copy;
}

MemoryImage* SharedImageStore::CopyImage(Image* image) {
    Rect whole(0, 0, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
    return CopyImageRect(image, whole);
}

size_t SharedImageStore::Count() {
    CriticalSectionLock guard(*lock);
    return images.size();
}

bool SharedImageStore::Contains(const std::string& key) {
    CriticalSectionLock guard(*lock);
    return images.count(key) != 0;
}

SharedImageStore& GetDefaultSharedImageStore() {
    static SharedImageStore store;
    return store;
}

} // namespace Kit
