// The heroine's figure: walking, carrying, shoes, idling and drawing. Her files
// are read in CharacterFiles.cpp.

#include "Game/Heroine/Character.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Heroine/CharacterManager.h"
#include "Particles/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Kit {

namespace {

constexpr int kStepTimeMs = 20;
constexpr int kDefaultFps = 12;
constexpr int kShoesIdleAnimation = 9;

// Only the product's type is lowered here, so the type passed in must already be lower case. A
// null item or one that is no product answers false.
bool IsOfType(const ImageObject* item, const wchar_t* type) {
    const auto* product = dynamic_cast<const BakeryProduct*>(item);
    return product && LowerCaseCopyW(product->GetConfiguration().type) == type;
}

} // namespace

// The offset lists get their full size up front, so each pose has a zero offset before any
// configuration is read.
Character::Character() : ImageObject(DesignArea()) {
    carryOffsets.resize(kCarryOffsetCount);
    shoesOffsets.resize(kAnimationCount);
    plateOffsets.resize(kCarryOffsetCount);
    ArmIdleTimer(10);
}

Character::~Character() = default;

int Character::Random() {
    return random ? random() : std::rand();
}

void Character::ArmIdleTimer(int seconds) {
    idleTimer.SetPeriodMs(static_cast<unsigned>(std::max(seconds, 0)) * 1000u);
}

Point Character::AnimationOffset(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= animationOffsets.size())
        return Point(0, 0);
    return animationOffsets[static_cast<size_t>(index)];
}

// 0 means that no rate is known. WalkFrameRate replaces it with the default of 12.
int Character::AnimationFps(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= animationFps.size())
        return 0;
    return animationFps[static_cast<size_t>(index)];
}

// --- Walking -------------------------------------------------------------------------------

void Character::BuildPaths(const std::deque<Point>& nodes, const IntMatrix& links) {
    PointsSet::Build(nodes, links);
    PointsSet::SetSnapRadius(250);
    // A spot the new graph does not have falls back to node 0, and the fallback is stored for
    // later graphs too.
    if (defaultSpot >= GetNodeCount())
        defaultSpot = 0;
    targetNode = defaultSpot;
    if (!GetNodes().empty()) {
        // The walk is ended first because SetDirectionFrame below puts her on her node only while
        // IsMoving is false.
        StopMoving();
        const Point at = GetNodes()[targetNode];
        SetPosition(at.x, at.y, true);
    }
    SelectFigureAnimation(kStandAnimation);
    SetDirectionFrame(kStandAnimation);
}

// Answers -1 while she moves. Standing on node (100, 200) with an offset of (-30, -80), her
// position is (70, 120), and taking the offset away gives (100, 200) again.
int Character::GetCurrentNode() const {
    if (IsMoving())
        return -1;
    const Point target = GetMoveTarget();
    // Her position is her node's point moved by the animation's offset: the node
    // is looked for under her feet, not under her picture's corner.
    return FindNearestPoint(target.x - placedOffset.x, target.y - placedOffset.y);
}

int Character::GetNodeNear(const Point& point) const {
    return FindNearestPoint(point.x, point.y);
}

// Compares path lengths, not straight distances. On a tie the earlier candidate wins; when no
// candidate can be reached the first one is returned, so the caller may still get a node that
// WalkToNode refuses.
int Character::PickNearestNode(int start, const std::vector<int>& candidates) const {
    if (candidates.empty())
        return start;
    // A node that no path reaches is farther than any that one does (the tables
    // answer 0 for both "no path" and "the same node").
    auto length = [&](int node) {
        if (node == start && IsValidNode(node))
            return 0;
        if (!IsValidNode(start) || !IsValidNode(node))
            return INT_MAX;
        const int distance = GetDistance(start, node);
        return distance > 0 ? distance : INT_MAX;
    };
    int best = candidates.front();
    int bestLength = length(best);
    for (size_t i = 1; i < candidates.size(); ++i) {
        const int candidateLength = length(candidates[i]);
        if (candidateLength < bestLength) {
            best = candidates[i];
            bestLength = candidateLength;
        }
    }
    return best;
}

