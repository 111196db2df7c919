#pragma once
#include "Framework/Graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kit {

// The pictures of the texts a font has rendered, so that a text drawn frame after
// frame is rendered once. Pictures are found by text, colour and the way they were
// rendered; the most recently used are kept, up to a number of pictures and of
// pixels.
class RenderedTextCache {
public:
    struct Key {
        std::wstring text;
        int red = 0, green = 0, blue = 0, alpha = 0;
        int style = 0; // the font's own flags for how the picture was made
        bool operator==(const Key& other) const;
    };

    RenderedTextCache(size_t maxPictures, size_t maxPixels);
    RenderedTextCache(const RenderedTextCache&) = delete;
    RenderedTextCache& operator=(const RenderedTextCache&) = delete;

    // The picture kept for the key (now the most recently used), or null.
    MemoryImage* Find(const Key& key);
    // Keeps the picture for the key and returns it; the least recently used go
    // while the cache is over its limits (the new one always stays).
    MemoryImage* Add(const Key& key, std::unique_ptr<MemoryImage> picture);
    size_t Size() const { return entries.size(); }
    size_t Pixels() const { return pixels; }

private:
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    using Entry = std::pair<Key, std::unique_ptr<MemoryImage>>;

    const size_t maxPictures;
    const size_t maxPixels;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    size_t pixels = 0;
};

} // namespace Kit
