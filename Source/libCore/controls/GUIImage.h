#pragma once

#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUIBase.h"

#include <vector>

class TiXmlElement;

namespace Kit {

class ButtonListener;
class ControlContainer;
struct Control;

// Lets a widget be dragged with the mouse once unlocked. Widgets start locked.
class Draging {
public:
    bool locked = true;
    bool dragging = false;
    Point grab;
};

// A picture control ("IMAGE") with an appearance effect: after a delay the picture
// grows from one size to another while it turns (grow), or flies along an ellipse
// (fly), and stays drawn centred where the effect put it.
//
// Colours: 0 the picture's tint (white), 1 the outline.
class GUIImage : public gui::GUIBase, public Draging {
public:
    enum EffectFlags : int { EffectGrow = 1, EffectFly = 2 };

    explicit GUIImage(int id);

    // Starts the appearance effect when it is switched on: the picture stays
    // hidden for `shift` seconds, then plays.
    void StartEffect();
    // The effect timer has run out: the effect plays.
    virtual void OnEffectTimer();
    // Puts the effect back as it was read (on, not yet played, the start size)
    // and starts it again from the widget's current position.
    void RestartEffect();

    bool IsEffectOn() const { return effectOn; }
    bool IsPlaying() const { return playing; }
    const std::vector<Point>& GetFlyPath() const { return flyPath; }

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    Image* normalImage = nullptr; // not owned
    Rect normalRect;
    Image* disabledImage = nullptr;
    Rect disabledRect;
    int rotation = 0; // "Rot", read and not drawn
    Point rotationCenter;
    int effectKind = 0;
    int renderMode = RenderNormal;
    bool drawOutline = false;
    bool toRight = false; // the fly walks its path backwards
    // The fly's ellipse (degrees).
    int axisA = 0;
    int axisB = 0;
    int stepCount = 50;
    int rotateAngle = 0;
    int beginAngle = 0;
    int endAngle = 360;
    bool effectOn = false;
    float fromWidth = 0;
    float fromHeight = 0;
    float toWidth = 0;
    float toHeight = 0;
    float speed = 0;
    float shift = 0.5f; // the delay in seconds before the effect plays
    bool rotate = false;
    // The start size as read; the effect walks fromWidth/fromHeight away from it.
    float readFromWidth = 0;
    float readFromHeight = 0;

    // At most this many points on a fly path, whatever "numSteps" says.
    static constexpr int MaxPathPoints = 3600;

private:
    // The stopwatch of the effect's delay: 0.01 s per update, up to `limit`.
    struct EffectTimer {
        float time = 0;
        float limit = 0;
        bool running = false;
    };

    void BuildFlyPath(Point start);
    void UpdateEffectTimer();
    void StepFly();
    // The picture and its source rectangle for the current state, or null.
    Image* Picture(Rect& source) const;

    EffectTimer timer;
    int pathDirection = 1;
    float scaleX = 1;
    float scaleY = 1;
    float halfWidth = 0;
    float halfHeight = 0;
    float angle = 0;
    float angleStep = 0;
    bool playing = false;
    std::vector<Point> flyPath;
    unsigned pathIndex = 0;
};

// Factory operations of "IMAGE".
void CreateImage(Control* control, ControlContainer* listener);
bool LoadImage(const TiXmlElement* element, Control* control);

} // namespace Kit
