#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Equipment/HitQuad.h"
#include "Game/Food/Clothe.h"
#include "Game/Scene/ImageObject.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// The axis along which a stack lays its clothes out, and the clickable band
// around it. O is the axis origin relative to the stack, V its direction, delta
// the spacing of the clothes, rad the width of an opened gap, size the band's
// half width, H an offset added to a tested point, P a second direction.
struct StackViewer {
    struct Vec {
        float x = 0;
        float y = 0;
    };
    Vec O;
    float delta = 10.0f;
    Vec H;
    float rad = 40.0f;
    bool present = false;
    Vec V;
    Vec P;
    float size = 10.0f;

    // Resets every value (size 10, the rest 0); false without a `StackViewer`
    // child. V and P are made unit length; P is (0, 1) when not given.
    bool Load(const TiXmlElement* stackElement);
    // The point's projection on the axis; `outside` when it lies behind the origin
    // by a spacing or more, or the axis has no direction.
    Point Project(int x, int y, bool& outside) const;
};

// A pile or rail of clothes at one work spot of the fashion shop: it lays its
// clothes (bottom first) out along its viewer axis (or its shift points), lights
// the clothe under the mouse, lets the player lift one onto the cursor with a
// click and put one back.
//
//   <ClotheStack name="DressRail" workspotID="3" limit="6" mirror="FALSE"
//                boundCorrection="0, -10" showClotheOffset="0, -4">
//     <ControlImage drawBehind="TRUE"><Image id="rail" image="IMAGE_RAIL" x="0" y="0"/></ControlImage>
//     <ClotheTypes><dress/><skirt/></ClotheTypes>
//     <CenterOrientation/>
//     <StackViewer delta="30" rad="40" size="40"><O x="0" y="0"/><V x="1" y="0"/></StackViewer>
//   </ClotheStack>
class ClothesStack : public ImageObject {
public:
    // The cursor carrying this many clothes takes nothing more from a stack.
    static constexpr int kCursorFull = 3;

    ClothesStack();
    ClothesStack(const ClothesStack& other) : ImageObject(other) { CopyFrom(other); }
    ClothesStack& operator=(const ClothesStack&) = delete;
    ~ClothesStack() override;

    // The stack element (see the class comment); always true.
    bool LoadExtraFromXml(const TiXmlElement* element) override;
    // See the source; the control image, mirror flag, view points and highlight
    // offset are not copied, the clothes are fresh copies.
    void CopyFrom(const ClothesStack& other);

    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    void Draw(Graphics* g) override;
    void Update() override;
    // Both follow PlanClick: the stack lights up (and its picture glows) where a
    // click is taken, and only there.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    bool HitTestIfHoverable(int x, int y) override;

    // Lights the clothe that a click at the point lifts; false when none.
    bool HoverClothe(int x, int y);
    // The click_stack command: a click with no hit tests (see the source).
    bool ClickStack(int button);

    int GetLimit() const { return limit; }
    int GetCount() const { return static_cast<int>(clothes.size()); }
    int GetFreeSpace() const { return IsFull() ? 0 : limit - GetCount(); }
    bool IsFull() const { return GetCount() >= limit; }
    bool IsEmpty() const { return clothes.empty(); }
    int GetWorkspotId() const { return workspotId; }
    void SetWorkspotId(int spot) { workspotId = spot; }
    const std::wstring& GetStackName() const { return name; }
    bool HasControlImage() const { return controlImage != nullptr; }
    const ClotheList& GetClothes() const { return clothes; }

    bool AcceptsType(const std::wstring& type) const;
    bool AcceptsClothe(const ClotheRef& clothe) const { return clothe && AcceptsType(clothe->GetType()); }
    bool HasType(const std::wstring& type) const;
    bool HasClotheName(const std::wstring& clotheName) const;
    bool HasSameClothe(const Clothe& clothe) const;
    bool HasSameClotheOf(const ClotheRef& clothe) const { return clothe && HasSameClothe(*clothe); }
    bool HasTypeAndName(const std::wstring& type, const std::wstring& clotheName) const;

