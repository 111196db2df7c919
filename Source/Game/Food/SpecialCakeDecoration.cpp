/*
 * Models a cake decoration as a list of spots that the player fills by dropping pieces. Loading
 * reads the spots and their defaults from XML, preparing fetches their pictures, and each accepted
 * drop fills one spot. When a drop fills the last open spot and a completion callback is set, a
 * particle burst starts and the callback runs. Drawing shows the base picture, then the spots by
 * their state, then the burst. The dialog-facing methods wrap raw pictures without owning them and
 * pass them to the same code.
 */
#include "Game/Food/SpecialCakeDecoration.h"

#include "Framework/Graphics/Color.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "Particles/ParticleSystem.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <tinyxml.h>

namespace Kit {

namespace {

std::wstring TagOf(const TiXmlElement& element) {
    return WidenString(std::string(element.Value()));
}

// A drawing coordinate summed from data: held within the int range.
int SumCoordinate(int a, int b) {
    // Widened first, so the sum itself cannot overflow: INT_MAX + 5 comes out as INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The radius in whole pixels: truncated, held within the int range.
long long WholeRadius(float radius) {
    // NaN fails both range tests below, and converting it to int is undefined; as 0 it accepts
    // only an exact hit.
    if (std::isnan(radius))
        return 0;
    // As a float INT_MAX rounds up to 2^31, so the equal case must be caught too, before the cast
    // below.
    if (radius >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (radius <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<long long>(static_cast<int>(radius));
}

// A picture of the resources as a reference that does not own it (empty for none
// or for a picture that is no memory image).
SharedImageRef BorrowedImage(Image* picture) {
    auto* memory = dynamic_cast<MemoryImage*>(picture);
    // The aliasing constructor with an empty owner stores the pointer without a reference count.
    // Nothing is deleted through it, so the picture must outlive each decoration and copy that
    // holds it.
    return memory ? SharedImageRef(SharedImageRef(), memory) : SharedImageRef();
}

} // namespace

SpecialCakeDecoration::SpecialCakeDecoration() = default;

SpecialCakeDecoration::SpecialCakeDecoration(const SpecialCakeDecoration& other) {
    CopyFrom(other);
}

SpecialCakeDecoration::~SpecialCakeDecoration() = default;

// Copies the spots with their filled state, and the completion callback, but not the particles: a
// running burst stays with the decoration that started it.
void SpecialCakeDecoration::CopyFrom(const SpecialCakeDecoration& other) {
    if (&other == this)
        return;
    name = other.name;
    segments = other.segments;
    completionCallback = other.completionCallback;
    anchor = other.anchor;
    maxRadius = other.maxRadius;
    counts = other.counts;
    image = other.image;
    imagePosition = other.imagePosition;
    cursor = other.cursor;
    autoFill = other.autoFill;
    productComponent = other.productComponent;
    sublevels = other.sublevels;
    shapes = other.shapes;
    chosenName = other.chosenName;
    placementSound = other.placementSound;
}

// --- Loading ---------------------------------------------------------------------------

bool SpecialCakeDecoration::Load(const TiXmlElement* element) {
    // Both tables are emptied before the null check, so a failed load also drops the earlier
    // spots.
    counts.clear();
    segments.clear();
    if (!element)
        return false;
    name = TagOf(*element);
    GetXmlFloatAttr(element, "maxRadius", maxRadius);
    if (const TiXmlElement* list = element->FirstChildElement("Segments")) {
        for (const TiXmlElement* child = list->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            DecorationSegment segment;
            GetXmlIntAttr(child, "x", segment.x);
            GetXmlIntAttr(child, "y", segment.y);
            segment.name = TagOf(*child);
            GetXmlStringAttr(child, "imageID", segment.imageId);
            segment.multiSegment = GetXmlBoolAttr(child, "multySegment", false);
            segments.push_back(std::move(segment));
        }
    }
    if (const TiXmlElement* defaults = element->FirstChildElement("Defaults")) {
        if (const TiXmlElement* text = defaults->FirstChildElement("Cursor"))
            GetXmlText(text, cursor);
        if (const TiXmlElement* fill = defaults->FirstChildElement("AutoFill"))
            autoFill = GetXmlBoolText(fill, false);
    }
    // The results are ignored because these three sections are optional; a definition without them
    // still loads.
    LoadSublevels(element);
    LoadProduct(element);
    LoadShapes(element);
    return true;
}

bool SpecialCakeDecoration::LoadSublevels(const TiXmlElement* element) {
    const TiXmlElement* list = element ? element->FirstChildElement("Sublevels") : nullptr;
    // Without the element the earlier sublevels stay, unlike the shapes, which are cleared first.
    if (!list)
        return false;
    std::wstring text;
    GetXmlText(list, text);
    sublevels = ParseIntListW(text);
    return true;
}

bool SpecialCakeDecoration::LoadProduct(const TiXmlElement* element) {
    const TiXmlElement* product = element ? element->FirstChildElement("Product") : nullptr;
    if (!product)
        return false;
    GetXmlStringAttr(product, "type", productComponent.type);
    GetXmlStringAttr(product, "name", productComponent.name);
    return true;
}

bool SpecialCakeDecoration::LoadShapes(const TiXmlElement* element) {
    shapes.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("Shapes") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement())
        shapes.push_back(LowerCaseCopyW(TagOf(*child)));
    return true;
}

// --- Spots -------------------------------------------------------------------------------

void SpecialCakeDecoration::ClearSegments() {
    for (DecorationSegment& segment : segments)
        segment.filled = false;
}

// Sets the flags only. The burst and the completion callback belong to PlacePiece and do not run
// from here.
void SpecialCakeDecoration::FillAllSegments() {
    for (DecorationSegment& segment : segments)
        segment.filled = true;
}

void SpecialCakeDecoration::PrepareSegments() {
    // Replaces each spot's picture by the one its definition names, including pictures set earlier
    // by a placed piece.
    for (DecorationSegment& segment : segments)
        segment.image = LoadImage(segment.imageId);
    if (autoFill)
        FillAllSegments();
}

SharedImageRef SpecialCakeDecoration::LoadImage(const std::wstring& resourceId) {
    if (resourceId.empty())
        return nullptr;
    return SceneImages().GetImage(NarrowString(resourceId));
}

// Gives the piece to the first open spot in list order that is within reach and accepts it, not to
// the nearest one. When none does, or there is no picture, it returns false and changes nothing.
bool SpecialCakeDecoration::PlacePiece(const Point& drop, const std::wstring& pieceName, const Point& offset,
                                       const SharedImageRef& pieceImage) {
    if (!pieceImage)
        return false;
    // The radius loses its fraction before squaring: 10.9 becomes 10, a reach of 100. A spot at
    // (50, 40) and a drop at (56, 48) give 36 + 64 = 100, which is still accepted.
    const long long radius = WholeRadius(maxRadius);
    // Squares of int differences reach 2^64: compared exactly in 128 bits.
    const unsigned __int128 reach = static_cast<unsigned __int128>(radius * radius);
    DecorationSegment* taker = nullptr;
    for (DecorationSegment& segment : segments) {
        if (segment.filled)
            continue;
        const long long dx = static_cast<long long>(segment.x) - drop.x;
        const long long dy = static_cast<long long>(segment.y) - drop.y;
        const unsigned __int128 distance = static_cast<unsigned __int128>(dx * static_cast<__int128>(dx)) +
                                           static_cast<unsigned __int128>(dy * static_cast<__int128>(dy));
        if (distance > reach)
            continue;
        // A multi-segment spot takes a piece of any name; the others want their own.
        if (!segment.multiSegment && segment.name != pieceName)
            continue;
        taker = &segment;
        break;
    }
    if (!taker)
        return false;
    taker->filled = true;
    // A preset picture wins over the dropped piece's own, and brings its own offset with it.
    if (taker->presetImage) {
        taker->image = taker->presetImage;
        taker->placeX = taker->presetX;
        taker->placeY = taker->presetY;
    } else {
        taker->image = pieceImage;
        taker->placeX = offset.x;
        taker->placeY = offset.y;
    }
    // Filled spots were skipped above, so this can hold only on the drop that closes the last open
    // one. Without a callback there is no burst either, and the product component keeps its name.
    if (completionCallback &&
        std::all_of(segments.begin(), segments.end(), [](const DecorationSegment& s) { return s.filled; })) {
        // The last piece placed names the product component; this and the burst come first, so the
        // callback already sees both.
        productComponent.name = pieceName;
        StartParticles();
        // A copy: the owner may replace the callback while it runs.
        const CompletionCallback callback = completionCallback;
        callback(*this);
    }
    return true;
}

void SpecialCakeDecoration::SetCounts(const std::map<std::wstring, int>& table) {
    if (&table != &counts)
        counts = table;
}

// --- Pictures --------------------------------------------------------------------------

void SpecialCakeDecoration::SetImage(const SharedImageRef& picture, const Point& position) {
    image = picture;
    imagePosition = position;
}

void SpecialCakeDecoration::GetImageSize(int& width, int& height) const {
    // Without a picture the caller's values are left alone, so they should be initialised
    // beforehand.
    if (!image)
        return;
    width = image->GetWidth();
    height = image->GetHeight();
}

bool SpecialCakeDecoration::HasShape(const std::wstring& shape) const {
    const std::wstring lower = LowerCaseCopyW(shape);
    return std::find(shapes.begin(), shapes.end(), lower) != shapes.end();
}

void SpecialCakeDecoration::SetSegmentImages(const SharedImageRef& picture, const Point& offset) {
    for (DecorationSegment& segment : segments) {
        // Applies to every spot, filled or not, and replaces what placed pieces had set.
        segment.image = picture;
        segment.placeX = offset.x;
        segment.placeY = offset.y;
    }
}

void SpecialCakeDecoration::SetPresetPiece(const SharedImageRef& picture, const Point& offset) {
    for (DecorationSegment& segment : segments) {
        // Kept apart from the picture in use, so nothing changes on screen until PlacePiece fills
        // the spot.
        segment.presetImage = picture;
        segment.presetX = offset.x;
        segment.presetY = offset.y;
    }
}

void SpecialCakeDecoration::SetHintImage(const SharedImageRef& picture, const Point& offset) {
    for (DecorationSegment& segment : segments) {
        segment.hintImage = picture;
        // The offset is shared with the spot's main picture, so whichever of SetHintImage and
        // SetSegmentImages runs last positions both.
        segment.placeX = offset.x;
        segment.placeY = offset.y;
    }
}

void SpecialCakeDecoration::Draw(Graphics* g) {
    if (!g)
        return;
    if (image)
        g->DrawImage(image.get(), imagePosition.x, imagePosition.y);
    for (const DecorationSegment& segment : segments) {
        const int x = SumCoordinate(segment.x, segment.placeX);
        const int y = SumCoordinate(segment.y, segment.placeY);
        if (segment.filled) {
            if (segment.image)
                g->DrawImage(segment.image.get(), x, y);
        } else if (segment.multiSegment) {
            // An open multi-segment spot shows its hint, or else a black 10 by 10 square around
            // its point: at (50, 40) it starts at (45, 35).
            if (segment.hintImage) {
                g->DrawImage(segment.hintImage.get(), x, y);
            } else {
                g->SetColor(Color(0, 0, 0, 255));
                g->FillRect(SumCoordinate(x, -5), SumCoordinate(y, -5), 10, 10);
            }
        } else if (segment.image) {
            // The picture of an open spot is drawn with colourising on; the caller's setting is
            // put back so that later drawing is not affected.
            const bool colourising = g->GetColorizeImages();
            g->SetColorizeImages(true);
            g->DrawImage(segment.image.get(), x, y);
            g->SetColorizeImages(colourising);
        }
        // Undoes the square's black before the next spot and the particles are drawn.
        g->SetColor(Color(255, 255, 255, 255));
    }
    DrawParticles(g);
}

// --- The decorating dialog's view ---------------------------------------------------------

std::shared_ptr<CakeDecoration> SpecialCakeDecoration::Copy() const {
    return std::make_shared<SpecialCakeDecoration>(*this);
}

std::wstring SpecialCakeDecoration::GetDefaultPieceName() const {
    // The first spot tied to one piece decides; if there are only multi-segment spots, the name is
    // empty.
    for (const DecorationSegment& segment : segments)
        if (!segment.multiSegment)
            return segment.name;
    return std::wstring();
}

void SpecialCakeDecoration::SetBaseImage(Image* picture, const Point& position) {
    SetImage(BorrowedImage(picture), position);
}

void SpecialCakeDecoration::SetSegmentImage1(Image* picture, const Point& offset) {
    SetSegmentImages(BorrowedImage(picture), offset);
}

void SpecialCakeDecoration::SetSegmentImage2(Image* picture, const Point& offset) {
    SetPresetPiece(BorrowedImage(picture), offset);
}

void SpecialCakeDecoration::SetSegmentImage3(Image* picture, const Point& offset) {
    SetHintImage(BorrowedImage(picture), offset);
}

bool SpecialCakeDecoration::PlacePiece(int x, int y, const std::wstring& pieceName, const Point& imageShift,
                                       Image* pieceImage) {
    // Passing a Point selects the other overload, which does the placing. On the last spot the
    // completion callback has therefore already run before the sound is played.
    const bool placed = PlacePiece(Point(x, y), pieceName, imageShift, BorrowedImage(pieceImage));
    if (placed && !placementSound.empty())
        Sounds().PlaySound(placementSound, true);
    return placed;
}

// --- The completion burst ----------------------------------------------------------------

void SpecialCakeDecoration::StartParticles() {
    if (!image)
        return;
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(kBurstParticleTemplate);
    if (!prototype)
        return;
    // Each burst is a private copy of the template, owned here; starting again replaces one still
    // running.
    particles = std::shared_ptr<Particles::ParticleSystem>(Particles::ParticleSystem::CopyOf(*prototype));
    particles->SetImageOutlinePath(image.get(), imagePosition.x, imagePosition.y, kBurstPathSeconds,
                                   Particles::kPathLoop, false);
    particles->StartOnPath(Particles::kPathLoop);
    // A picture at (100, 50) measuring 60 by 40 starts it at (130, 70).
    if (!particles->IsOnPath()) {
        // A picture without an outline to follow: the burst starts at its centre.
        particles->StartAt(static_cast<float>(SumCoordinate(imagePosition.x, image->GetWidth() / 2)),
                           static_cast<float>(SumCoordinate(imagePosition.y, image->GetHeight() / 2)));
    }
}

void SpecialCakeDecoration::UpdateParticles() {
    if (!particles)
        return;
    // Each call advances the burst by a fixed 0.01, so its speed depends on how often this is
    // called.
    particles->Update(0.01f);
    // A stopped system can still have living particles, so it is released only once both
    // conditions hold and the last ones have faded from view.
    if (particles->GetAge() == Particles::ParticleSystem::kStoppedAge && particles->GetAliveCount() == 0)
        particles.reset();
}

void SpecialCakeDecoration::DrawParticles(Graphics* g) {
    if (particles && g)
        particles->Render(g);
}

} // namespace Kit
