#include "Game/Scene/Transitions/GridTransitions.h"

#include "Framework/Graphics/Graphics.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace Kit {

namespace {

constexpr uint32_t White = 0xFFFFFFFF;
constexpr int LastColumn = TransitionGridColumns - 1;
constexpr int LastRow = TransitionGridRows - 1;

// A grid mesh laid out over width x height with texture coordinates for a
// picture of that size, every vertex on its grid point.
DistortionMesh PlainGrid(int width, int height) {
    DistortionMesh mesh(TransitionGridColumns, TransitionGridRows);
    mesh.SetSourceRect(Rect(0, 0, width, height));
    mesh.SetSize(static_cast<float>(width), static_cast<float>(height));
    mesh.ResetVertices(White);
    return mesh;
}

// Turns the grid, shrunk to w x h and centred on the mesh's centre, by an angle
// that grows with each point's distance from the centre: k * that distance in
// grid steps.
void Whirl(DistortionMesh& mesh, double k, double w, double h) {
    for (int r = 0; r < TransitionGridRows; ++r)
        for (int c = 0; c < TransitionGridColumns; ++c) {
            const double d = std::hypot(c - 30.0, r - 22.5);
            const double theta = d * k;
            const double x0 = c * w / LastColumn - w / 2;
            const double y0 = r * h / LastRow - h / 2;
            const double cosine = std::cos(theta);
            const double sine = std::sin(theta);
            mesh.SetVertexPosition(c, r, static_cast<float>(x0 * cosine + y0 * sine),
                                   static_cast<float>(y0 * cosine - x0 * sine),
                                   DistortionMesh::OffsetFromCenter);
        }
}

struct PageMotion {
    double baseAngle;      // the turn of column 0 per step
    bool pivotFollows;     // skew: the pivot is a little right of the point itself
    double limitX, limitY; // the list ends when no point is inside [1, limit)
};

TransitionFrames ComputePageFrames(int width, int height, const PageMotion& motion) {
    TransitionFrames frames;
    if (width <= 0 || height <= 0)
        return frames;
    DistortionMesh mesh = PlainGrid(width, height);
    const double cellWidth = mesh.GetCellWidth();
    const double cellHeight = mesh.GetCellHeight();
    std::vector<std::pair<double, double>> points;
    for (int r = 0; r < TransitionGridRows; ++r)
        for (int c = 0; c < TransitionGridColumns; ++c)
            points.emplace_back(c * cellWidth, r * cellHeight);

    for (;;) {
        bool moved = false;
        bool inside = false;
        for (int r = 0; r < TransitionGridRows; ++r)
            for (int c = 0; c < TransitionGridColumns; ++c) {
                auto& [x, y] = points[static_cast<size_t>(c + r * TransitionGridColumns)];
                const double pivotX = motion.pivotFollows ? x + 8 * r + c + 1 : LastColumn * cellWidth;
                const double pivotY = r * cellHeight;
                const double theta = motion.baseAngle / (c / 16.0 + 1);
                const double dx = x - pivotX;
                const double dy = y - pivotY;
                const double newX = pivotX + dx * std::cos(theta) - dy * std::sin(theta);
                const double newY = pivotY + dx * std::sin(theta) + dy * std::cos(theta);
                // No point ever moves left: one that would stays where it is.
                if (newX >= x && (newX != x || newY != y)) {
                    x = newX;
                    y = newY;
                    moved = true;
                }
                inside = inside || (x >= 1 && x < motion.limitX && y >= 1 && y < motion.limitY);
                mesh.SetVertexPosition(c, r, static_cast<float>(x), static_cast<float>(y), 1);
            }
        // A step that moves nothing would repeat for ever (a window narrower than
        // the area tested leaves points there that never move again).
        if (!moved)
            break;
        frames.push_back(mesh.GetPositions());
        if (!inside)
            break;
    }
    return frames;
}

// The published lists. A transition takes a reference to the list when it is
// made; replacing a list publishes a new one.
std::shared_ptr<const TransitionFrames>& TwistList() {
    static std::shared_ptr<const TransitionFrames> list;
    return list;
}
std::shared_ptr<const TransitionFrames>& PageFlipList() {
    static std::shared_ptr<const TransitionFrames> list;
    return list;
}
std::shared_ptr<const TransitionFrames>& PageSkewList() {
    static std::shared_ptr<const TransitionFrames> list;
    return list;
}

void Publish(std::shared_ptr<const TransitionFrames>& list, TransitionFrames frames) {
    std::atomic_store(&list, std::make_shared<const TransitionFrames>(std::move(frames)));
}

std::shared_ptr<const TransitionFrames> Read(std::shared_ptr<const TransitionFrames>& list) {
    return std::atomic_load(&list);
}

} // namespace

// --- Frame lists -----------------------------------------------------------------

