#pragma once

#include "libCore/controls/Actions.h"

#include <memory>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class Image;
struct Control;
struct SprAni;

// An animated picture ("ANIIMAGE"): one cel of its picture at a time, by its
// sprite animation and the clock of its timed actions, which also move and scroll
// it. Scrolled contents wrap round: the picture is drawn a second time on the side
// the scrolling uncovers.
//
// Colours: 0 the picture's tint (white), 1 the outline.
class GUIAniImage : public ActionContext {
public:
    explicit GUIAniImage(int id);
    ~GUIAniImage() override;

    // Replaces (and deletes) the animation.
    void SetAnimation(SprAni* newAnimation);
    SprAni* GetAnimation() const { return animation.get(); }
    int GetId() const { return id; }

    void Draw(Graphics* g) override;

    Image* image = nullptr; // not owned
    bool drawOutline = false;

private:
    const int id;
    std::unique_ptr<SprAni> animation;
};

// Factory operations of "ANIIMAGE". Without "Image" or "Ani" the load stops and
// fails, leaving the widget as it was made.
void CreateAniImage(Control* control, ControlContainer* listener);
bool LoadAniImage(const TiXmlElement* element, Control* control);

} // namespace Kit
