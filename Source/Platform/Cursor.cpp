/*
 * Draws two hand pictures into AND/XOR bit masks and shows cursors through SDL: system shapes, the
 * two hands, or a colour picture. System and hand cursors are made on first use and kept for the
 * object's life, while one colour picture at a time is owned and replaced. A new cursor is set
 * before the old picture is freed, because SDL falls back to its default cursor when the current
 * one is freed. Showing anything needs SDL's video subsystem to be running.
 */
#include "Platform/Cursor.h"

#include <SDL.h>

#include <array>
#include <cstring>

namespace Platform {
namespace {

// '#' black, '.' white, anything else transparent; rows shorter than 32 are padded.
MonochromeCursor FromPicture(const char* const* rows, int rowCount, int hotX, int hotY) {
    // The masks start as AND 1, XOR 0, which is transparent, so short rows and rows not given need
    // no padding step.
    MonochromeCursor cursor{};
    std::memset(cursor.andMask, 0xFF, sizeof cursor.andMask);
    std::memset(cursor.xorMask, 0x00, sizeof cursor.xorMask);
    for (int y = 0; y < rowCount && y < 32; ++y) {
        size_t length = std::strlen(rows[y]);
        for (int x = 0; x < 32 && static_cast<size_t>(x) < length; ++x) {
            char c = rows[y][x];
            if (c != '#' && c != '.')
                continue;
            // The top bit is the leftmost pixel. For x = 11, y = 4 the bit is 0x80 >> 3 = 0x10 in
            // byte 4 * 4 + 1 = 17; clearing it in the AND mask makes the pixel drawn, and black
            // unless the XOR bit is set too.
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            cursor.andMask[y * 4 + x / 8] &= static_cast<uint8_t>(~bit);
            if (c == '.')
                cursor.xorMask[y * 4 + x / 8] |= bit;
        }
    }
    cursor.hotX = hotX;
    cursor.hotY = hotY;
    return cursor;
}

// The empty rows at the top count: they put the fingertip on row 4, where the hot spot (11, 4) is
// its left '#'. Adding or removing a row or leading space moves the picture away from its hot
// spot.
const char* const PointingHandRows[] = {
    "",
    "",
    "",
    "",
    "           ##",
    "          #..#",
    "          #..#",
    "          #..#",
    "          #..#",
    "          #..###",
    "          #..#..###",
    "          #..#..#..##",
    "       ## #..#..#..#.#",
    "      #..##..........#",
    "      #...#..........#",
    "       #.............#",
    "       #.............#",
    "        #............#",
    "        #...........#",
    "         #..........#",
    "         #.........#",
    "          #........#",
    "          #........#",
    "          ##########",
};

// The hot spot (15, 10) falls on the outline between two fingers, so shifting the rows means
// changing it as well.
const char* const OpenHandRows[] = {
    "",
    "",
    "",
    "",
    "            ##  ##",
    "        ## #..##..#",
    "       #..##..##..# ##",
    "       #..##..##..##..#",
    "       #..##..##..##..#",
    "       #..##..##..##..#",
    "   ##  #..##..##..##..#",
    "  #..# #..............#",
    "  #...##..............#",
    "   #...#..............#",
    "    #.................#",
    "     #...............#",
    "     #...............#",
    "      #.............#",
    "       #............#",
    "        #..........#",
    "        #..........#",
    "        ############",
};

class SdlMouseCursor : public MouseCursor {
public:
    // Must run while the video subsystem is still up, since the cursors belong to it.
    ~SdlMouseCursor() override {
        for (SDL_Cursor* c : systemCursors)
            if (c)
                SDL_FreeCursor(c);
        if (picture)
            SDL_FreeCursor(picture);
    }

    void ShowSystem(SystemCursor shape) override {
        // Without video the request is dropped, not remembered: the shape has to be asked for
        // again once video runs.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        // Hiding leaves the current cursor and any picture in place; the picture is freed by a
        // later call or the destructor.
        if (shape == SystemCursor::Hidden) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        // A reference, so that the cursor made below is stored for the next call. A failed
        // creation leaves null and is tried again next time.
        SDL_Cursor*& slot = systemCursors[static_cast<size_t>(shape)];
        if (!slot)
            slot = MakeSystem(shape);
        // When no cursor could be made, the one set before stays and is made visible, and
        // DropPicture then keeps a picture that is still current.
        if (slot)
            SDL_SetCursor(slot);
        SDL_ShowCursor(SDL_ENABLE);
        DropPicture();
    }

