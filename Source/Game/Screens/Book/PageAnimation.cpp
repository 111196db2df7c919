/*
 * Plays a page turn by showing flipbook cels and, over them, a distorted mesh that carries the
 * page picture. LoadDocument reads positions, duration and key shapes, and BuildMeshes must follow
 * it to turn the shapes into meshes. Start sets the direction, Update advances the time and picks
 * currentFrame, and Draw uses that one index for both cel and mesh. When the time runs out, Finish
 * reports the page to the owner. The front and back pictures may be set before or after the meshes
 * are built.
 */
#include "Game/Screens/Book/PageAnimation.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/DistortionMesh.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kit {

namespace {

constexpr float kTick = 0.01f;

// The callers add in long long; a point at INT_MAX with a shift of 10 then stays at INT_MAX
// instead of overflowing.
int SaturatedInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A position from the file: it is drawn through float, so it is kept where
// float holds every whole number, far beyond any screen.
constexpr int kFarthestPosition = 1 << 20;

void ReadPosition(const TiXmlElement* element, Point& position) {
    if (!element)
        return;
    GetXmlPoint(element, position.x, position.y);
    position.x = std::clamp(position.x, -kFarthestPosition, kFarthestPosition);
    position.y = std::clamp(position.y, -kFarthestPosition, kFarthestPosition);
}

} // namespace

PageAnimation::PageAnimation(PageTurnOwner* owner) : owner(owner) {}

PageAnimation::~PageAnimation() = default;

// The mesh pointers are copied, not the meshes, so a picture set through one animation also shows
// in the other until BuildMeshes gives one of them new meshes.
void PageAnimation::CopyFrom(const PageAnimation& other) {
    if (&other == this)
        return;
    owner = other.owner;
    animationPos = other.animationPos;
    meshPos = other.meshPos;
    flipbook = other.flipbook;
    direction = other.direction;
    timeline = other.timeline;
    duration = other.duration;
    elapsed = other.elapsed;
    running = other.running;
    visible = other.visible;
    frontImage = other.frontImage;
    backImage = other.backImage;
    currentFrame = other.currentFrame;
    meshes = other.meshes;
    sourceRects = other.sourceRects;
    changeImageFrame = other.changeImageFrame;
    fromPage = other.fromPage;
    toPage = other.toPage;
}

int PageAnimation::CelCount() const {
    if (!flipbook)
        return 0;
    return std::max(flipbook->celRows, 1) * std::max(flipbook->celColumns, 1);
}

void PageAnimation::Draw(Graphics* g) const {
    if (!visible || !flipbook || !g)
        return;
    g->DrawImageCel(flipbook.get(), animationPos.x, animationPos.y, currentFrame);
    // The flipbook may have more cels than the time line has shapes; frames past the last shape
    // show the cel alone.
    if (currentFrame >= 0 && static_cast<size_t>(currentFrame) < meshes.size()) {
        const std::shared_ptr<DistortionMesh>& mesh = meshes[static_cast<size_t>(currentFrame)];
        if (mesh && mesh->GetImage())
            mesh->Draw(g, static_cast<float>(meshPos.x), static_cast<float>(meshPos.y));
    }
}

void PageAnimation::Update() {
    if (direction == Idle || !running)
        return;
    elapsed += kTick;
    if (elapsed > duration) {
        Finish();
        return;
    }
    float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    if (direction == Backward)
        t = 1.0f - t;
    // With 11 cels, a quarter of the way forward gives 10 * 0.25 = 2.5, so cel 2; backward t is
    // 0.75 and gives cel 7. Without a flipbook CelCount is 0, and the max keeps the index from
    // becoming -1.
    currentFrame = std::max(TruncToInt(static_cast<float>(CelCount() - 1) * t), 0);
}

void PageAnimation::Start(int newDirection) {
    // A time from data that is not a positive number animates no turn.
    if (!(duration > 0.0f) || !std::isfinite(duration) || newDirection < 0 || newDirection > 1)
        return;
    elapsed = 0;
    direction = newDirection;
    running = visible = true;
}

void PageAnimation::SetDuration(float seconds) {
    if (seconds > 0.0f && std::isfinite(seconds))
        duration = seconds;
}

void PageAnimation::SetFrontImage(Image* image) {
    frontImage = image;
    // The front picture covers the frames before changeImageFrame: with 10 meshes and a value of 4
    // it takes frames 0 to 3, and SetBackImage takes 4 to 9. A negative value leaves all frames to
    // the back picture, one past the last mesh leaves all to the front.
    const size_t end = std::min(meshes.size(), static_cast<size_t>(std::max(changeImageFrame, 0)));
    for (size_t i = 0; i < end; ++i)
        ShowOnFrame(i, image);
}

