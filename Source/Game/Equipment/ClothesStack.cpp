/*
 * Keeps an ordered pile of clothes, lays it out on the screen and turns clicks into taking a
 * clothe or putting one back. Places come either from listed shift points or from a viewer, a line
 * with evenly spaced points, and Relayout moves each unlocked clothe to its place. PlanClick and
 * PlanServe decide what a click would do without changing anything, so hovering and clicking
 * follow the same rules, and ServeClick carries the plan out. The clothes are shared with the
 * cursor and point back to their stack, so that link has to be kept in step with the list.
 */
#include "Game/Equipment/ClothesStack.h"

#include "Framework/Graphics/Color.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/SceneObjectDesc.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

namespace Kit {
namespace {

constexpr float kHoverScale = 1.03f;

void ReadVec(const TiXmlElement* parent, const char* name, StackViewer::Vec& out) {
    // A missing element leaves the vector as it was.
    if (const TiXmlElement* e = parent->FirstChildElement(name))
        GetXmlPointF(e, out.x, out.y);
}

void Normalise(StackViewer::Vec& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector stays zero instead of being divided by zero, and later code reads it as having
    // no direction. (3, 4) becomes (0.6, 0.8).
    if (length != 0.0f) {
        v.x /= length;
        v.y /= length;
    }
}

int Trunc(float v) {
    // Rounds towards zero, so 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(std::trunc(v));
}

void Widen(Rect& r, const Rect& add) {
    // Grows r to cover both rectangles: (10, 10, 20, 20) with (25, 5, 10, 10) gives (10, 5, 25,
    // 25).
    const int left = std::min(r.x, add.x), top = std::min(r.y, add.y);
    const int right = std::max(r.x + r.width, add.x + add.width);
    const int bottom = std::max(r.y + r.height, add.y + add.height);
    r = Rect(left, top, right - left, bottom - top);
}

void Post(const std::wstring& text) {
    if (!text.empty())
        CommandListener::Instance().PostCommand(text);
}

// The first of the events the tutorial allows; empty when it allows none.
std::wstring AllowedTakeEvent(const Clothe& clothe) {
    // The general event is asked about before the one for this clothe, so it wins when both are
    // allowed. The name is lower-cased to build the second.
    const std::wstring events[2] = {L"stack_take_clothe",
                                    L"stack_take_clothe_" + LowerCaseCopyW(clothe.GetClotheName())};
    for (const std::wstring& event : events)
        if (TheEquipmentHost().CheckTutorialEvent(event))
            return event;
    return {};
}

} // namespace

// --- Viewer ------------------------------------------------------------------------------------

bool StackViewer::Load(const TiXmlElement* stackElement) {
    *this = StackViewer();
    // Both are zeroed explicitly, so a stack without viewer data has neither spacing nor a gap
    // width.
    delta = 0.0f;
    rad = 0.0f;
    const TiXmlElement* e = stackElement ? stackElement->FirstChildElement("StackViewer") : nullptr;
    if (!e)
        return false;
    GetXmlFloatAttr(e, "delta", delta);
    GetXmlFloatAttr(e, "rad", rad);
    GetXmlFloatAttr(e, "size", size);
    ReadVec(e, "O", O);
    ReadVec(e, "H", H);
    ReadVec(e, "V", V);
    if (e->FirstChildElement("P"))
        ReadVec(e, "P", P);
    else
        P = {0.0f, 1.0f};
    // Layout, hit quad and gap all depend on this flag, which chooses the viewer's line over the
    // shift points.
    present = true;
    // With V at unit length, delta and rad are plain screen distances along the line.
    Normalise(V);
    Normalise(P);
    return true;
}

Point StackViewer::Project(int x, int y, bool& outside) const {
    outside = true;
    // Drops the mouse point, shifted by H, at a right angle onto the line through O along V. With
    // O at (100, 200), V (1, 0), H zero and the mouse at (125, 230), d is 25 and the result is
    // (125, 200).
    const float q = V.x * V.x + V.y * V.y;
    if (q == 0.0f)
        return Point(0, 0);
    float d = V.x * (static_cast<float>(x) + H.x - O.x) + V.y * (static_cast<float>(y) + H.y - O.y);
    // Points up to one delta before the start still count: with a delta of 10, a d of -9 is inside
    // and -10 is outside.
    if (d <= -delta)
        return Point(0, 0);
    outside = false;
    d /= q;
    return Point(Trunc(O.x + d * V.x), Trunc(O.y + d * V.y));
}

// --- Loading and copying ----------------------------------------------------------------------

ClothesStack::ClothesStack() {
    hitQuad.Clear();
}

ClothesStack::~ClothesStack() {
    // Clothes are shared and can outlive the stack, so their back pointers must not be left
    // dangling. One that already belongs to another stack keeps that link.
    for (const ClotheRef& clothe : clothes)
        if (clothe && clothe->GetStack() == this)
            clothe->SetStack(nullptr);
}

bool ClothesStack::LoadExtraFromXml(const TiXmlElement* element) {
    // Each part is optional, so the loaders' results are not used; they also accept a null element
    // and clear what they held.
    LoadControlImage(element);
    LoadShiftPoints(element);
    LoadClotheTypes(element);
    LoadCenterOrientation(element);
    if (element) {
        mirror = GetXmlBoolAttr(element, "mirror", false);
        GetXmlIntAttr(element, "workspotID", workspotId);
        GetXmlStringAttr(element, "name", name);
        GetXmlIntAttr(element, "limit", limit);
        GetXmlIntPairAttr(element, L"boundCorrection", boundCorrection.x, boundCorrection.y);
        GetXmlIntPairAttr(element, L"showClotheOffset", showClotheOffset.x, showClotheOffset.y);
    }
    // Loading resets the viewer, so the mirroring must follow it, and the hit quad must be built
    // last because it reads the mirrored direction and the limit.
    viewer.Load(element);
    if (mirror) {
        viewer.V.x = -viewer.V.x;
        viewer.H.x = -viewer.H.x;
        viewer.P.x = -viewer.P.x;
        viewerMirrored = !viewerMirrored;
    }
    BuildHitQuad();
    return true;
}

bool ClothesStack::LoadShiftPoints(const TiXmlElement* element) {
    shiftPoints.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("ShiftPoints") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* p = list->FirstChildElement("Point"); p; p = p->NextSiblingElement("Point")) {
        Point point;
        GetXmlPoint(p, point.x, point.y);
        shiftPoints.push_back(point);
    }
    return true;
}

