#pragma once

#include "Framework/Util/Rect.h"

#include <memory>
#include <string>

namespace Kit {

class Graphics;
class Image;

// One segment of a special decoration: a place on the cake that a piece can be put
// on. The decoration keeps its segments in the order of its description.
struct CakeSegment {
    Point position;
    std::wstring name; // the piece it takes, unless it takes any
    // A piece has been placed on it (or the decoration filled itself).
    bool filled = false;
    // Once filled, the placed piece; before, the segment's own picture.
    Image* pieceImage = nullptr; // not owned
    // The marker of an unfilled segment that takes any piece.
    Image* emptyImage = nullptr; // not owned
    bool takesAnyPiece = false;
    // Added to the position of whatever the segment draws.
    Point imageOffset;

    // Draws the segment with every position moved by (x, y): the placed piece, the
    // empty marker (a small black square without one), or, for a segment waiting
    // for its own piece, that piece half-transparent. Leaves the colour opaque
    // white and the colourising as it found it.
    void Draw(Graphics* g, int x, int y) const;
};

// What the cake place needs of the special decoration it works on: a cake drawn as
// a base picture with segments that pieces are placed on. The cakes implement it.
class CakeDecoration {
public:
    virtual ~CakeDecoration() = default;

    // A new decoration in this one's state; the cake place works on a copy of the
    // template it is given.
    virtual std::shared_ptr<CakeDecoration> Copy() const = 0;
    // One tick (its particles, its placement effects).
    virtual void Update() = 0;
    // The base picture, each segment (CakeSegment::Draw at 0, 0), its particles.
    virtual void Draw(Graphics* g) = 0;
    // Every segment unfilled again; the pictures stay.
    virtual void Reset() = 0;
    virtual void SetBaseImage(Image* image, const Point& position) = 0;
    // The piece chosen when the cake place is given the decoration.
    virtual std::wstring GetDefaultPieceName() const = 0;
    // Played by a successful placement.
    virtual void SetPlacementSound(const std::wstring& alias) = 0;
    // Stored on every segment: the first segment image becomes each segment's
    // picture and offset, the second the picture a placement puts in place of the
    // chosen piece (with its offset), the third the empty marker and its offset.
    virtual void SetSegmentImage1(Image* image, const Point& offset) = 0;
    virtual void SetSegmentImage2(Image* image, const Point& offset) = 0;
    virtual void SetSegmentImage3(Image* image, const Point& offset) = 0;
    // Places the named piece on the segment at (x, y) of the cake place, its
    // picture moved by the shift; nothing without a piece picture. True when a
    // segment took it.
    virtual bool PlacePiece(int x, int y, const std::wstring& pieceName, const Point& imageShift,
                            Image* pieceImage) = 0;
};

} // namespace Kit