    // On top; false when full or the type is not taken.
    bool PutClothe(const ClotheRef& clothe);
    // As many of the list as fit, in order; those taken leave the list and keep
    // their view and index.
    void PutClothes(ClotheList& list);
    void InsertClothe(const ClotheRef& clothe, int index);
    void ReplaceClothe(const ClotheRef& clothe, int index);
    // That very clothe leaves the stack (handed over without the cursor); false
    // when the stack does not hold it.
    bool RemoveClothe(const ClotheRef& clothe);
    // Empty for an empty stack; the clothe keeps its owner and index.
    ClotheRef TakeTopClothe();
    // The clothes not reserved for an order, bottom first.
    ClotheList GetFreeClothes() const;
    // For each wanted clothe, the first of the stack that is the same; matched
    // entries leave `wanted`.
    ClotheList MatchClothes(ClotheList& wanted) const;

    void ToggleMirror();
    bool IsMirror() const { return mirror; }
    void Relayout();
    void ComputeBounds();
    void ComputeViewPoints();
    void BuildHitQuad();
    struct Gap {
        int from = 0;
        int to = 0;
        float fraction = 1.0f;
        bool outside = false;
    };
    Gap FindGap(int x, int y);
    bool UpdateGap(int x, int y);
    // Exchanges clothes with the shop's cursor (see the source).
    bool ReceiveCursorClothes(bool swap);

    const HitQuad& GetHitQuad() const { return hitQuad; }
    const StackViewer& GetViewer() const { return viewer; }
    const std::vector<Point>& GetViewPoints() const { return viewPoints; }
    const std::vector<Point>& GetShiftPoints() const { return shiftPoints; }
    const Rect& GetBounds() const { return bounds; }
    bool IsLaidOutNormally() const { return laidOutNormally; }
    bool IsGapActive() const { return gapActive; }

private:
    bool LoadShiftPoints(const TiXmlElement* element);
    bool LoadClotheTypes(const TiXmlElement* element);
    bool LoadCenterOrientation(const TiXmlElement* element);
    bool LoadControlImage(const TiXmlElement* element);
    void Adopt(const ClotheRef& clothe);
    // What a click would do: take the clothe at `index`, put the carried one
    // back, or nothing; `byCommand`: through the click_stack command.
    struct ClickPlan {
        enum Action { None, Take, PutBack } action = None;
        int index = -1;
        bool byCommand = false;
    };
    // The topmost clothe whose outline holds the point; -1 for none.
    int ClotheAt(int x, int y) const;
    // One clothe is carried, the stack has room for it and takes its type, and
    // the lesson lets it go back.
    bool CanPutFromCursor() const;
    // Steps 3 to 7 of a click; `byCommand` skips the hit tests (the top clothe).
    ClickPlan PlanServe(int x, int y, int button, bool byCommand) const;
    // A click at the point: on the bar's band or a clothe as it is seen, else on
    // the stand's picture through the click_stack command. The hover lights what
    // this takes, and MouseDown does it.
    ClickPlan PlanClick(int x, int y, int button) const;
    bool ServeClick(int x, int y, int button, bool byCommand);
    bool PutFromCursor(bool byCommand);
    Point CentringOf(const Clothe& clothe) const;

    int limit = 0;
    ImageObjectRef controlImage;
    bool controlInFront = true;
    ClotheList clothes;
    std::vector<Point> shiftPoints;
    std::vector<std::wstring> clotheTypes;
    bool mirror = false;
    int workspotId = 0;
    StackViewer viewer;
    bool gapActive = false;
    int gapFrom = 0;
    int gapTo = 0;
    float gapFraction = 1.0f;
    bool viewerMirrored = false;
    Rect bounds;
    Rect previousBounds;
    std::vector<Point> viewPoints;
    bool laidOutNormally = true;
    std::wstring name;
    bool centerOrientation = false;
    Point projectedPoint;
    HitQuad hitQuad;
    Point boundCorrection;
    Point showClotheOffset;
};
using ClothesStackRef = std::shared_ptr<ClothesStack>;

} // namespace Kit