bool ClothesStack::LoadClotheTypes(const TiXmlElement* element) {
    clotheTypes.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("ClotheTypes") : nullptr;
    if (!list)
        return false;
    // The type is the tag name itself: a child element <dress/> adds "dress".
    for (const TiXmlElement* t = list->FirstChildElement(); t; t = t->NextSiblingElement())
        clotheTypes.push_back(WidenCString(t->Value()));
    return true;
}

bool ClothesStack::LoadCenterOrientation(const TiXmlElement* element) {
    centerOrientation = element && element->FirstChildElement("CenterOrientation");
    return centerOrientation;
}

bool ClothesStack::LoadControlImage(const TiXmlElement* element) {
    controlImage.reset();
    const TiXmlElement* control = element ? element->FirstChildElement("ControlImage") : nullptr;
    if (!control)
        return false;
    controlInFront = !GetXmlBoolAttr(control, "drawBehind", false);
    SceneObjectDesc desc;
    // A missing description or image leaves the stack without a picture, as the old one was
    // dropped above.
    if (!ReadSceneObjectDesc(control->FirstChildElement("Image"), desc))
        return false;
    const SharedImageRef image = SceneImages().GetImage(NarrowString(desc.imageId));
    if (!image)
        return false;
    auto made = std::make_shared<ImageObject>();
    made->AddAnimationFrames(image, desc.frames, desc.fps);
    made->SetName(desc.id);
    made->SetScale(desc.scale);
    made->SetRotationDegrees(desc.rotate);
    made->SetDrawMode(desc.drawMode);
    made->SetFlip(desc.flip, false);
    made->SetPosition(desc.posX, desc.posY, true);
    made->BuildGlowImage(Color(255, 255, 255, 255), 8, 0, 0);
    // The two commands undo each other as the mouse enters and leaves the picture.
    made->SetEnterCommand(L"draw_mode(add,4)");
    made->SetLeaveCommand(L"draw_mode(rem,4)");
    made->SetHoverable(true);
    controlImage = made;
    return true;
}