void PageAnimation::SetBackImage(Image* image) {
    backImage = image;
    for (size_t i = static_cast<size_t>(std::max(changeImageFrame, 0)); i < meshes.size(); ++i)
        ShowOnFrame(i, image);
}

void PageAnimation::ShowOnFrame(size_t frame, Image* image) {
    // The frame keeps its own part of the page, not the whole picture.
    if (meshes[frame])
        meshes[frame]->SetImage(image, &sourceRects[frame]);
}

void PageAnimation::Finish() {
    if (owner) {
        if (direction == Backward)
            owner->SetCurrentPageIndex(toPage);
        else if (direction == Forward)
            owner->SetCurrentPageIndex(fromPage);
        // Called after the page index is set, so the owner already has the new page here. Stop
        // waits until both calls are done, as the choice above needs the direction.
        owner->OnPageTurned();
    }
    Stop();
}

void PageAnimation::LoadFlipbook() {
    flipbook = SceneImages().GetImage("ID_IMAGE_PAGE_ANIMATION");
}

bool PageAnimation::Load(const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return false;
    return LoadDocument(document);
}

bool PageAnimation::LoadDocument(const TiXmlDocument& document) {
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "PageAnimation")
        return false;
    float seconds = duration;
    if (GetXmlFloatAttr(root, "animationTime", seconds))
        duration = seconds; // a value of 0 or less stays, and no turn is animated
    GetXmlIntAttr(root, "changeImageFrame", changeImageFrame);
    ReadPosition(root->FirstChildElement("AnimationPosition"), animationPos);
    ReadPosition(root->FirstChildElement("MeshPosition"), meshPos);

    // Without a time line the leaf has no key shapes: the turn shows the flipbook alone.
    timeline.clear();
    const TiXmlElement* line = root->FirstChildElement("AnimationTimeLine");
    if (!line)
        return true;
    int shiftX = 0, shiftY = 0;
    // A shift that cannot be read as a pair moves nothing, even if one of its numbers was filled
    // in.
    if (!GetXmlIntPairAttr(line, L"shift", shiftX, shiftY))
        shiftX = shiftY = 0;
    for (const TiXmlElement* frame = line->FirstChildElement("Frame"); frame;
         frame = frame->NextSiblingElement("Frame")) {
        Frame shape;
        for (const TiXmlElement* array = frame->FirstChildElement("PointArray"); array;
             array = array->NextSiblingElement("PointArray")) {
            PointList row;
            for (const TiXmlElement* p = array->FirstChildElement("Point"); p;
                 p = p->NextSiblingElement("Point")) {
                int x = 0, y = 0;
                GetXmlPoint(p, x, y);
                row.emplace_back(SaturatedInt(static_cast<long long>(x) + shiftX),
                                 SaturatedInt(static_cast<long long>(y) + shiftY));
            }
            shape.push_back(std::move(row));
        }
        timeline.push_back(std::move(shape));
    }
    return true;
}

void PageAnimation::BuildMeshes(const Rect& area) {
    meshes.clear();
    const size_t count = timeline.size();
    meshes.resize(count);
    // Filled before any picture is put on, because ShowOnFrame reads the frame's rectangle from
    // here.
    sourceRects.assign(count, area);
    for (size_t i = 0; i < count; ++i) {
        const Frame& shape = timeline[i];
        // The null mesh stays in its place so that later shapes keep their frame numbers.
        if (shape.empty() || shape.front().empty())
            continue;
        // The first half of the shapes takes the area with its x negated: with 7 shapes and an x
        // of 400, shapes 0 to 2 use -400 and 3 to 6 use 400. This split follows the shape count,
        // not changeImageFrame.
        const Rect source = i < count / 2 ? Rect(-area.x, area.y, area.width, area.height) : area;
        // Rows of points become mesh rows, and the first row alone sets the column count, so the
        // other rows must not be longer.
        auto mesh = std::make_shared<DistortionMesh>(static_cast<int>(shape.front().size()),
                                                     static_cast<int>(shape.size()));
        mesh->SetSmooth(true); // the page's small text stays whole
        sourceRects[i] = source;
        mesh->SetSourceRect(source);
        mesh->SetSize(static_cast<float>(source.width), static_cast<float>(source.height));
        for (size_t k = 0; k < shape.size(); ++k)
            for (size_t j = 0; j < shape[k].size(); ++j)
                mesh->SetVertexPosition(static_cast<int>(j), static_cast<int>(k),
                                        static_cast<float>(shape[k][j].x), static_cast<float>(shape[k][j].y),
                                        1);
        meshes[i] = std::move(mesh);
    }
    // Pictures given before the meshes existed go on them now.
    if (frontImage)
        SetFrontImage(frontImage);
    if (backImage)
        SetBackImage(backImage);
}

} // namespace Kit
