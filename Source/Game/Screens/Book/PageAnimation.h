#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;

namespace Kit {

class DistortionMesh;
class Graphics;
class Image;

// The book that turns its pages: told which page is current once a turn ends,
// and that the turn has ended.
class PageTurnOwner {
public:
    virtual ~PageTurnOwner() = default;
    virtual void SetCurrentPageIndex(int index) = 0;
    virtual void OnPageTurned() = 0;
};

// The turning of a book leaf: a flipbook image ("ID_IMAGE_PAGE_ANIMATION", one
// cel per frame) with, for the same frame, a distortion mesh shaped like the leaf
// that carries the picture of the turning page: the page being left for the first
// frames, the page being revealed from `changeImageFrame` on. A turn advances
// 0.01 s per tick and ends on the first tick past its duration: 51 ticks for the
// default 0.5 s.
class PageAnimation {
public:
    enum Direction : int { Backward = 0, Forward = 1, Idle = 2 };
    using Frame = std::vector<PointList>; // the leaf's key shape: rows of points

    explicit PageAnimation(PageTurnOwner* owner = nullptr);
    virtual ~PageAnimation();

    // Every setting; the meshes are shared with the other animation.
    void CopyFrom(const PageAnimation& other);
    // While visible: the flipbook's cel and the frame's mesh when it has a picture.
    void Draw(Graphics* g) const;
    void Update();
    // Nothing for a duration of 0 or less or a direction other than 0 and 1;
    // otherwise the turn starts over.
    void Start(int newDirection);
    bool IsRunning() const { return running; }
    bool IsVisible() const { return visible; }
    void Stop() { running = visible = false; }
    int GetDirection() const { return direction; }
    // Kept only when above 0.
    void SetDuration(float seconds);
    float GetDuration() const { return duration; }
    float GetElapsed() const { return elapsed; }
    const std::vector<Frame>& GetTimeline() const { return timeline; }
    void SetTimeline(const std::vector<Frame>& frames) { timeline = frames; }
    // The picture of the frames before `changeImageFrame`; the caller keeps it alive.
    void SetFrontImage(Image* image);
    // The picture of the frames from `changeImageFrame` on.
    void SetBackImage(Image* image);
    // The owner's page becomes the one turned to, the owner hears of the end, and
    // the animation stops.
    void Finish();
    // The flipbook from the scene's images.
    void LoadFlipbook();
    void SetFlipbook(const SharedImageRef& image) { flipbook = image; }
    const SharedImageRef& GetFlipbook() const { return flipbook; }
    // "PageAnimation.xml"; false when it does not load or its root is not "PageAnimation".
    bool Load(const std::string& path);
    bool LoadDocument(const TiXmlDocument& document);
    // One mesh per frame over the page area; the first half of the frames takes
    // the area mirrored to the left of the spine.
    void BuildMeshes(const Rect& area);
    void SetFromPage(int i) { fromPage = i; }
    void SetToPage(int i) { toPage = i; }
    int GetFromPage() const { return fromPage; }
    int GetToPage() const { return toPage; }

    int GetCurrentFrame() const { return currentFrame; }
    int GetChangeImageFrame() const { return changeImageFrame; }
    const Point& GetAnimationPos() const { return animationPos; }
    const Point& GetMeshPos() const { return meshPos; }
    const std::deque<std::shared_ptr<DistortionMesh>>& GetMeshes() const { return meshes; }

private:
    int CelCount() const;
    void ShowOnFrame(size_t frame, Image* image);

    PageTurnOwner* owner;
    Point animationPos{80, 0};
    Point meshPos{0, 0};
    SharedImageRef flipbook;
    int direction = Idle;
    std::vector<Frame> timeline;
    float duration = 0.5f;
    float elapsed = 0;
    bool running = false;
    bool visible = false;
    Image* frontImage = nullptr;
    Image* backImage = nullptr;
    int currentFrame = 0;
    std::deque<std::shared_ptr<DistortionMesh>> meshes;
    std::vector<Rect> sourceRects; // per frame, as built
    int changeImageFrame = 0;
    int fromPage = 0;
    int toPage = 0;
};

} // namespace Kit