void ClothesStack::CopyFrom(const ClothesStack& other) {
    // Without this test, a copy onto itself would clear the very list it is about to read.
    if (&other == this)
        return;
    CopyStateFrom(other);
    limit = other.limit;
    clotheTypes = other.clotheTypes;
    shiftPoints = other.shiftPoints;
    workspotId = other.workspotId;
    viewer = other.viewer;
    gapActive = other.gapActive;
    gapFrom = other.gapFrom;
    gapTo = other.gapTo;
    gapFraction = other.gapFraction;
    viewerMirrored = other.viewerMirrored;
    bounds = other.bounds;
    previousBounds = other.previousBounds;
    laidOutNormally = other.laidOutNormally;
    name = other.name;
    centerOrientation = other.centerOrientation;
    hitQuad = other.hitQuad;
    boundCorrection = other.boundCorrection;
    controlInFront = other.controlInFront;
    clothes.clear();
    for (const ClotheRef& clothe : other.clothes) {
        // Each clothe is duplicated and tied to this stack, so the two stacks never hold the same
        // object.
        auto copy = std::make_shared<Clothe>(*clothe);
        copy->SetStack(this);
        clothes.push_back(copy);
    }
}

// --- Geometry ----------------------------------------------------------------------------------

void ClothesStack::BuildHitQuad() {
    if (!viewer.present)
        return;
    // The quad is as long as a full stack, not the present one: a delta of 12 and a limit of 10
    // give 120. Free places can therefore take a put-back click.
    hitQuad.Init(viewer.O.x, viewer.O.y, viewer.V.x, viewer.V.y, viewer.delta * static_cast<float>(limit),
                 viewer.size);
    hitQuad.ComputeCorners();
}

void ClothesStack::SetPosition(int x, int y, bool resize) {
    // The quad keeps an offset of its own and has to be moved along with the object.
    hitQuad.SetOffset(x + boundCorrection.x, y + boundCorrection.y);
    // The base position must be set before Relayout, which reads it back as the origin of the
    // places.
    ImageObject::SetPosition(x, y, resize);
    Relayout();
}

void ClothesStack::SetPositionF(float x, float y, bool resize) {
    hitQuad.SetOffset(Trunc(x) + boundCorrection.x, Trunc(y) + boundCorrection.y);
    ImageObject::SetPositionF(x, y, resize);
    Relayout();
}

void ClothesStack::ComputeViewPoints() {
    if (!viewer.present || (viewer.V.x == 0.0f && viewer.V.y == 0.0f))
        return;
    // There is one point for each place up to the limit, not for each clothe, so taking a clothe
    // off needs no new points.
    viewPoints.clear();
    if (clothes.empty())
        return;
    for (int i = 0; i < limit; ++i) {
        const float step = static_cast<float>(i) * viewer.delta;
        // The step is cut to whole pixels before the origin is added: with a delta of 2.5 and V.x
        // of 1, place 3 lies at 7.5, cut to 7, and an O.x of 100 gives 107.
        viewPoints.emplace_back(Trunc(static_cast<float>(Trunc(step * viewer.V.x)) + viewer.O.x),
                                Trunc(static_cast<float>(Trunc(step * viewer.V.y)) + viewer.O.y));
    }
}

