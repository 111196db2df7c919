#include "Framework/Resources/SharedImages.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>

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

// What a picture in the map counts for in the budget: its decoded pixels. Its
// other forms are not read here, as another thread may be making them; a "!..."
// image is its maker's, who may size it as it likes, and counts for nothing.
size_t DecodedBytes(const std::string& key, const SharedImageRef& image) {
    if (!image || key.empty() || key[0] == '!' || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return 0;
    return static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight()) *
           sizeof(uint32_t);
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
        if (SharedImageRef again = TakeKept(key)) {
            if (isNew)
                *isNew = false;
            liveBytes += DecodedBytes(key, again);
            return images.emplace(key, std::move(again)).first->second;
        }
    }

    // Read without holding the lock: drawing goes on while a big file decodes.
    SharedImageRef image(fileName[0] == '!' ? NewImage() : GetImage(fileName, false));

    std::vector<SharedImageRef> dropped;
    CriticalSectionLock guard(*lock);
    auto inserted = images.emplace(key, image);
    if (isNew)
        *isNew = inserted.second;
    if (inserted.second) {
        liveBytes += DecodedBytes(key, image);
        TrimKept(dropped);
    }
    return inserted.first->second;
}

void SharedImageStore::EraseSharedImages(const std::vector<std::string>& names) {
    // Pictures freed here, after the lock is let go: a frame waiting for the
    // display's lock does not wait for the memory's release too.
    std::vector<SharedImageRef> dropped;
    CriticalSectionLock guard(*lock);
    if (names.empty() || images.empty())
        return;
    for (const std::string& name : names) {
        auto found = images.find(name);
        if (found == images.end())
            continue;
        if (SharedImageRef older = TakeKept(name)) // a copy read beside the one kept
            dropped.push_back(std::move(older));
        liveBytes -= DecodedBytes(name, found->second);
        if (found->second && name[0] != '!') {
            // Held elsewhere too, a picture is in use: its other forms are its
            // holders', and another thread may be making them.
            const size_t bytes = found->second.use_count() == 1 ? found->second->HeldBytes()
                                                                : DecodedBytes(name, found->second);
            kept.Put(name, std::move(found->second), bytes, dropped);
        } else {
            dropped.push_back(std::move(found->second));
        }
        images.erase(found);
    }
    TrimKept(dropped);
}

SharedImageRef SharedImageStore::TakeKept(const std::string& key) {
    SharedImageRef image;
    kept.Take(key, image);
    return image;
}

namespace {

// Held elsewhere too, a picture is in use: its memory is not the store's to give
// back, and another read of its file would only make a second copy.
bool NotInUse(const SharedImageRef& image) {
    return image.use_count() == 1;
}

} // namespace

void SharedImageStore::TrimKept(std::vector<SharedImageRef>& dropped) {
    kept.TrimTo(budget > liveBytes ? budget - liveBytes : 0, dropped, NotInUse);
}

void SharedImageStore::ForgetUnusedKept() {
    std::vector<SharedImageRef> dropped;
    CriticalSectionLock guard(*lock);
    kept.TrimTo(0, dropped, NotInUse);
}

void SharedImageStore::SetBudget(size_t bytes) {
    std::vector<SharedImageRef> dropped;
    CriticalSectionLock guard(*lock);
    budget = bytes;
    TrimKept(dropped);
}

size_t SharedImageStore::KeptCount() {
    CriticalSectionLock guard(*lock);
    return kept.Count();
}

size_t SharedImageStore::KeptBytes() {
    CriticalSectionLock guard(*lock);
    return kept.Bytes();
}

std::vector<SharedImageStore::KeptPicture> SharedImageStore::KeptInUse() {
    std::vector<KeptPicture> inUse;
    CriticalSectionLock guard(*lock);
    kept.ForEach([&inUse](const std::string& key, const SharedImageRef& image) {
        if (!NotInUse(image))
            inUse.push_back({key, DecodedBytes(key, image)});
    });
    std::sort(inUse.begin(), inUse.end(),
              [](const KeptPicture& a, const KeptPicture& b) { return a.file < b.file; });
    return inUse;
}

size_t SharedImageStore::PictureBytes() {
    CriticalSectionLock guard(*lock);
    return liveBytes + kept.Bytes();
}

void SharedImageStore::CleanSharedImages() {
    if (!cleanSharedImages)
        return;
    std::map<std::string, SharedImageRef> cleared;
    std::vector<SharedImageRef> forgotten;
    {
        CriticalSectionLock guard(*lock);
        cleared.swap(images);
        liveBytes = 0;
        kept.Clear(forgotten);
        cleanSharedImages = false;
    }
}

template <class Action> void SharedImageStore::ForEachImage(Action action) {
    CriticalSectionLock guard(*lock);
    for (auto& entry : images)
        if (entry.second)
            action(*entry.second);
    kept.ForEach([&action](const std::string&, SharedImageRef& image) { action(*image); });
}

void SharedImageStore::DeleteNativeImageData() {
    CriticalSectionLock guard(*lock);
    // A picture nothing else holds is on its way to be kept (a screen switch erases
    // it next) or kept: its copies are kept with it.
    const auto copiesStay = [this](const SharedImageRef& image) {
        return std::any_of(copiesKept.begin(), copiesKept.end(),
                           [&image](const std::weak_ptr<MemoryImage>& kept) { return kept.lock() == image; });
    };
    for (auto& entry : images)
        if (entry.second && entry.second.use_count() > 1 && !copiesStay(entry.second))
            entry.second->DeleteExtraBuffers();
}

void SharedImageStore::KeepCopiesOf(const std::vector<SharedImageRef>& pictures) {
    CriticalSectionLock guard(*lock);
    copiesKept.assign(pictures.begin(), pictures.end());
}

void SharedImageStore::DeleteExtraImageData() {
    ForEachImage([](MemoryImage& image) { image.DeleteNativeData(); });
}

void SharedImageStore::ReInitImages() {
    ForEachImage([](MemoryImage& image) { image.ReInit(); });
}

MemoryImage* SharedImageStore::GetImage(const std::string& path, bool commitBits) {
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(path, true));
    if (!decoded)
        return nullptr;
    MemoryImage* image = NewImage();
    image->filePath = path;
    image->TakeBits(*decoded);
    if (commitBits)
        image->CommitBits();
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