// SetShoesLevel accepts up to 15, but walking knows five levels: level 9 walks like level 5.
int Character::ClampedShoesLevel() const {
    return std::clamp(shoesLevel, 1, 5);
}

float Character::WalkVelocity() const {
    float level = static_cast<float>(ClampedShoesLevel());
    if (shoesBroken)
        level *= 0.5f;
    return level * speedFactor;
}

// Level 1 gives 4 pixels a step and level 3 gives 10, at a speed factor of 1. Broken level 1 shoes
// have velocity 0.5, which gives 2.5, cut to 2.
int Character::WalkSpeed() const {
    return static_cast<int>((WalkVelocity() - 1.0f) * 3.0f + 4.0f);
}

// Adds three frames a second per level to the rate of the animation selected now, so a walk must
// select its animation before asking. At level 3 with the default of 12 this is 18.
int Character::WalkFrameRate() const {
    const int own = AnimationFps(GetAnimationIndex());
    return static_cast<int>((WalkVelocity() - 1.0f) * 3.0f + static_cast<float>(own > 0 ? own : kDefaultFps));
}

// Turns the graph's path into queued moves, one per node after the first. All refusals come before
// anything is changed, so a false return leaves her as she was.
bool Character::WalkToNode(int target) {
    if (busy || IsMoving())
        return false;
    const int start = GetCurrentNode();
    if (start < 0 || target < 0 || target == start || target >= GetNodeCount())
        return false;
    const std::deque<Point> path = PointsSet::GetPathPoints(start, target);
    if (path.size() < 2)
        return false; // no path joins them

    // StartIdle ends a running idle variant and may set shoesIdleRunning again; Update clears it
    // once she is moving.
    shoesIdleRunning = false;
    StartIdle();
    Stop();
    if (shoes)
        shoes->Stop();
    if (shoesBroken && brokenShoes && shoes)
        brokenShoes->MoveEmitter(static_cast<float>(shoes->GetX() + shoes->GetWidth() / 2),
                                 static_cast<float>(shoes->GetY() + shoes->GetHeight() / 2), false);

    // The clamped level is stored, so a level above 5 reads as 5 after the first walk.
    shoesLevel = ClampedShoesLevel();
    const int speed = WalkSpeed();
    const int carrying = carried ? kCarryingShift : 0;
    Point lastOffset = placedOffset;
    for (size_t i = 1; i < path.size(); ++i) {
        const Point& point = path[i];
        // From the previous point to this one, offsets aside.
        const int direction = DirectionTo(point.x + lastOffset.x, point.y + lastOffset.y, 0, 0) + carrying;
        // Only the first step's picture is chosen here; Update turns her at later changes of
        // direction.
        if (i == 1) {
            SelectFigureAnimation(direction);
            SetDirectionFrame(direction);
        }
        // Each direction's animation has its own offset, so the queued position is the node moved
        // by it: node (100, 200) with offset (-30, -80) is queued as (70, 120). The offset is
        // carried into the next step's direction.
        const Point offset = AnimationOffset(direction);
        QueueWalkTo(point.x + offset.x, point.y + offset.y, 0, 0, kStepTimeMs, speed);
        lastOffset = offset;
    }
    // The offset of the last queued position, which GetCurrentNode takes away from the move target
    // to find her node.
    placedOffset = lastOffset;

    Stop();
    SetLoopRange(true, -1, -1);
    SetFps(WalkFrameRate());
    Play();
    // Set only after the first picture is placed: SetDirectionFrame puts a standing figure on
    // targetNode, so an earlier change would move her to the goal before the walk began.
    targetNode = target;
    plateHeld = false;
    return true;
}

bool Character::WalkToPoint(const Point& point) {
    if (busy)
        return false;
    const int node = GetNodeNear(point);
    if (node < 0)
        return false;
    return WalkToNode(node);
}

// An index that is not loaded keeps the current animation.
void Character::SelectFigureAnimation(int index) {
    if (index >= 0 && index < GetAnimationCount())
        SelectAnimation(index);
}