Point ClothesStack::CentringOf(const Clothe& clothe) const {
    // Taking off half the size puts the middle of the clothe on its point; a width of 41 moves it
    // by -20.
    return centerOrientation ? Point(-clothe.GetWidth() / 2, -clothe.GetHeight() / 2) : Point(0, 0);
}

void ClothesStack::Relayout() {
    const float baseX = GetXF(), baseY = GetYF();
    const bool withGap = viewer.present && gapActive;
    const std::vector<Point>& points = viewer.present ? viewPoints : shiftPoints;
    // Clothes beyond the last point are not moved.
    const size_t n = std::min(clothes.size(), points.size());
    float partial = 0.0f;
    // The nearer the mouse is to the start of the gap, the wider it opens: a fraction of 0.25
    // gives 0.75, and so does -0.25.
    if (withGap)
        partial = gapFraction < 0.0f ? 1.0f + gapFraction : 1.0f - gapFraction;
    for (size_t i = 0; i < n; ++i) {
        Clothe& clothe = *clothes[i];
        // A locked clothe keeps its position but still uses up its place in the order.
        if (clothe.IsLocked())
            continue;
        const Point centring = CentringOf(clothe);
        float x = baseX + static_cast<float>(points[i].x + centring.x);
        float y = baseY + static_cast<float>(points[i].y + centring.y);
        if (withGap) {
            const int at = static_cast<int>(i);
            float shift = 0.0f;
            // With a gap from 1 to 2, a fraction of 0.25 and a rad of 40, clothes 0 and 1 stay,
            // clothe 2 moves 30 along the line and the later ones the full 40. A negative
            // fraction, with the mouse before the first point, moves all but clothe 0 by the
            // partial amount.
            if (gapFraction >= 0.0f)
                shift = at <= gapFrom ? 0.0f : at <= gapTo ? partial : 1.0f;
            else
                shift = at == 0 ? 0.0f : partial;
            x += shift * viewer.rad * viewer.V.x;
            y += shift * viewer.rad * viewer.V.y;
        }
        // The object's own setter: the clothe's offset is for the screen's placing.
        clothe.ImageObject::SetPositionF(x, y, true);
        clothe.SetMirrored(mirror);
    }
    ComputeBounds();
    // Remembered so that HitTestIfHoverable knows there is a gap to close once the mouse has left.
    laidOutNormally = !withGap;
}

void ClothesStack::ComputeBounds() {
    // The last bounds are kept because a layout can move the clothes away from under the mouse;
    // the hover test accepts both.
    previousBounds = bounds;
    if (clothes.empty()) {
        bounds = Rect();
        return;
    }
    // Starting from the stack's own position with no size keeps that point inside the bounds
    // wherever the clothes lie.
    bounds = Rect(GetX(), GetY(), 0, 0);
    for (const ClotheRef& clothe : clothes) {
        clothe->Update();
        Widen(bounds, Rect(clothe->GetX(), clothe->GetY(), clothe->GetWidth(), clothe->GetHeight()));
    }
    if (viewer.present) {
        // Only the left side grows: x 100 and width 50 with a delta of 12.5 become 88 and 62, so
        // the right edge stays at 150.
        const int grow = Trunc(viewer.delta);
        bounds.x -= grow;
        bounds.width += grow;
    }
}

