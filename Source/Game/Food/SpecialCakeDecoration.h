#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Food/BakeryProductData.h"
#include "libCore/controls/CakeDecoration.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class Graphics;
class Image;

// One target spot of a special decoration.
struct DecorationSegment {
    int x = 0;
    int y = 0;
    // The tag of its element: the piece it takes unless it takes any.
    std::wstring name;
    bool filled = false;
    // Once filled, the placed piece; before, the spot's own picture (imageId).
    SharedImageRef image;
    // Shown on an empty spot that takes any piece.
    SharedImageRef hintImage;
    std::wstring imageId;
    // Takes a piece of any name.
    bool multiSegment = false;
    // The drawn piece's offset from (x, y).
    int placeX = 0;
    int placeY = 0;
    // When set, every placement shows this picture at the preset offset instead.
    SharedImageRef presetImage;
    int presetX = 0;
    int presetY = 0;
};

// A special decoration: a small placing task on a cake. A picture with target
// spots on which the player drops pieces; when every spot is filled the decoration
// is complete, bursts with particles (template 12) over its picture and tells
// whoever started it. It also names the component it adds to a cake, the days it is
// used on and a list of shape names.
//
// Read from one child of the special decorations file:
//   <Heart maxRadius="20">
//     <Segments><Rose x="10" y="12" imageID="IMAGE_.." multySegment="false"/> ..
//     <Defaults><Cursor>IMAGE_..</Cursor><AutoFill>false</AutoFill></Defaults>
//     <Sublevels>3, 4, 7</Sublevels>
//     <Product type="Decoration" name="heart"/>
//     <Shapes><Round/><Square/></Shapes>
//   </Heart>
//
// Definitions are kept by the heroine's manager; users copy one, set its pictures,
// prepare the spots and drive the placing. The decorating dialog's cake place works
// on one through CakeDecoration (the dialog's pictures are the resources', not
// owned here). Main thread.
class SpecialCakeDecoration : public CakeDecoration {
public:
    // Returns whether the owner took the completion; the decoration ignores it.
    using CompletionCallback = std::function<bool(SpecialCakeDecoration&)>;
    // The particle template of the completion burst.
    static constexpr int kBurstParticleTemplate = 12;
    // The burst runs round the picture's outline once in this time.
    static constexpr float kBurstPathSeconds = 1.0f;

    SpecialCakeDecoration();
    // Everything but a running burst.
    SpecialCakeDecoration(const SpecialCakeDecoration& other);
    SpecialCakeDecoration& operator=(const SpecialCakeDecoration&) = delete;
    ~SpecialCakeDecoration() override;

    virtual void CopyFrom(const SpecialCakeDecoration& other);
    // The picture, the spots (placed pieces, empty markers, pieces still wanted in
    // the drawing colour) and the burst.
    void Draw(Graphics* g) override;
    // False only for a missing element.
    virtual bool Load(const TiXmlElement* element);
    // The parts of Load; each false when its child is missing.
    virtual bool LoadProduct(const TiXmlElement* element);
    virtual bool LoadSublevels(const TiXmlElement* element);
    virtual bool LoadShapes(const TiXmlElement* element);

    const std::wstring& GetName() const { return name; }
    std::vector<DecorationSegment>& GetSegments() { return segments; }
    const std::vector<DecorationSegment>& GetSegments() const { return segments; }
    // Every spot empty again.
    void ClearSegments();
    // Every spot's own picture loaded from its image id; with auto-fill every spot
    // is then filled.
    void PrepareSegments();
    CompletionCallback& GetCompletionCallback() { return completionCallback; }
    void SetAnchor(const Point& point) { anchor = point; }
    const Point& GetAnchor() const { return anchor; }
    // Puts the piece on the first spot (in file order) that takes it: empty, within
    // the radius of the drop point, and of the piece's name (letter case counts)
    // unless it takes any. The last spot filled completes the decoration when a
    // completion callback is set. Nothing without a piece picture. True when a spot
    // took the piece.
    bool PlacePiece(const Point& drop, const std::wstring& pieceName, const Point& offset,
                    const SharedImageRef& pieceImage);

