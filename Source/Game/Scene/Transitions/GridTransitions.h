#pragma once

#include "Game/Scene/Transitions/Transitions.h"
#include "libCore/DistortionMesh.h"

#include <memory>
#include <vector>

namespace Kit {

// The grid the mesh transitions bend the snapshot through.
constexpr int TransitionGridColumns = 60;
constexpr int TransitionGridRows = 45;

// One tick of a mesh transition: where each vertex of the grid is. Only the
// positions move; texture coordinates and colour stay as the transition's mesh
// lays them out, so a frame holds no copy of them (the three lists of a
// 1,024 x 768 game take 5.6 MiB so, against 12.6 with whole vertices).
using TransitionFrame = std::vector<MeshPoint>;
using TransitionFrames = std::vector<TransitionFrame>;

// The frames of each mesh transition for a width x height window. All the
// trigonometry of the transitions is done here, once. The twist spins the grid
// into a shrinking whirl (86 frames at 1024 x 768, the first the plain grid);
// the page flip turns every point about the right edge at its own row, left
// columns fastest, so the picture rolls up and away to the right; the page skew
// turns every point about a pivot a little to its right, lifting the picture away
// in a sheared curl. No point of a page frame lies left of where it was in the
// frame before; a page list ends when no point is left inside the area the
// picture covered, or when a step moves no point any more.
TransitionFrames ComputeTwistFrames(int width, int height);
TransitionFrames ComputePageFlipFrames(int width, int height);
TransitionFrames ComputePageSkewFrames(int width, int height);

// The three game-wide frame lists, filled once at start-up on the loading thread
// (each call replaces its list) and only read afterwards. A transition keeps the
// list it was created with, so a list replaced later never changes under it.
void PrecomputeTwistFrames(int width, int height);
void PrecomputePageFlipFrames(int width, int height);
void PrecomputePageSkewFrames(int width, int height);
// The three in that order, for the game's window size.
void PrecomputeTransitions(int width, int height);
// Empties the three lists (at exit, and between tests).
void ReleaseTransitionFrames();

std::shared_ptr<const TransitionFrames> GetTwistFrames();
std::shared_ptr<const TransitionFrames> GetPageFlipFrames();
std::shared_ptr<const TransitionFrames> GetPageSkewFrames();

// The base of the mesh transitions: a 60 x 45 mesh on the snapshot that shows one
// precomputed frame a tick. It is over after all but the last eighth of its
// frames. Without a snapshot it is inactive at once and sends nothing. Nothing is
// drawn behind the mesh: where the picture has moved away the new screen shows.
class GridTransition : public Transitions {
public:
    ~GridTransition() override;
    void Update() override;
    void Draw(Graphics* g) override;

    int GetFrameCount() const { return frameCount; }
    int GetFrameIndex() const { return frameIndex; }
    const DistortionMesh* GetMesh() const { return mesh.get(); }

protected:
    GridTransition(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture,
                   std::shared_ptr<const TransitionFrames> frames);
    // The mesh's draw mode for the current frame.
    virtual int FrameDrawMode() const { return DrawMode::Normal; }
    // Ends the transition and tells the callback (last).
    void Finish();

    std::unique_ptr<DistortionMesh> mesh;
    std::shared_ptr<const TransitionFrames> frames;
    int frameCount = 0;
    int frameIndex = 0;
};

// Spins the old screen into a shrinking whirl; the second half is added to the
// new screen, so it glows as it vanishes. Created before its frames exist, it
// computes each tick's whirl itself and ends once the whirl is smaller than 32
// pixels across.
class TransitionTwist : public GridTransition {
public:
    TransitionTwist(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
    void Update() override;

protected:
    int FrameDrawMode() const override;

private:
    double twistParameter = 0.79;
    int gridWidth = 0;
    int gridHeight = 0;
};

// Rolls the old screen up and away to the right like a turned page.
class TransitionPageFlip : public GridTransition {
public:
    TransitionPageFlip(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
};

// Lifts the old screen away in a sheared curl.
class TransitionPageSkew : public GridTransition {
public:
    TransitionPageSkew(TransitionHost& host, TransitionCallback* callback, TransitionPicture picture);
};

} // namespace Kit