ClothesStack::Gap ClothesStack::FindGap(int x, int y) {
    Gap gap;
    const int n = static_cast<int>(viewPoints.size());
    if (n == 0) {
        gap.outside = true;
        return gap;
    }
    bool outside = false;
    projectedPoint = viewer.Project(x, y, outside);
    if (outside) {
        // The index n lies past every place, and the outside flag makes UpdateGap switch the gap
        // off.
        gap.from = gap.to = n;
        gap.outside = true;
        return gap;
    }
    if (n == 1)
        return gap;
    for (int i = 0; i + 1 < n; ++i) {
        const Point& a = viewPoints[static_cast<size_t>(i)];
        const Point& b = viewPoints[static_cast<size_t>(i + 1)];
        float t = 0.0f;
        // The fraction is measured along x, or along y when both points share an x. Between 100
        // and 110, a projected 104 gives 0.4.
        if (a.x == b.x) {
            if (a.y == b.y)
                continue; // two points in one place give no direction
            t = static_cast<float>(projectedPoint.y - a.y) / static_cast<float>(b.y - a.y);
        } else {
            t = static_cast<float>(projectedPoint.x - a.x) / static_cast<float>(b.x - a.x);
        }
        // The segments are tried in order, so the first fraction below 1 marks the one holding the
        // mouse. On the first segment it can be negative, as the projection accepts points
        // slightly before the start.
        if (t < 1.0f) {
            gap.from = i;
            gap.to = i + 1;
            gap.fraction = t;
            return gap;
        }
    }
    // Beyond the last point there is no place after the gap left to shift.
    gap.from = gap.to = n;
    return gap;
}

bool ClothesStack::UpdateGap(int x, int y) {
    // A gap needs two clothes to open between. This method only records the gap; the clothes move
    // at the next Relayout.
    if (!viewer.present || clothes.size() < 2)
        return false;
    const Gap gap = FindGap(x, y);
    gapFrom = gap.from;
    gapTo = gap.to;
    gapFraction = gap.fraction;
    gapActive = !gap.outside;
    return gapActive;
}

void ClothesStack::ToggleMirror() {
    mirror = !mirror;
    for (Point& p : shiftPoints)
        p = Point(-p.x, -p.y);
    Relayout();
}

// --- Contents ----------------------------------------------------------------------------------

bool ClothesStack::AcceptsType(const std::wstring& type) const {
    // The comparison is exact, including case, and an empty type list accepts nothing.
    return std::find(clotheTypes.begin(), clotheTypes.end(), type) != clotheTypes.end();
}

bool ClothesStack::HasType(const std::wstring& type) const {
    return std::any_of(clothes.begin(), clothes.end(),
                       [&](const ClotheRef& c) { return c->GetType() == type; });
}

bool ClothesStack::HasClotheName(const std::wstring& clotheName) const {
    return std::any_of(clothes.begin(), clothes.end(),
                       [&](const ClotheRef& c) { return c->GetClotheName() == clotheName; });
}

bool ClothesStack::HasSameClothe(const Clothe& clothe) const {
    return std::any_of(clothes.begin(), clothes.end(),
                       [&](const ClotheRef& c) { return c->IsSameClothe(clothe); });
}

bool ClothesStack::HasTypeAndName(const std::wstring& type, const std::wstring& clotheName) const {
    return std::any_of(clothes.begin(), clothes.end(),
                       [&](const ClotheRef& c) { return c->IsSameClotheAs(type, clotheName); });
}

void ClothesStack::Adopt(const ClotheRef& clothe) {
    clothe->ShowView(ClotheView::Present);
    clothe->SetStack(this);
}

bool ClothesStack::PutClothe(const ClotheRef& clothe) {
    if (IsFull() || !AcceptsClothe(clothe))
        return false;
    Adopt(clothe);
    clothes.push_back(clothe);
    // The points are emptied while the stack is empty, so they must be rebuilt after the push and
    // before Relayout, or a first clothe would find no place.
    ComputeViewPoints();
    Relayout();
    clothe->SetIndex(GetCount() - 1);
    return true;
}

