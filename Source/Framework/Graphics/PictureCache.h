#pragma once
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/Fnv.h"

#include <cstddef>
#include <initializer_list>
#include <list>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Kit {

// A cache key's hash: the values of its fields mixed into the hash of its first.
template <class Value> size_t MixHash(size_t hash, std::initializer_list<Value> values) {
    for (Value value : values)
        hash = static_cast<size_t>(FnvStep(hash, static_cast<std::make_unsigned_t<Value>>(value)));
    return hash;
}

// The pixels a kept picture holds, for a cache's limit.
inline size_t PixelsOf(const MemoryImage& picture) {
    return picture.width > 0 && picture.height > 0 ? static_cast<size_t>(picture.width) * picture.height : 0;
}

// Pictures made once and drawn many times, found by a key: the most recently used
// are kept, up to a number of pictures and of pixels. A picture type other than
// MemoryImage tells its pixels through a PixelsOf of its own.
template <class KeyType, class KeyHash, class Picture = MemoryImage> class PictureCache {
public:
    using Key = KeyType;

    PictureCache(size_t maxPictures, size_t maxPixels) : maxPictures(maxPictures), maxPixels(maxPixels) {}
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture kept for the key (now the most recently used), or null.
    Picture* Find(const Key& key) {
        auto found = index.find(key);
        if (found == index.end())
            return nullptr;
        entries.splice(entries.begin(), entries, found->second);
        return found->second->second.get();
    }

    // Keeps the picture for the key and returns it; the least recently used go
    // while the cache is over its limits (the new one always stays).
    Picture* Add(const Key& key, std::unique_ptr<Picture> picture) {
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

    void Clear() {
        index.clear();
        entries.clear();
        pixels = 0;
    }
    size_t Size() const { return entries.size(); }
    size_t Pixels() const { return pixels; }

private:
    using Entry = std::pair<Key, std::unique_ptr<Picture>>;

    const size_t maxPictures;
    const size_t maxPixels;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, KeyHash> index;
    size_t pixels = 0;
};

} // namespace Kit