    // A table the owner may fill; the decoration does not read it.
    void SetCounts(const std::map<std::wstring, int>& table);
    void SetCount(const std::wstring& key, int value) { counts[key] = value; }
    void ClearCounts() { counts.clear(); }
    const std::map<std::wstring, int>& GetCounts() const { return counts; }

    // The picture of a resource id from the scene's image source (empty when it
    // knows none).
    static SharedImageRef LoadImage(const std::wstring& resourceId);
    void SetImage(const SharedImageRef& picture, const Point& position);
    const Point& GetImagePosition() const { return imagePosition; }
    const SharedImageRef& GetImage() const { return image; }
    // The picture's size; the outputs stay as they are without a picture.
    void GetImageSize(int& width, int& height) const;
    const std::wstring& GetCursor() const { return cursor; }
    void SetCursor(const std::wstring& text) { cursor = text; }
    bool GetAutoFill() const { return autoFill; }
    void FillAllSegments();
    float GetMaxRadius() const { return maxRadius; }

    // The component a cake receives with the decoration.
    const ComponentPair& GetProductComponent() const { return productComponent; }
    ComponentPair& GetProductComponent() { return productComponent; }
    const ComponentPair& GetOrderComponent() const { return productComponent; }
    const std::vector<int>& GetSublevels() const { return sublevels; }
    const std::vector<std::wstring>& GetShapes() const { return shapes; }
    // Any letter case.
    bool HasShape(const std::wstring& shape) const;

    // One 10 ms tick: the burst.
    void Update() override { UpdateParticles(); }
    // The burst over the picture; nothing without a picture or template 12.
    void StartParticles();
    void UpdateParticles();
    void DrawParticles(Graphics* g);
    bool HasParticles() const { return particles != nullptr; }

    // Every spot gets the picture and offset.
    void SetSegmentImages(const SharedImageRef& picture, const Point& offset);
    void SetPresetPiece(const SharedImageRef& picture, const Point& offset);
    void SetHintImage(const SharedImageRef& picture, const Point& offset);

    // The frosted top the decoration is placed on: its picture, drawn under the
    // spots (the completion burst runs round it).
    void SetFrost(const SharedImageRef& picture, const Point& position) { SetImage(picture, position); }
    // The name of the piece chosen for it (the station's recipe).
    void SetChosenName(const std::wstring& value) { chosenName = value; }
    const std::wstring& GetChosenName() const { return chosenName; }
    const std::wstring& GetPlacementSound() const { return placementSound; }

    // --- CakeDecoration: the decorating dialog's view of it ------------------------
    std::shared_ptr<CakeDecoration> Copy() const override;
    // Every spot empty again.
    void Reset() override { ClearSegments(); }
    void SetBaseImage(Image* picture, const Point& position) override;
    // The piece of its first spot that wants a piece of its own (empty when every
    // spot takes any).
    std::wstring GetDefaultPieceName() const override;
    void SetPlacementSound(const std::wstring& alias) override { placementSound = alias; }
    // 1: every spot's own picture; 2: the piece every placement shows; 3: the
    // marker of a spot that takes any piece.
    void SetSegmentImage1(Image* picture, const Point& offset) override;
    void SetSegmentImage2(Image* picture, const Point& offset) override;
    void SetSegmentImage3(Image* picture, const Point& offset) override;
    // PlacePiece above at the point; a spot that takes the piece plays the
    // placement sound.
    bool PlacePiece(int x, int y, const std::wstring& pieceName, const Point& imageShift,
                    Image* pieceImage) override;

private:
    std::wstring name;
    std::vector<DecorationSegment> segments;
    CompletionCallback completionCallback;
    Point anchor;
    float maxRadius = 20.0f;
    std::map<std::wstring, int> counts;
    SharedImageRef image;
    Point imagePosition;
    std::wstring cursor;
    bool autoFill = false;
    ComponentPair productComponent;
    std::vector<int> sublevels;
    std::vector<std::wstring> shapes;
    std::shared_ptr<Particles::ParticleSystem> particles;
    std::wstring chosenName;
    std::wstring placementSound;
};

using SpecialCakeDecorationRef = std::shared_ptr<SpecialCakeDecoration>;

} // namespace Kit