TransitionFrames ComputeTwistFrames(int width, int height) {
    TransitionFrames frames;
    if (width <= 0 || height <= 0)
        return frames;
    DistortionMesh mesh = PlainGrid(width, height);
    frames.push_back(mesh.GetPositions());
    int w = width;
    int h = height;
    double a = 0.8;
    while (w > 7 && h > 7) {
        Whirl(mesh, std::cos(2 * a), w, h);
        frames.push_back(mesh.GetPositions());
        // Slowly while the whirl is large, faster once it is a third of the window.
        a += (w > width / 3 && h > height / 3) ? 0.002 : 0.006;
        h -= 9;
        w -= 12;
    }
    return frames;
}

TransitionFrames ComputePageFlipFrames(int width, int height) {
    return ComputePageFrames(width, height, PageMotion{0.07, false, 799, 599});
}

TransitionFrames ComputePageSkewFrames(int width, int height) {
    return ComputePageFrames(width, height, PageMotion{0.05, true, 1023, 767});
}

void PrecomputeTwistFrames(int width, int height) {
    Publish(TwistList(), ComputeTwistFrames(width, height));
}

void PrecomputePageFlipFrames(int width, int height) {
    Publish(PageFlipList(), ComputePageFlipFrames(width, height));
}

void PrecomputePageSkewFrames(int width, int height) {
    Publish(PageSkewList(), ComputePageSkewFrames(width, height));
}

void PrecomputeTransitions(int width, int height) {
    PrecomputeTwistFrames(width, height);
    PrecomputePageFlipFrames(width, height);
    PrecomputePageSkewFrames(width, height);
}

void ReleaseTransitionFrames() {
    std::atomic_store(&TwistList(), std::shared_ptr<const TransitionFrames>());
    std::atomic_store(&PageFlipList(), std::shared_ptr<const TransitionFrames>());
    std::atomic_store(&PageSkewList(), std::shared_ptr<const TransitionFrames>());
}

std::shared_ptr<const TransitionFrames> GetTwistFrames() {
    return Read(TwistList());
}

std::shared_ptr<const TransitionFrames> GetPageFlipFrames() {
    return Read(PageFlipList());
}

std::shared_ptr<const TransitionFrames> GetPageSkewFrames() {
    return Read(PageSkewList());
}

// --- Grid transitions --------------------------------------------------------------

GridTransition::GridTransition(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture,
                               std::shared_ptr<const TransitionFrames> frameList)
    : Transitions(host, callback, std::move(picture)), frames(std::move(frameList)) {
    if (!snapshot) {
        active = false;
        return;
    }
    frameCount = frames ? static_cast<int>(frames->size()) : 0;
    mesh = std::make_unique<DistortionMesh>(TransitionGridColumns, TransitionGridRows);
    mesh->SetImage(snapshot.get());
    mesh->SetSize(static_cast<float>(snapshot->GetWidth()), static_cast<float>(snapshot->GetHeight()));
    mesh->ResetVertices(White);
}

GridTransition::~GridTransition() = default;

void GridTransition::Finish() {
    active = false;
    NotifyFinished();
}

void GridTransition::Update() {
    if (!active)
        return;
    Transitions::Update();
    if (!mesh)
        return;
    if (frameCount == 0) {
        // Made before its frames were computed: it would never end; end at once.
        Finish();
        return;
    }
    mesh->SetPositions((*frames)[static_cast<size_t>(frameIndex)]);
    ++frameIndex;
    MarkDirty();
    // The last eighth of the frames is never shown.
    if (frameIndex >= frameCount - frameCount / 8)
        Finish();
}

void GridTransition::Draw(Graphics* g) {
    if (!mesh)
        return;
    const int saved = g->GetDrawMode();
    mesh->SetDrawMode(FrameDrawMode());
    mesh->Draw(g, 0, 0);
    g->SetDrawMode(saved);
}

TransitionTwist::TransitionTwist(TransitionHost& host, TransitionCallback* callback,
                                 TransitionPicture picture)
    : GridTransition(host, callback, std::move(picture), GetTwistFrames()) {
    if (snapshot) {
        gridWidth = snapshot->GetWidth();
        gridHeight = snapshot->GetHeight();
    }
}

void TransitionTwist::Update() {
    if (frameCount > 0) {
        GridTransition::Update();
        return;
    }
    // No frames yet: the whirl is computed tick by tick.
    if (!active || !mesh)
        return;
    Whirl(*mesh, std::cos(2 * twistParameter), gridWidth, gridHeight);
    twistParameter += 0.008;
    gridWidth -= 12;
    gridHeight -= 9;
    MarkDirty();
    Transitions::Update();
    if (gridWidth < 32 || gridHeight < 32)
        Finish();
}

int TransitionTwist::FrameDrawMode() const {
    return frameCount / 2 < frameIndex ? DrawMode::Additive : DrawMode::Normal;
}

TransitionPageFlip::TransitionPageFlip(TransitionHost& host, TransitionCallback* callback,
                                       TransitionPicture picture)
    : GridTransition(host, callback, std::move(picture), GetPageFlipFrames()) {}

TransitionPageSkew::TransitionPageSkew(TransitionHost& host, TransitionCallback* callback,
                                       TransitionPicture picture)
    : GridTransition(host, callback, std::move(picture), GetPageSkewFrames()) {}

} // namespace Kit