    bool ShowPicture(const uint32_t* argb, int width, int height, int hotX, int hotY) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO) || !argb || width <= 0 || height <= 0)
            return false;
        // The surface borrows the caller's pixels, with width * 4 bytes a row and no gaps. The
        // cast only satisfies SDL's signature; the surface is just read to make the cursor.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height,
                                                                  32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return false;
        SDL_Cursor* next = SDL_CreateColorCursor(surface, hotX, hotY);
        SDL_FreeSurface(surface);
        // Up to here nothing shown has changed, so a refusal leaves the previous cursor as it was.
        if (!next)
            return false;
        SDL_SetCursor(next);
        SDL_ShowCursor(SDL_ENABLE);
        // Frees the previous picture, which is no longer current; the member must still hold it
        // here, so the new one is stored afterwards.
        DropPicture();
        picture = next;
        return true;
    }

private:
    static SDL_Cursor* MakeSystem(SystemCursor shape) {
        if (shape == SystemCursor::PointingHand || shape == SystemCursor::OpenHand) {
            const MonochromeCursor& m =
                shape == SystemCursor::PointingHand ? PointingHandCursor() : OpenHandCursor();
            uint8_t data[128];
            uint8_t mask[128];
            // SDL wants mask 1 for drawn pixels and data 1 for black. A white pixel (AND 0, XOR 1)
            // becomes mask 1, data 0; a black one (0, 0) becomes 1, 1; a transparent one (1, 0)
            // becomes 0, 0.
            for (int i = 0; i < 128; ++i) {
                mask[i] = static_cast<uint8_t>(~m.andMask[i]);
                data[i] = static_cast<uint8_t>(mask[i] & ~m.xorMask[i]);
            }
            return SDL_CreateCursor(data, mask, 32, 32, m.hotX, m.hotY);
        }
        // Arrow has no case of its own and takes this default.
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (shape) {
        case SystemCursor::IBeam:
            id = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case SystemCursor::No:
            id = SDL_SYSTEM_CURSOR_NO;
            break;
        case SystemCursor::SizeAll:
            id = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case SystemCursor::SizeNESW:
            id = SDL_SYSTEM_CURSOR_SIZENESW;
            break;
        case SystemCursor::SizeNS:
            id = SDL_SYSTEM_CURSOR_SIZENS;
            break;
        case SystemCursor::SizeNWSE:
            id = SDL_SYSTEM_CURSOR_SIZENWSE;
            break;
        case SystemCursor::SizeWE:
            id = SDL_SYSTEM_CURSOR_SIZEWE;
            break;
        case SystemCursor::Wait:
            id = SDL_SYSTEM_CURSOR_WAIT;
            break;
        default:
            break;
        }
        return SDL_CreateSystemCursor(id);
    }

    // A picture no longer shown is freed; SDL keeps showing what was set last.
    void DropPicture() {
        if (picture && SDL_GetCursor() != picture) {
            SDL_FreeCursor(picture);
            picture = nullptr;
        }
    }

    // Indexed by the enum's value, so Hidden has to stay the last one; its own slot stays null.
    std::array<SDL_Cursor*, static_cast<size_t>(SystemCursor::Hidden) + 1> systemCursors{};
    SDL_Cursor* picture = nullptr;
};

} // namespace

// Built once on the first call; the reference stays valid until the program ends.
const MonochromeCursor& PointingHandCursor() {
    static const MonochromeCursor cursor =
        FromPicture(PointingHandRows, static_cast<int>(std::size(PointingHandRows)), 11, 4);
    return cursor;
}

const MonochromeCursor& OpenHandCursor() {
    static const MonochromeCursor cursor =
        FromPicture(OpenHandRows, static_cast<int>(std::size(OpenHandRows)), 15, 10);
    return cursor;
}

std::unique_ptr<MouseCursor> CreateSdlMouseCursor() {
    return std::make_unique<SdlMouseCursor>();
}

} // namespace Platform
