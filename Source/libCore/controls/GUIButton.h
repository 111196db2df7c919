#pragma once

#include "Framework/Widgets/ButtonWidget.h"
#include "libCore/TickDelay.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/SprAni.h"

#include <deque>
#include <memory>
#include <string>

class TiXmlElement;

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class ControlContainer;
struct Control;

// The push button of every dialog, layer and page built from XML. Beyond the
// framework button: a render mode for its pictures, a bevel from nine named
// colours, a label set by text id and shown from the next draw, cooldowns that
// swallow presses and releases that follow too soon, auto-repeat while held, an
// appearance effect with a small firework, and the pressed-hand cursor while it
// is pressed.
//
// Colours: 0 "Text", 1 "TextHilite", 2 "TextPressed", 3 "TextDisabled",
// 4 "TextSelected", 5 "DarkOutline", 6 "LightOutline", 7 "MediumOutline", 8 "Bkg".
class GUIButton : public ButtonWidget {
public:
    enum EffectState : int { NoEffect = 0, Showing = 1, Hiding = 2 };
    // The cooldown after a press and after a release, in ticks.
    static constexpr int DefaultCooldown = 70;

    GUIButton(int id, ButtonListener* listener);
    ~GUIButton() override;

    // The text of that id (through TextCacher) becomes the label at the next draw.
    void SetTextById(const std::wstring& textId);
    // While held over the button, the release is sent again every ticks + 1
    // updates; 0 turns auto-repeat off.
    void SetDownTickDelay(int ticks);
    // New cooldown limits; a cooldown of 0 never runs.
    void SetDownTime(int ticks);
    void SetUpTime(int ticks);
    // A hidden button appears after `delayTicks` through its show image and
    // animation, with fireworks and the "SOUND_PYRO_COMBI" sound; a visible one
    // does nothing.
    void ShowWithEffect(int delayTicks);
    // A visible button plays its hide image and animation after `delayTicks` and
    // hides itself at the end; a hidden one does nothing.
    void HideWithEffect(int delayTicks);
    int GetEffectState() const { return effectState; }

    virtual void SetUnderline(bool on) { underline = on; }
    // A negative thickness is ignored.
    virtual void SetUnderlineThickness(int thickness);
    // Six to eight bursts of particle template 22 over random cells of the button
    // (drawn over the whole screen), and the screen's own burst posted as
    // "screen_particles"; nothing without the template.
    virtual void LaunchFireworks();
    using Fireworks = std::deque<std::shared_ptr<Particles::ParticleSystem>>;
    const Fireworks& GetParticles() const { return particles; }

    // The particle template of the fireworks.
    static constexpr int FireworksTemplate = 22;

    // A button that comes into a manager again (its dialog or layer shown again)
    // takes its first press and release: the cooldowns of the clicks before it
    // left, which counted only its own updates, end with it.
    void AddedToManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    // By render mode: the whole image stretched, the source rectangle as it is, or
    // a stretchable box, into the button's size at x, y.
    void DrawButtonImage(Graphics* g, Image* image, const Rect& source, int x, int y) override;

    int renderMode = RenderNormal;
    // The pictures and timing of the appearance and disappearance effects (the
    // images are not owned).
    Image* showImage = nullptr;
    Image* hideImage = nullptr;
    std::shared_ptr<SprAni> showAnimation;
    std::shared_ptr<SprAni> hideAnimation;

protected:
    // The pending text becomes the label (through TextParser) when it is not empty.
    void ApplyPendingText();
    // The label colour when not pressed: disabled, hover or normal.
    const Color& RestingLabelColor(bool hover) const;
    virtual void DrawUnderline(Graphics* g, const std::wstring& text, Font* labelFont, int x, int y);
    virtual void UpdateParticles();
    virtual void DrawParticles(Graphics* g);
    virtual void DrawParticleSystems(Graphics* g);

    Fireworks particles;

private:
    void StartEffect(int state, int delayTicks);
    void UpdateEffect();
    void DrawEffect(Graphics* g);
    void DrawBevel(Graphics* g, bool pressed, bool hover, Point labelPos);
    void DrawImages(Graphics* g, bool pressed, bool hover, Point labelPos);

    std::wstring pendingText;
    bool pending = false;
    TickDelay downTickDelay;
    TickDelay downTime;
    TickDelay upTime;
    int effectState = NoEffect;
    TickDelay effectDelay;
    int effectFrame = 0;
    bool underline = false;
    int underlineThickness = 3;
    bool entered = false;
};

// A button with a sticky selected state: every release toggles it, and while
// selected (and enabled) the button shows its select image, or its down image
// when it has none, with the label in "TextSelected".
class GUIBtnSelect : public GUIButton {
public:
    GUIBtnSelect(int id, ButtonListener* listener) : GUIButton(id, listener) {}

    void Draw(Graphics* g) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    bool selected = false;
    Image* selectImage = nullptr;
    Rect selectRect;
};

// The look of a button read from an element (also used for a scrollbar's arrow
// buttons): "Font", "Normal", "Over", "Down", "Disabled", "Colors", "Inverted",
// "BtnNoDraw", "FrameNoDraw", and the size from "Width" and "Height" when both are
// given, else from the normal image.
void ReadButtonLook(const TiXmlElement* element, ButtonWidget& button);

// Factory operations of "BUTTON" and "BTNSELECTED".
void CreateButton(Control* control, ButtonListener* listener);
bool LoadButton(const TiXmlElement* element, Control* control);
void CreateBtnSelect(Control* control, ButtonListener* listener);
bool LoadBtnSelect(const TiXmlElement* element, Control* control);

} // namespace Kit
