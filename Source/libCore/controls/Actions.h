#pragma once

#include "Framework/Widgets/Widget.h"
#include "libCore/ColorVector.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ActionContext;

// One timed action of an ActionContext: it does nothing before its start time
// (in ticks of its context's clock) and once finished, and one step per tick in
// between. Finished actions stay in the list.
class AAction {
public:
    enum Kind : int { Move = 0, MoveTo = 1, Scroll = 2, ColorFade = 3, Event = 4 };

    explicit AAction(int kind) : kind(kind) {}
    virtual ~AAction() = default;

    // The common gate (context, finished, start time), then StepOn.
    void Step(ActionContext* context);

    int GetKind() const { return kind; }

    bool finished = false;
    float startTime = 0; // "stime"

protected:
    virtual void StepOn(ActionContext& context) = 0;

private:
    const int kind;
};

// "MOVE": moves the widget by `direction` x `speed` per tick, wrapping round the
// region, until `lifeTime` ticks after its start (-1: for ever). A widget moved
// by someone else continues from where it is.
class MoveAction : public AAction {
public:
    MoveAction() : AAction(Move) {}
    Vector2 direction; // unit length, or zero
    Vector2 position;
    float speed = 0;
    Rect region;
    float lifeTime = -1;

protected:
    void StepOn(ActionContext& context) override;
};

// "MOVETO": moves the widget straight to `target` at `speed` per tick and
// finishes there.
class MoveToAction : public AAction {
public:
    MoveToAction() : AAction(MoveTo) {}
    Vector2 position;
    Vector2 target;
    float speed = 0;
    Rect region; // read, not used

protected:
    void StepOn(ActionContext& context) override;
};

// "SCROLL": moves the context's content offset, kept within one width (height)
// of 0; the owner draws its content twice to fill the gap.
class ScrollAction : public AAction {
public:
    ScrollAction() : AAction(Scroll) {}
    Vector2 direction;
    float speed = 0;
    float lifeTime = -1;

protected:
    void StepOn(ActionContext& context) override;
};

// "COLOR": moves one of the widget's colours in a straight line through RGBA
// space at `speed` per tick to `targetColor`. A colour changed by someone else
// is continued from.
class ColorAction : public AAction {
public:
    ColorAction() : AAction(ColorFade) {}
    ColorVector targetColor;
    ColorVector currentColor{0, 0, 0, 1};
    float speed = 0;
    int colorIndex = 0;

protected:
    void StepOn(ActionContext& context) override;
};

// "EVENT": hands its text to the context's OnActionEvent once.
class EventAction : public AAction {
public:
    EventAction() : AAction(Event) {}
    std::wstring eventText;

protected:
    void StepOn(ActionContext& context) override;
};

// The widget base of controls that carry timed actions (labels, hints, animated
// images, cinema script objects). Its clock counts updates; every update runs one
// step of each unfinished action, in list order.
class ActionContext : public Widget {
public:
    ActionContext();
    ~ActionContext() override;

    // actionTime + 1, then one step of each unfinished action. The widget base's
    // update is not run.
    void Update() override;
    // What an "EVENT" action delivers; nothing here.
    virtual void OnActionEvent(const std::wstring& text) {}

    void AddAction(std::unique_ptr<AAction> action) { actions.push_back(std::move(action)); }
    const std::vector<std::unique_ptr<AAction>>& GetActions() const { return actions; }

    float actionTime = 0;
    Vector2 scrollOffset;

protected:
    std::vector<std::unique_ptr<AAction>> actions;
};

// Appends one action per child of an "Action" element whose tag, upper-cased, is
// "MOVE", "MOVETO", "SCROLL", "COLOR" or "EVENT"; other children are skipped.
// Speeds default to 0 and life times to -1 (no end). False when either is null.
bool LoadActions(const TiXmlElement* element, ActionContext* context);

} // namespace Kit
