#pragma once
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kit {

// Values kept by key for their next use, each counted by the bytes it was kept
// with, the least recently used going first once those bytes pass a limit. What
// goes is handed to the caller, which frees it (after letting its lock go, where it
// holds one). Every operation costs the same whatever the number kept, a trim a
// step per value that goes or that the caller keeps from going.
//
// Not locked: its owner locks.
template <class Key, class Value> class LruStore {
public:
    // Keeps `value` under `key` as the most recently used, counted as `bytes`; a
    // value kept under the key before goes into `dropped`.
    void Put(const Key& key, Value value, size_t bytes, std::vector<Value>& dropped) {
        if (auto found = index.find(key); found != index.end()) {
            dropped.push_back(std::move(found->second->value));
            Unlink(found);
        }
        entries.push_front(Entry{key, std::move(value), bytes});
        index.emplace(key, entries.begin());
        total += bytes;
    }

    // The value kept under the key, which becomes the most recently used; null
    // when none is.
    Value* Use(const Key& key) {
        auto found = index.find(key);
        if (found == index.end())
            return nullptr;
        entries.splice(entries.begin(), entries, found->second);
        return &found->second->value;
    }

    // Takes the value kept under the key out of the store; false when none is.
    bool Take(const Key& key, Value& value) {
        auto found = index.find(key);
        if (found == index.end())
            return false;
        value = std::move(found->second->value);
        Unlink(found);
        return true;
    }

    // Lets the least recently used values go into `dropped` until the bytes kept
    // are within `limit`, passing over those that `mayGo` (value) refuses.
    template <class MayGo> void TrimTo(size_t limit, std::vector<Value>& dropped, MayGo mayGo) {
        for (auto entry = entries.end(); total > limit && entry != entries.begin();) {
            --entry;
            if (!mayGo(static_cast<const Value&>(entry->value)))
                continue;
            dropped.push_back(std::move(entry->value));
            auto gone = entry++;
            Unlink(index.find(gone->key));
        }
    }
    void TrimTo(size_t limit, std::vector<Value>& dropped) {
        TrimTo(limit, dropped, [](const Value&) { return true; });
    }

    // Every value goes into `dropped`.
    void Clear(std::vector<Value>& dropped) {
        for (Entry& entry : entries)
            dropped.push_back(std::move(entry.value));
        entries.clear();
        index.clear();
        total = 0;
    }

    // action(key, value) for each value, the most recently used first.
    template <class Action> void ForEach(Action action) {
        for (Entry& entry : entries)
            action(static_cast<const Key&>(entry.key), entry.value);
    }

    size_t Count() const { return entries.size(); }
    // The bytes the values were kept with, together.
    size_t Bytes() const { return total; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t bytes;
    };
    using Index = std::unordered_map<Key, typename std::list<Entry>::iterator>;

    void Unlink(typename Index::iterator found) {
        total -= found->second->bytes;
        entries.erase(found->second);
        index.erase(found);
    }

    std::list<Entry> entries; // the most recently used first
    Index index;
    size_t total = 0;
};

} // namespace Kit
