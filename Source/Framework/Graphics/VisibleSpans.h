#pragma once
// Where a picture's rows show. The row kernels leave the destination as it is
// under a clear pixel (alpha 0), so a blit need only pass over the columns of
// each row that hold some alpha: a stand's rail is two posts and a bar, a shelf
// a board under a clear top, a sprite a shape in its box.
#include "Framework/Graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kit {

// Per row, the column ranges [begin, end) that hold every pixel of alpha above 0,
// in order; clear runs shorter than JoinedGap stay inside a range (passing over
// them costs less than another kernel call).
class VisibleSpans {
public:
    static constexpr int JoinedGap = 16;

    struct Span {
        int begin;
        int end;
    };

    // From `word(x, y)`, a native word (alpha in the top byte) of a width x height
    // picture.
    template <class Word> void Build(int width, int height, const Word& word) {
        rowStart.assign(1, 0);
        spans.clear();
        for (int y = 0; y < height; ++y) {
            int begin = -1;
            int end = -1;
            for (int x = 0; x < width; ++x) {
                if ((word(x, y) >> 24) == 0)
                    continue;
                if (begin >= 0 && x - end >= JoinedGap) {
                    spans.push_back(Span{begin, end});
                    begin = -1;
                }
                if (begin < 0)
                    begin = x;
                end = x + 1;
            }
            if (begin >= 0)
                spans.push_back(Span{begin, end});
            rowStart.push_back(static_cast<int>(spans.size()));
        }
    }

    // Calls part(begin, end) for each range of row `row` within the columns
    // [from, from + count), as offsets from `from`.
    template <class Part> void ForParts(int row, int from, int count, const Part& part) const {
        const int to = from + count;
        for (int i = rowStart[static_cast<size_t>(row)]; i < rowStart[static_cast<size_t>(row) + 1]; ++i) {
            const Span& span = spans[static_cast<size_t>(i)];
            const int begin = span.begin > from ? span.begin : from;
            const int end = span.end < to ? span.end : to;
            if (begin < end)
                part(begin - from, end - from);
        }
    }

    size_t Entries() const { return rowStart.size() + spans.size(); }

private:
    std::vector<int> rowStart{0}; // rows + 1 entries: row y's ranges are [rowStart[y], rowStart[y + 1])
    std::vector<Span> spans;
};

// The ranges of a picture as it is now (its serial and change count), kept per
// thread from its second blit on (a picture drawn once after each change is not
// scanned); null when there are none yet.
const VisibleSpans* FindVisibleSpans(MemoryImage& picture, const uint32_t* native, const uint8_t* indices);

// The ranges of a width x height picture from its native words (through its
// palette indices, when it has them).
std::unique_ptr<VisibleSpans> BuildVisibleSpans(int width, int height, const uint32_t* native,
                                                const uint8_t* indices = nullptr);

// The pictures of MemoryImage::LargeNativeCopyBytes or more whose ranges the
// calling thread has built so far (a scan of every pixel, a few milliseconds).
uint64_t LargeVisibleSpansBuiltOnThisThread();

// Keeps ranges built apart (on a loading thread, from the words of a prepared
// copy) for the picture as it is now, for the calling thread's blits from the first.
void KeepVisibleSpans(const MemoryImage& picture, std::unique_ptr<VisibleSpans> spans);

// Forgets the ranges kept for the calling thread.
void ClearVisibleSpans();

} // namespace Kit
