// bookview: the sample book of the shops between days, drawn headless as a shop
// shows it. The open book with the pizza recipes on its left page, the mouse over
// the second recipe with its description on the right page and its price paper
// faded in, is written as book.png; then the leaf turns to the next page (where a
// recipe of a later day is locked) and six moments of the turn go into turn.png,
// reduced by half. It prints what happened and the pictures the book holds.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "common/HeadlessTool.h"
#include "common/SampleBook.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const char* kTool = "bookview";

size_t KiB(size_t bytes) {
    return (bytes + 1023) / 1024;
}

// The frames side by side in rows of `columns`, each reduced by half.
MemoryImage Sheet(std::vector<MemoryImage>& frames, int columns) {
    const int w = Tools::SampleBook::kWidth / 2, h = Tools::SampleBook::kHeight / 2;
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    MemoryImage sheet;
    sheet.Create(w * columns, h * rows);
    Graphics g(&sheet);
    g.SetColor(Color(74, 48, 33, 255));
    g.FillRect(0, 0, sheet.width, sheet.height);
    g.SetColor(Color(255, 255, 255, 255));
    for (size_t i = 0; i < frames.size(); ++i)
        g.DrawImageStretched(&frames[i], static_cast<int>(i % columns) * w, static_cast<int>(i / columns) * h,
                             w - 2, h - 2);
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/bookview";
    if (const int exit =
            Tools::StartTool(argc, argv, kTool,
                             "usage: bookview [OUT_FOLDER] [--root DIR]\n"
                             "  Draws the sample book of DIR/Data (default: the current folder) as\n"
                             "  book.png and its page turn as turn.png into OUT_FOLDER (default\n"
                             "  tools/sheets/bookview).\n",
                             options))
        return exit;

    Tools::SampleBook book;
    if (!book.Load()) {
        std::fprintf(stderr, "%s: %s\n", kTool, book.error.c_str());
        return 1;
    }
    std::printf("pages: %d, items on the first: %d\n", book.PageCount(), book.Current().GetItemCount());
    for (const auto& item : book.Current().GetItems())
        std::printf("  %s: state %d, outline of %zu points\n", NarrowString(item->GetName()).c_str(),
                    item->GetState(), item->GetOutline().size());

    const Point over = book.ItemCentre(1);
    book.MouseMove(over.x, over.y);
    std::printf("mouse over (%d, %d): shown %s, hovered: %s\n", over.x, over.y,
                NarrowString(book.Current().GetShownName()).c_str(),
                book.Current().GetItemAt(1) && book.Current().GetItemAt(1)->IsHovered() ? "yes" : "no");
    for (int tick = 0; tick < 60; ++tick)
        book.Update();
    MemoryImage open = book.DrawFrame();
    const std::string bookPath = options.out + "/book.png";
    if (!Tools::WritePicture(kTool, bookPath, open))
        return 1;
    std::printf("picture: %s\n", bookPath.c_str());
    std::printf("pictures in view: %zu KiB (every page at once: %zu KiB; seven page-sized pictures an item: "
                "%zu KiB)\n",
                KiB(book.PictureBytesInView()), KiB(book.PictureBytesAllPages()),
                KiB(book.PageSizedPictureBytes()));

    if (!book.TurnForward()) {
        std::fprintf(stderr, "%s: the book has no next page\n", kTool);
        return 1;
    }
    std::printf("pictures while turning: %zu KiB\n", KiB(book.PictureBytesInView()));
    std::vector<MemoryImage> frames;
    const int shots[] = {1, 10, 20, 30, 40, 50};
    size_t next = 0;
    while (book.IsTurning()) {
        book.Update();
        if (next < std::size(shots) && book.TurnTicks() == shots[next]) {
            frames.push_back(book.DrawFrame());
            ++next;
        }
    }
    std::printf("turned in %d ticks to page %d of %d\n", book.TurnTicks(), book.CurrentPage() + 1,
                book.PageCount());
    std::printf("pictures after the turn: %zu KiB\n", KiB(book.PictureBytesInView()));
    MemoryImage sheet = Sheet(frames, 3);
    const std::string turnPath = options.out + "/turn.png";
    if (!Tools::WritePicture(kTool, turnPath, sheet))
        return 1;
    std::printf("picture: %s\n", turnPath.c_str());
    return 0;
}