void Character::SetDirectionFrame(int index) {
    if (index < 0 || index >= GetAnimationCount())
        return;
    const Point offset = AnimationOffset(index);
    // While she walks her position is on her path already.
    if (!IsMoving()) {
        const Point node = IsValidNode(targetNode) && static_cast<size_t>(targetNode) < GetNodes().size()
                               ? GetNodes()[static_cast<size_t>(targetNode)]
                               : Point(0, 0);
        // Position and placedOffset must change together, or GetCurrentNode would look for her
        // node in the wrong place.
        SetPosition(node.x + offset.x, node.y + offset.y, true);
        placedOffset = offset;
    }
    UpdateDrawnRect();
    SetFps(AnimationFps(index));
}

// --- Hands ---------------------------------------------------------------------------------

bool Character::CarryItem(const ImageObjectRef& item) {
    if (busy)
        return false;
    // A null item empties her hands and counts as success, even when she carried nothing.
    if (!item) {
        DropCarriedItem();
        return true;
    }
    if (carried)
        return false;
    carried = item;
    SelectFigureAnimation(kCarryStandAnimation);
    SetDirectionFrame(kCarryStandAnimation);
    // Without a size limit (a figure that gives only "scale") every item is larger
    // than the limit of 0 x 0 and is scaled.
    if (item->GetWidth() > carryLimitWidth || item->GetHeight() > carryLimitHeight)
        item->SetScale(carryScale);

    carriedKind.clear();
    if (const auto* product = dynamic_cast<const BakeryProduct*>(item.get())) {
        carriedType = LowerCaseCopyW(product->GetConfiguration().type);
        const auto& components = product->GetComponents();
        // Exactly one component named cookie makes a cookie; two of them, or any other product,
        // make an order. Draw picks its front flag by this kind.
        carriedKind = components.size() == 1 && LowerCaseCopyW(components.front().name) == L"cookie"
                          ? L"cookie"
                          : L"order";
    }
    // An empty list of plate types means the plate is shown for every type.
    plateShown = plateTypes.empty() ||
                 std::find(plateTypes.begin(), plateTypes.end(), carriedType) != plateTypes.end();
    StartIdle();
    return true;
}

// Hands the item over but leaves her pose and the plate flag alone, unlike DropCarriedItem, which
// also puts her in the empty-handed stand.
ImageObjectRef Character::TakeCarriedItem() {
    ImageObjectRef item = std::move(carried);
    carried.reset();
    return item;
}

void Character::DropCarriedItem() {
    carried.reset();
    plateShown = true;
    SelectFigureAnimation(kStandAnimation);
    SetDirectionFrame(kStandAnimation);
}

// --- Shoes -----------------------------------------------------------------------------------

void Character::SetShoesLevel(int level) {
    if (level >= 1 && level <= 15)
        shoesLevel = level;
}

void Character::FireShoesParticles() {
    if (!brokenShoes || !shoes)
        return;
    brokenShoes->StartAt(static_cast<float>(shoes->GetX() + shoes->GetWidth() / 2),
                         static_cast<float>(shoes->GetY() + shoes->GetHeight() / 2));
}

// The flag is kept even without shoes or an effect, and it alone halves her walking velocity.
void Character::SetShoesBroken(bool on) {
    shoesBroken = on;
    if (on)
        FireShoesParticles();
    else if (brokenShoes)
        brokenShoes->Stop(false);
}

// --- Idle ------------------------------------------------------------------------------------

void Character::Stand() {
    // For a loaded stand animation SetDirectionFrame below replaces this rate with the animation's
    // own.
    SetFps(kDefaultFps);
    SetLoopRange(true, -1, -1);
    SetRewindOnEnd(false);
    SelectFigureAnimation(kStandAnimation);
    SetDirectionFrame(kStandAnimation);
    Stop();
    if (shoes) {
        if (shoes->GetAnimationCount() > kShoesIdleAnimation)
            shoes->SelectAnimation(kShoesIdleAnimation);
        shoes->Stop();
        shoes->Play();
    }
    ArmIdleTimer(10);
}