void ClothesStack::PutClothes(ClotheList& list) {
    if (IsFull())
        return;
    for (const ClotheRef& clothe : list)
        if (clothe)
            clothe->SetStack(this);
    // Only as many as fit are moved, and the rest stay in the caller's list: with a limit of 10, 8
    // clothes here and 5 offered, 2 go in and 3 remain. Types are not checked here.
    const size_t n = std::min(static_cast<size_t>(limit - GetCount()), list.size());
    clothes.insert(clothes.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    ComputeViewPoints();
    Relayout();
}

void ClothesStack::InsertClothe(const ClotheRef& clothe, int index) {
    if (!clothe)
        return;
    clothe->ShowView(ClotheView::Present);
    // A negative index goes to the bottom, and one at or past the count goes on top: with 5
    // clothes, index 9 becomes 5. Neither the limit nor the type is checked, and the clothes above
    // keep the index they had.
    if (index < GetCount()) {
        index = std::max(index, 0);
        clothes.insert(clothes.begin() + index, clothe);
        clothe->SetIndex(index);
    } else {
        clothes.push_back(clothe);
        clothe->SetIndex(GetCount() - 1);
    }
    clothe->SetStack(this);
    ComputeViewPoints();
    Relayout();
}

void ClothesStack::ReplaceClothe(const ClotheRef& clothe, int index) {
    // An index out of range or a null clothe changes nothing in the list; the layout is still
    // refreshed.
    if (clothe && index >= 0 && index < GetCount()) {
        Adopt(clothe);
        clothes[static_cast<size_t>(index)] = clothe;
        clothe->SetIndex(index);
    }
    Relayout();
}

ClotheRef ClothesStack::TakeTopClothe() {
    if (clothes.empty())
        return nullptr;
    // The back of the list is the top of the pile: it is drawn last and found first by ClotheAt.
    ClotheRef top = clothes.back();
    clothes.pop_back();
    Relayout();
    return top;
}

bool ClothesStack::RemoveClothe(const ClotheRef& clothe) {
    // This looks for the very same object, not for an equal clothe as HasSameClothe does.
    const auto found = std::find(clothes.begin(), clothes.end(), clothe);
    if (found == clothes.end())
        return false;
    clothes.erase(found);
    Relayout();
    return true;
}

ClotheList ClothesStack::GetFreeClothes() const {
    ClotheList free;
    for (const ClotheRef& clothe : clothes)
        if (!clothe->IsReserved())
            free.push_back(clothe);
    return free;
}

ClotheList ClothesStack::MatchClothes(ClotheList& wanted) const {
    ClotheList matched;
    for (auto it = wanted.begin(); it != wanted.end();) {
        // Found entries move out of the wanted list and the stack's own clothes are returned for
        // them. Unmatched and null entries stay in the list, and the stack keeps its contents.
        const auto same = std::find_if(clothes.begin(), clothes.end(),
                                       [&](const ClotheRef& c) { return *it && c->IsSameClothe(**it); });
        if (same == clothes.end()) {
            ++it;
            continue;
        }
        matched.push_back(*same);
        it = wanted.erase(it);
    }
    return matched;
}

// --- Mouse -------------------------------------------------------------------------------------

int ClothesStack::ClotheAt(int x, int y) const {
    // Searched from the top down, so that where clothes overlap the one drawn in front is hit.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (clothes[static_cast<size_t>(i)]->HitTestOutline(x, y))
            return i;
    return -1;
}

bool ClothesStack::CanPutFromCursor() const {
    const ClotheList carried = TheFashionShopHost().GetCursorClothes();
    // The size test must stay first, since front() on an empty list is undefined. The tutorial is
    // asked only when all else allows the put.
    return carried.size() == 1 && !IsFull() && AcceptsClothe(carried.front()) &&
           TheEquipmentHost().CheckTutorialEvent(L"stack_put_clothe");
}

ClothesStack::ClickPlan ClothesStack::PlanServe(int x, int y, int button, bool byCommand) const {
    const FashionShopHost& shop = TheFashionShopHost();
    const int carried = static_cast<int>(shop.GetCursorClothes().size());
    // Nothing happens on a right click on an empty stack, while the shop is not active or when the
    // cursor can hold no more.
    if ((button == 1 && clothes.empty()) || !shop.IsFashionShopActive() || carried >= kCursorFull)
        return {};
    const ClickPlan putBack{ClickPlan::PutBack, -1, byCommand};
    // Before the day's play a click puts a carried clothe back first.
    if (button == 0 && (byCommand || !shop.IsPlayStarted()) && !clothes.empty() && carried >= 1)
        return carried == 1 && CanPutFromCursor() ? putBack : ClickPlan{};
    // A command has no mouse point, so it means the top clothe. On an empty stack this gives -1
    // and leads to the put-back below.
    const int index = byCommand ? GetCount() - 1 : ClotheAt(x, y);
    if (index >= 0)
        return {ClickPlan::Take, index, byCommand};
    return button == 0 && CanPutFromCursor() ? putBack : ClickPlan{};
}

ClothesStack::ClickPlan ClothesStack::PlanClick(int x, int y, int button) const {
    // An interaction with a customer blocks the stack entirely, for hovering as well as for
    // clicks.
    if (TheFashionShopHost().HasCustomerInteraction())
        return {};
    if (hitQuad.Contains(x, y) || ClotheAt(x, y) >= 0)
        return PlanServe(x, y, button, false);
    // The stand's own picture works through the click_stack command, which
    // clicks as the left button does.
    if (controlImage && controlImage->HitTestOutline(x, y))
        return PlanServe(x, y, 0, true);
    return {};
}

bool ClothesStack::HoverClothe(int x, int y) {
    const ClickPlan plan = PlanClick(x, y, 0);
    // A plan made through the stand's picture lights the picture, not the clothe it would take.
    if (plan.action != ClickPlan::Take || plan.byCommand)
        return false;
    const ClotheRef& clothe = clothes[static_cast<size_t>(plan.index)];
    clothe->AddDrawBits(SceneDraw::Glow);
    clothe->SetScale(kHoverScale);
    return true;
}

bool ClothesStack::HitTestIfHoverable(int x, int y) {
    // All highlights are removed on each test, so HoverClothe has to run after this to light the
    // clothe under the mouse.
    for (const ClotheRef& clothe : clothes) {
        clothe->RemoveDrawBits(SceneDraw::Glow);
        clothe->SetScale(1.0f);
    }
    const bool lit = PlanClick(x, y, 0).action != ClickPlan::None;
    if (controlImage)
        controlImage->SetHovered(lit && controlImage->HitTestOutline(x, y));
    if (lit)
        return true;
    // The gap stays open while the mouse is over the quad or over the bounds before or after the
    // last layout; otherwise the clothes' own movement could close it.
    if (hitQuad.Contains(x, y) || bounds.ContainsPoint(x, y) || previousBounds.ContainsPoint(x, y))
        return false;
    if (!laidOutNormally) {
        gapActive = false;
        Relayout();
        laidOutNormally = true;
    }
    return false;
}

bool ClothesStack::MouseDown(int x, int y, int button, int /*clickCount*/) {
    const ClickPlan plan = PlanClick(x, y, button);
    if (plan.action == ClickPlan::None)
        return false;
    if (plan.byCommand) {
        // Workspot 3 posts click_stack(3).
        Post(L"click_stack(" + std::to_wstring(workspotId) + L")");
        return true;
    }
    return ServeClick(x, y, button, false);
}

bool ClothesStack::ClickStack(int button) {
    // The coordinates are placeholders, which the plan for a command does not read.
    return ServeClick(0, 0, button, true);
}

bool ClothesStack::ServeClick(int x, int y, int button, bool byCommand) {
    // The plan is made afresh, because by the time a command arrives the stack or the cursor may
    // have changed.
    const ClickPlan plan = PlanServe(x, y, button, byCommand);
    if (plan.action == ClickPlan::PutBack)
        return PutFromCursor(byCommand);
    if (plan.action != ClickPlan::Take)
        return false;
    // This is a copy of the pointer, not a reference into the list, because the erase below would
    // destroy the element.
    const ClotheRef clothe = clothes[static_cast<size_t>(plan.index)];
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    const std::wstring event = AllowedTakeEvent(*clothe);
    // When the tutorial allows no take, the click still counts as handled but nothing moves.
    if (event.empty())
        return true;
    Post(MakeCommandText(L"tutorial_notify", {event}));
    // The clothe remembers the place it is leaving.
    clothe->SetIndex(plan.index);
    if (byCommand) {
        // Without a mouse point, the clothe goes to the cursor from where it lies.
        x = clothe->GetX();
        y = clothe->GetY();
    }
    clothes.erase(clothes.begin() + plan.index);
    TheFashionShopHost().TakeClotheToCursor(x, y, clothe);
    Relayout();
    Post(L"served_plus(ACTION_CLOTH_TAKEN)");
    return true;
}

bool ClothesStack::PutFromCursor(bool byCommand) {
    FashionShopHost& shop = TheFashionShopHost();
    const ClotheList carried = shop.GetCursorClothes();
    // The clothe is put down before the cursor is cleared, so a refused one stays in the player's
    // hand.
    if (!CanPutFromCursor() || !PutClothe(carried.front()))
        return false;
    shop.ClearCursor();
    // Stopping it first lets the sound start afresh when clothes are put back in quick succession.
    Sounds().StopSound("SOUND_PUTBACK");
    Sounds().PlaySound(L"SOUND_PUTBACK", false);
    if (byCommand)
        Post(L"tutorial_notify(stack_put_clothe)");
    return true;
}

bool ClothesStack::ReceiveCursorClothes(bool swap) {
    FashionShopHost& shop = TheFashionShopHost();
    if (!shop.IsFashionShopActive())
        return false;
    const ClotheList carried = shop.GetCursorClothes();
    if (swap) {
        if (carried.empty())
            return false;
        ClotheRef top;
        // The top comes off first to make room. On a full stack with two carried, the first takes
        // the freed place, the second returns to the cursor and the old top joins it.
        if (!clothes.empty()) {
            top = clothes.back();
            clothes.pop_back();
        }
        shop.ClearCursor();
        for (const ClotheRef& clothe : carried)
            if (!PutClothe(clothe))
                shop.AddClotheToCursor(clothe);
        if (top)
            shop.AddClotheToCursor(top);
        shop.SuppressNextPutBack();
        return true;
    }
    // Without a swap only an empty stack receives, and it takes just the first clothe; the others
    // go back to the cursor after it is cleared.
    if (!clothes.empty() || carried.empty())
        return false;
    if (PutClothe(carried.front())) {
        shop.ClearCursor();
        for (size_t i = 1; i < carried.size(); ++i)
            shop.AddClotheToCursor(carried[i]);
    }
    return true;
}

// --- Drawing -----------------------------------------------------------------------------------

void ClothesStack::Draw(Graphics* g) {
    if (controlImage && !controlInFront)
        controlImage->Draw(g);
    for (const ClotheRef& clothe : clothes) {
        // A glowing clothe is drawn at an offset and then put back, so the hit tests and the
        // layout keep working with its real position.
        const bool shifted =
            (clothe->GetDrawMode() & SceneDraw::Glow) && (showClotheOffset.x || showClotheOffset.y);
        if (!shifted) {
            clothe->Draw(g);
            continue;
        }
        const float x = clothe->GetXF(), y = clothe->GetYF();
        clothe->ImageObject::SetPositionF(x + static_cast<float>(showClotheOffset.x),
                                          y + static_cast<float>(showClotheOffset.y), true);
        clothe->Draw(g);
        clothe->ImageObject::SetPositionF(x, y, true);
    }
    if (controlImage && controlInFront)
        controlImage->Draw(g);
}

void ClothesStack::Update() {
    if (controlImage)
        controlImage->Update();
    for (const ClotheRef& clothe : clothes)
        clothe->Update();
}

} // namespace Kit
