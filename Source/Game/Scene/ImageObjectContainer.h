#pragma once

#include "Game/Scene/ImageObject.h"
#include "Game/Scene/SceneObjectDesc.h"

#include <string>
#include <vector>

namespace Kit {

// A scene object that owns child objects and runs each as a scene animation: a
// run plays the child's frames (and walks or glides along its Moving points),
// then the child rests its pause and starts again, with its start sound at the
// start of a run and its end sound when the rest begins. Children are drawn
// shifted by the container's position and take its alpha, so a group of
// background animations is placed, faded and hidden as one object.
//
// A child's pause decides its cycle: -1 one run, then it waits (StartAll starts
// it again, looping); 0 it loops and walks its path again whenever the path
// ends; n > 0 it rests n seconds between runs. Sounds go through Sounds().
class ImageObjectContainer : public ImageObject {
public:
    ImageObjectContainer();
    ~ImageObjectContainer() override;

    // Children from a file of scene-object descriptions (every "Images" section).
    bool LoadFromFile(const std::string& path, SceneDescProblems* problems = nullptr);
    // A child per description id (a second description of the same id adds its
    // points and one more animation to the same child); descriptions whose image
    // is not found are skipped. True when the container then has children.
    bool LoadChildren(const std::vector<SceneObjectDesc>& descs, SceneDescProblems* problems = nullptr);
    bool IsAnyChildInCycle() const;
    // Starts a run of every child at once.
    void StartAll();
    const std::vector<ImageObjectRef>& GetChildren() const { return children; }

    // Empties the children (the container's own animations stay).
    void ClearAnimations() override;
    // The number of children.
    int GetAnimationCount() const override { return static_cast<int>(children.size()); }
    // Stops every child and ends its run.
    void PauseAnimation() override;
    void Draw(Graphics* g) override;
    // The container's own tick, then each child's cycle, alpha and tick.
    void Update() override;
    void UpdateF(float fraction) override;
    // True when a child is hit (at the point as given, not shifted).
    bool HitTest(int x, int y, int threshold = 0, int unused = -1) override;
    // The container's alpha and every child's.
    void SetAlpha(int a) override;

private:
    void RunCycle(ImageObject& child);
    void BeginRest(ImageObject& child);
    void Restart(ImageObject& child);
    // Puts the child on its first point and starts its spline or its walks.
    static void StartPath(ImageObject& child);

    std::vector<ImageObjectRef> children;
};

} // namespace Kit