// After a variant this draws a new waiting time and starts the shoes' idle animation; otherwise it
// only restarts the current wait.
void Character::StartIdle() {
    if (idleVariantRunning) {
        Stop();
        SetLoopRange(false);
        idleVariantRunning = false;
        const int r = Random();
        // With a base of 5 and a random part of 10, a draw of -23 gives 23 % 11 + 5 = 6 seconds,
        // within 5 to 15. The added 1 includes the upper end and keeps the divisor from being 0.
        ArmIdleTimer((r < 0 ? -r : r) % (idleWaitRandom + 1) + idleWaitBase);
        if (shoes && shoes->GetAnimationCount() > kShoesIdleAnimation) {
            shoes->SelectAnimation(kShoesIdleAnimation);
            shoes->SetLoopRange(true, -1, -1);
            shoes->Play();
            shoesIdleRunning = true;
        }
    }
    idleTimer.Reset();
}

void Character::PlayIdleVariant() {
    idleVariantRunning = true;
    const int r = Random();
    // Picks 8 to 10 with empty hands and 20 to 22 while carrying: a draw of 7 gives 1, so 9 or 21.
    const int index = (r < 0 ? -r : r) % 3 + kStandAnimation + (carried ? kCarryingShift : 0);
    Stop();
    SelectFigureAnimation(index);
    // The variant plays once. Update notices that it no longer plays and calls StartIdle, which
    // begins the next wait.
    SetLoopRange(false);
    SetRewindOnEnd(true);
    Play();
    SetDirectionFrame(index);
    shoesIdleRunning = false;
    if (shoes && index < shoes->GetAnimationCount())
        shoes->SelectAnimation(index);
    if (shoesBroken)
        FireShoesParticles();
}

// --- One tick -----------------------------------------------------------------------------------

void Character::Update() {
    if (shoes && brokenShoes) {
        brokenShoes->Update(0.01f);
        brokenShoes->MoveEmitter(static_cast<float>(shoes->GetX()), static_cast<float>(shoes->GetY()), false);
    }
    const int carrying = carried ? kCarryingShift : 0;
    auto walkAnimation = [&] {
        // Walking east is 0 with empty hands and 12 while carrying. The shoes take the plain
        // direction here.
        const int index = GetDirection() + carrying;
        Stop();
        SelectFigureAnimation(index);
        SetLoopRange(true, -1, -1);
        Play();
        SetDirectionFrame(index);
        if (IsMoving() && shoes && GetDirection() < shoes->GetAnimationCount()) {
            shoes->SelectAnimation(GetDirection());
            shoes->SetFrameIndex(GetFrameIndex());
        }
    };
    if (TakeDirectionChanged())
        walkAnimation();
    const bool walkEnded = TakeMoveFinished();
    if (walkEnded) {
        Stop();
        SelectFigureAnimation(kStandAnimation + carrying);
        SetLoopRange(false);
        SetDirectionFrame(kStandAnimation + carrying);
        // Makes the idle step of a later tick go through StartIdle, so the end of a walk draws a
        // fresh wait just as the end of a variant does.
        idleVariantRunning = true;
        plateHeld = true;
        // Comes last because the callback may start the next walk at once, and anything set after
        // it would overwrite that walk's state.
        if (onArrived)
            onArrived();
        else
            CharacterManager::Instance().SetArrived();
    } else {
        if (shoesIdleRunning && IsMoving())
            shoesIdleRunning = false;
        // Restarts the walking animation if it stopped while she is still on her way.
        if (IsMoving() && !IsAnimationPlaying())
            walkAnimation();
    }

    // Her own update comes before the item, plate and shoes are placed, so they follow this tick's
    // position and not the last one.
    ImageObject::Update();

    PlaceCarriedItem();

    // The wait is counted only while she stands with no animation playing; walking and variants do
    // not use it up.
    if (idleEnabled && !walkEnded && !IsAnimationPlaying() && !IsMoving()) {
        if (idleVariantRunning)
            StartIdle();
        else if (idleTimer.Tick())
            PlayIdleVariant();
    }

    if (plate && !busy)
        PlacePlate(IsMoving());
    PlaceShoes();
}

