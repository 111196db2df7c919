#include "Framework/Fonts/RenderedTextCache.h"

#include <functional>

namespace Kit {
namespace {

size_t PixelsOf(const MemoryImage& picture) {
    return picture.width > 0 && picture.height > 0 ? static_cast<size_t>(picture.width) * picture.height : 0;
}

} // namespace

bool RenderedTextCache::Key::operator==(const Key& other) const {
    return text == other.text && red == other.red && green == other.green && blue == other.blue &&
           alpha == other.alpha && style == other.style;
}

size_t RenderedTextCache::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<std::wstring>()(key.text);
    for (int value : {key.red, key.green, key.blue, key.alpha, key.style})
        hash = hash * 1099511628211ull ^ static_cast<size_t>(static_cast<unsigned>(value));
    return hash;
}

RenderedTextCache::RenderedTextCache(size_t maxPictures, size_t maxPixels)
    : maxPictures(maxPictures), maxPixels(maxPixels) {}

MemoryImage* RenderedTextCache::Find(const Key& key) {
    auto found = index.find(key);
    if (found == index.end())
        return nullptr;
    entries.splice(entries.begin(), entries, found->second);
    return found->second->second.get();
}

MemoryImage* RenderedTextCache::Add(const Key& key, std::unique_ptr<MemoryImage> picture) {
    auto found = index.find(key);
    if (found != index.end()) {
        pixels -= PixelsOf(*found->second->second);
        entries.erase(found->second);
        index.erase(found);
    }
    pixels += PixelsOf(*picture);
    entries.emplace_front(key, std::move(picture));
    index.emplace(key, entries.begin());
    while (entries.size() > 1 && (entries.size() > maxPictures || pixels > maxPixels)) {
        pixels -= PixelsOf(*entries.back().second);
        index.erase(entries.back().first);
        entries.pop_back();
    }
    return entries.front().second.get();
}

} // namespace Kit