void Character::PlaceCarriedItem() {
    if (!carried)
        return;
    // The offsets have 12 slots shared by both halves of the layout: the carrying stand, 20, uses
    // slot 8. A shorter list wraps round, so a single entry serves every pose.
    const int index = IsMoving() ? GetDirection() : GetAnimationIndex() % kCarryOffsetCount;
    auto pick = [&](const std::vector<Offset>& list) {
        return list.empty() ? Offset() : list[static_cast<size_t>(index) % list.size()];
    };
    Offset offset = pick(carryOffsets);
    // Drinks and treats use their own offsets only when the configuration gave some; otherwise the
    // common ones stay.
    if (!drinkOffsets.empty() && IsOfType(carried.get(), L"drink"))
        offset = pick(drinkOffsets);
    else if (!treatOffsets.empty() && IsOfType(carried.get(), L"treat"))
        offset = pick(treatOffsets);
    carried->SetPosition(GetX() + offset.x, GetY() + offset.y, true);
    carried->Update();
}

void Character::PlacePlate(bool moving) {
    if (!moving && plateHeld) {
        plateHeld = false; // the tick after she stops it keeps its place
        plate->Update();
        return;
    }
    const int index = moving ? GetDirection() : kStandAnimation;
    const Offset offset =
        plateOffsets.empty() ? Offset() : plateOffsets[static_cast<size_t>(index) % plateOffsets.size()];
    // Centres the plate on her: x 100, width 80, offset 5 and a plate 40 wide give 125.
    // Vertically, the plate's lower edge lies 20 pixels below her middle, plus the offset.
    const int x = GetX() + GetWidth() / 2 + offset.x - plate->GetWidth() / 2;
    const int y = GetY() + offset.y + GetHeight() / 2 - plate->GetHeight() + 20;
    plate->SetPosition(x, y, true);
    plate->Update();
}

void Character::PlaceShoes() {
    if (!shoes)
        return;
    const int index = GetAnimationIndex();
    // Outside their own idle animation the shoes copy her animation and frame, so the feet stay in
    // step.
    if (!shoesIdleRunning) {
        if (index < shoes->GetAnimationCount() && shoes->GetAnimationIndex() != index)
            shoes->SelectAnimation(index);
        // Shoes may have fewer frames than she has: her frame 10 with 8 shoe frames shows frame 7.
        // The lower bound of 0 keeps the clamp's range valid when there are no frames.
        const int last = std::max(shoes->GetFrameCount() - 1, 0);
        const int frame = std::clamp(GetFrameIndex(), 0, last);
        shoes->SetFrameIndex(frame);
        shoes->SetCel(frame);
    }
    const Offset offset =
        shoesOffsets.empty() ? Offset() : shoesOffsets[static_cast<size_t>(index) % shoesOffsets.size()];
    // Taking her animation offset away measures the shoes from her node instead of her picture's
    // corner: node x 100, own offset -30 and shoe offset 5 give 70 + 5 + 30 = 105.
    const Point own = AnimationOffset(index);
    shoes->SetPosition(GetX() + offset.x - own.x, GetY() + offset.y - own.y, true);
    if (shoesIdleRunning)
        shoes->Update();
    else
        shoes->UpdateHoldingFrames();
}

// --- Drawing ------------------------------------------------------------------------------------

void Character::Draw(Graphics* g) {
    if (shoes && brokenShoes)
        brokenShoes->Render(g);
    const int index = IsMoving() ? GetDirection() : kStandAnimation;
    auto at = [&](const std::vector<Offset>& list) {
        return list.empty() ? Offset() : list[static_cast<size_t>(index) % list.size()];
    };
    // A cookie goes by the carry offsets' flag and everything else by the plate's, so plate and
    // item change sides together.
    const bool front = carriedKind == L"cookie" ? at(carryOffsets).front : at(plateOffsets).front;
    // The plate is drawn first so that the item lies on it, and it appears only while something is
    // carried.
    auto drawCarried = [&] {
        if (plate && plateShown)
            plate->Draw(g);
        carried->Draw(g);
    };
    if (carried && !front)
        drawCarried();
    ImageObject::Draw(g);
    if (carried && front)
        drawCarried();
    if (shoes)
        shoes->Draw(g);
}

} // namespace Kit
