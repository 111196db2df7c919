/*
 * Implements a push button with images or a drawn bevel, press cooldowns, hold-to-repeat, show and
 * hide effects and particle bursts, plus a variant that can stay selected. Loading fills in looks,
 * delays and animations from XML. Update advances particles, effect, repeat and cooldowns once per
 * call, and Draw picks effect, bevel or image drawing from the state they left. A running effect
 * blocks mouse moves, presses and releases. Listener calls may delete the button, so a
 * DestructionWatch is checked before members are touched again.
 */
#include "libCore/controls/GUIButton.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/RandomRange.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/controls/TextCacher.h"

#include <tinyxml.h>

#include <vector>

namespace Kit {
namespace {

enum ButtonColor : int {
    TextColor = 0,
    TextHilite = 1,
    TextPressed = 2,
    TextDisabled = 3,
    TextSelected = 4,
    DarkOutline = 5,
    LightOutline = 6,
    MediumOutline = 7,
    Background = 8,
};

constexpr int PointerCursor = 0;
constexpr int HandCursor = 1;
constexpr int PressedHandCursor = 12;

void FillRect(Graphics* g, const Color& color, int x, int y, int w, int h) {
    g->SetColor(color);
    g->FillRect(x, y, w, h);
}

void DrawLabel(Graphics* g, const std::wstring& label, const Color& color, int x, int y) {
    g->SetColor(color);
    WidgetServices::DrawString(g, label, x, y);
}

// A source rect with a width counts as an image even when the pointer is null; DrawButtonImage
// hands that case to the base class.
bool HasImage(const Image* image, const Rect& rect) {
    return image || rect.width != 0;
}

// Restarts a cooldown: it runs only when it has a limit.
void Restart(TickDelay& delay) {
    delay.Stop();
    delay.Start();
}

// One tick of a running cooldown; it stops once run out.
void TickCooldown(TickDelay& delay) {
    if (delay.IsIdle())
        return;
    delay.Tick();
    if (delay.IsIdle())
        delay.Stop();
}

} // namespace

GUIButton::GUIButton(int id, ButtonListener* listener) : ButtonWidget(id, listener) {
    downTime.Init(DefaultCooldown);
    upTime.Init(DefaultCooldown);
}

GUIButton::~GUIButton() = default;

void GUIButton::AddedToManager(WidgetManager* newManager) {
    ButtonWidget::AddedToManager(newManager);
    // A cooldown left running from an earlier stay in a manager must not swallow the first press
    // or release, which MouseDown and MouseUp pass on only while their delay is idle.
    downTime.Stop();
    upTime.Stop();
}

// The text is looked up now but parsed only when ApplyPendingText runs during drawing, so several
// calls between two drawings cost one parse and the last text wins.
void GUIButton::SetTextById(const std::wstring& textId) {
    pendingText = TextCacher::Instance().GetText(textId);
    pending = true;
}

void GUIButton::SetDownTickDelay(int ticks) {
    downTickDelay.Init(ticks);
}

void GUIButton::SetDownTime(int ticks) {
    downTime.Init(ticks);
}

void GUIButton::SetUpTime(int ticks) {
    upTime.Init(ticks);
}

void GUIButton::SetUnderlineThickness(int thickness) {
    if (thickness >= 0)
        underlineThickness = thickness;
}

// --- Effects ---------------------------------------------------------------------------

void GUIButton::StartEffect(int state, int delayTicks) {
    effectDelay.Init(delayTicks);
    effectDelay.Resume();
    effectState = state;
    effectFrame = 0;
}

void GUIButton::ShowWithEffect(int delayTicks) {
    if (visible)
        return;
    LaunchFireworks();
    CommandListener::Instance().PostCommand(L"play_sound(SOUND_PYRO_COMBI,iterate)", 0);
    // The button counts as visible from here on, but Draw shows nothing until the delay has run
    // out and then draws only the effect.
    SetVisible(true);
    StartEffect(Showing, delayTicks);
}

void GUIButton::HideWithEffect(int delayTicks) {
    // Hiding needs a visible button with no effect in progress, so a second call cannot restart
    // the countdown. The button stays visible until UpdateEffect ends the effect.
    if (!visible || effectState != NoEffect)
        return;
    StartEffect(Hiding, delayTicks);
}

void GUIButton::UpdateEffect() {
    if (effectState == NoEffect)
        return;
    effectDelay.Tick();
    if (!effectDelay.IsIdle())
        return;
    // Frames count from 1 in the tick the delay runs out. With a totalTime of 20, frames 1 to 20
    // play and the step to 21 ends the effect.
    ++effectFrame;
    const SprAni* animation = (effectState == Showing ? showAnimation : hideAnimation).get();
    // Without an animation there is nothing to play: the effect ends with its delay.
    if (animation && effectFrame <= animation->totalTime)
        return;
    if (effectState == Hiding)
        SetVisible(false);
    effectState = NoEffect;
    MarkDirty();
}

void GUIButton::DrawEffect(Graphics* g) {
    Image* image = effectState == Showing ? showImage : hideImage;
    const SprAni* animation = (effectState == Showing ? showAnimation : hideAnimation).get();
    if (image)
        DrawCelInRect(g, image, Rect(0, 0, width, height), animation, effectFrame);
}

void GUIButton::LaunchFireworks() {
    const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(FireworksTemplate);
    if (!prototype)
        return;
    // Ten cells, five columns by two rows; each burst takes one of them.
    const int cellWidth = width / 5;
    // For a button of 100 by 40 the cells are 20 by 20, and i = 7 gives column 2 and row 1, at
    // (40, 20).
    const int cellHeight = height / 2;
    std::vector<Point> cells;
    for (int i = 0; i < 10; ++i)
        cells.emplace_back(i % 5 * cellWidth, i / 5 * cellHeight);
    const int bursts = RandomIntRange(6, 8);
    float startDelay = 0;
    for (int i = 0; i < bursts; ++i) {
        // At most eight bursts draw from ten cells and each used cell is erased, so the list never
        // runs empty and no two bursts get the same cell.
        const size_t cell = static_cast<size_t>(RandomIntRange(0, static_cast<int>(cells.size()) - 1));
        const int px = x + cells[cell].x + RandomIntRange(0, cellWidth);
        const int py = y + cells[cell].y + RandomIntRange(0, cellHeight);
        std::shared_ptr<Particles::ParticleSystem> burst = Particles::ParticleSystem::CopyOf(*prototype);
        burst->SetStartDelay(startDelay);
        burst->StartAt(static_cast<float>(px), static_cast<float>(py));
        burst->SetUpdateRate(30);
        particles.push_back(std::move(burst));
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cell));
        startDelay += RandomFloatRange(0.01f, 0.05f);
    }
    CommandListener::Instance().PostCommand(
        L"screen_particles(8,4, 4,8, 0.01, 0.05, 22, " + std::to_wstring(x) + L", " + std::to_wstring(y) +
            L", " + std::to_wstring(width) + L", " + std::to_wstring(height) + L" )",
        0);
}

void GUIButton::UpdateParticles() {
    if (particles.empty())
        return;
    for (const auto& burst : particles)
        burst->Update(0.01f);
    // The bursts move every tick: the button is drawn again with them.
    MarkDirty();
    // One finished burst leaves per tick.
    for (auto it = particles.begin(); it != particles.end(); ++it)
        if ((*it)->GetAge() == Particles::ParticleSystem::kStoppedAge && (*it)->GetAliveCount() == 0) {
            // Erasing invalidates the iterator, so the loop must end here.
            particles.erase(it);
            break;
        }
}

void GUIButton::DrawParticles(Graphics* g) {
    if (particles.empty() || !manager || !manager->image || !g)
        return;
    // In screen coordinates, past the widget's own clip, but within the part of
    // the frame being drawn.
    Graphics screen(g->destination);
    screen.clipRect = IntersectRects(screen.clipRect, WidgetManager::PassClip());
    DrawParticleSystems(&screen);
}

void GUIButton::DrawParticleSystems(Graphics* g) {
    for (const auto& burst : particles)
        burst->Render(g);
}

// --- Input and updates -------------------------------------------------------------

void GUIButton::MouseEnter() {
    // Repeated enter or leave calls stop at this flag, so the base class gets them strictly in
    // turn.
    if (entered)
        return;
    entered = true;
    ButtonWidget::MouseEnter();
}

void GUIButton::MouseLeave() {
    if (!entered)
        return;
    entered = false;
    ButtonWidget::MouseLeave();
}

void GUIButton::MouseMove(int mx, int my) {
    if (effectState == NoEffect)
        ButtonWidget::MouseMove(mx, my);
}

void GUIButton::MouseDown(int, int, int, int clickCount) {
    if (effectState != NoEffect)
        return;
    // A press during the cooldown is not reported, but the button is still redrawn and its repeat
    // delay still starts. Restart comes after the callback, once the watch has shown that the
    // button still exists.
    if (downTime.IsIdle()) {
        DestructionWatch watch(this);
        if (listener)
            listener->OnButtonPress(id, clickCount);
        if (watch.Destroyed())
            return;
        Restart(downTime);
    }
    MarkDirty();
    WidgetServices::SetCursor(*this, PressedHandCursor);
    downTickDelay.Resume();
}

void GUIButton::MouseUp(int, int, int, int) {
    if (effectState != NoEffect)
        return;
    // A button without a manager counts as focused. The release is reported only over the button
    // and with the cooldown idle; the repaint, the end of the repeat and the cursor change below
    // do not depend on that.
    const bool appFocused = !manager || manager->appHasFocus;
    if (upTime.IsIdle() && isOver && appFocused) {
        DestructionWatch watch(this);
        if (listener)
            listener->OnButtonRelease(id);
        if (watch.Destroyed())
            return;
        Restart(upTime);
    }
    MarkDirty();
    downTickDelay.Stop();
    // The pressed hand lasts while the button is pressed.
    WidgetServices::SetCursor(*this, isOver && doFinger ? HandCursor : PointerCursor);
}

void GUIButton::Update() {
    DestructionWatch watch(this);
    ButtonWidget::Update();
    if (watch.Destroyed())
        return;
    UpdateParticles();
    UpdateEffect();
    // Holding the button repeats OnButtonRelease each time the delay runs out, without regard to
    // upTime. Moving off the button halts the countdown without resetting it, and MouseUp stops
    // it.
    if (effectState == NoEffect && isDown && isOver && downTickDelay.HasLimit() && !downTickDelay.IsIdle()) {
        downTickDelay.Tick();
        if (downTickDelay.IsIdle()) {
            if (listener)
                listener->OnButtonRelease(id);
            if (watch.Destroyed())
                return;
            downTickDelay.Resume();
        }
    }
    TickCooldown(downTime);
    TickCooldown(upTime);
}

// --- Drawing ----------------------------------------------------------------------------

void GUIButton::ApplyPendingText() {
    if (!pending || pendingText.empty())
        return;
    const std::wstring parsed = TextParser::Instance().Parse(pendingText);
    pending = false;
    pendingText.clear();
    // Screens hand their buttons the same text at every update: only a new one
    // is drawn.
    if (parsed == label)
        return;
    label = parsed;
    MarkDirty();
}

const Color& GUIButton::RestingLabelColor(bool hover) const {
    if (disabled)
        return GetColor(TextDisabled);
    return GetColor(hover ? TextHilite : TextColor);
}

void GUIButton::Draw(Graphics* g) {
    if (effectState != NoEffect) {
        // Once the delay is over, the effect replaces the whole button. Before that, a button
        // about to show stays undrawn, while one about to hide is drawn as usual but without
        // hover.
        if (effectDelay.IsIdle()) {
            DrawEffect(g);
            return;
        }
        if (effectState == Showing)
            return;
    }
    // Comes before the btnNoDraw test so that the label follows new text even when the button
    // draws nothing.
    ApplyPendingText();
    if (btnNoDraw)
        return;
    EnsureFont(10, 0);
    // Comparing two flags with != works as exclusive or: an inverted button looks pressed at rest
    // and raised while held. A disabled one never counts as held, so with inverted set it looks
    // pressed all the time.
    const bool pressed = (isDown && isOver && !disabled) != inverted;
    const bool hover = isOver && effectState == NoEffect;
    Point labelPos;
    if (font && !label.empty()) {
        labelPos = LabelPosition(0);
        g->SetFont(font.get());
    }
    if (!HasNormalImage() && !HasDownImage())
        DrawBevel(g, pressed, hover, labelPos);
    else
        DrawImages(g, pressed, hover, labelPos);
    DrawUnderline(g, label, font.get(), labelPos.x, labelPos.y);
    DrawParticles(g);
}

void GUIButton::DrawBevel(Graphics* g, bool pressed, bool hover, Point labelPos) {
    const int w = width;
    const int h = height;
    if (!frameNoDraw)
        FillRect(g, GetColor(Background), 0, 0, w, h);
    if (pressed) {
        if (!frameNoDraw) {
            // The top and left lines stop one pixel short and leave the far corners to the
            // full-length bottom and right lines: at w = 100 the top covers x 0 to 98 and the
            // right line x 99. The raised frame further down swaps dark and light and moves the
            // medium line to the bottom and right.
            FillRect(g, GetColor(DarkOutline), 0, 0, w - 1, 1);
            FillRect(g, GetColor(DarkOutline), 0, 0, 1, h - 1);
            FillRect(g, GetColor(LightOutline), 0, h - 1, w, 1);
            FillRect(g, GetColor(LightOutline), w - 1, 0, 1, h);
            FillRect(g, GetColor(MediumOutline), 1, 1, w - 3, 1);
            FillRect(g, GetColor(MediumOutline), 1, 1, 1, h - 3);
        }
        DrawLabel(g, label, GetColor(TextPressed), labelPos.x + 1, labelPos.y + 2);
        return;
    }
    if (!frameNoDraw) {
        FillRect(g, GetColor(LightOutline), 0, 0, w - 1, 1);
        FillRect(g, GetColor(LightOutline), 0, 0, 1, h - 1);
        FillRect(g, GetColor(DarkOutline), 0, h - 1, w, 1);
        FillRect(g, GetColor(DarkOutline), w - 1, 0, 1, h);
        FillRect(g, GetColor(MediumOutline), 1, h - 2, w - 2, 1);
        FillRect(g, GetColor(MediumOutline), w - 2, 1, 1, h - 2);
    }
    DrawLabel(g, label, RestingLabelColor(hover), labelPos.x, labelPos.y);
}

void GUIButton::DrawImages(Graphics* g, bool pressed, bool hover, Point labelPos) {
    if (pressed) {
        // The pressed picture falls back from down to over to normal. A borrowed picture moves by
        // one pixel each way to show the press, while a down image is drawn in place.
        if (HasDownImage())
            DrawButtonImage(g, downImage, downRect, 0, 0);
        else if (HasOverImage())
            DrawButtonImage(g, overImage, overRect, 1, 1);
        else if (HasNormalImage())
            DrawButtonImage(g, buttonImage, normalRect, 1, 1);
        DrawLabel(g, label, GetColor(TextPressed), labelPos.x, labelPos.y + 2);
        return;
    }
    // A disabled button without a disabled image goes on to the branches below, where it can still
    // show the over or the normal image.
    if (disabled && HasDisabledImage()) {
        DrawButtonImage(g, disabledImage, disabledRect, 0, 0);
    } else if (overAlpha > 0 && HasOverImage()) {
        // A partial fade needs the normal image beneath it. An overAlpha of 0.25 gives the over
        // image an alpha of 63 (63.75 cut off); from 1 on, the over image is drawn alone.
        if (overAlpha < 1 && HasNormalImage())
            DrawButtonImage(g, buttonImage, normalRect, 0, 0);
        const bool colorize = g->GetColorizeImages();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
        DrawButtonImage(g, overImage, overRect, 0, 0);
        // Puts the caller's setting back so that the tinting does not reach later image drawing
        // with g.
        g->SetColorizeImages(colorize);
    } else if ((hover || isDown) && HasOverImage()) {
        DrawButtonImage(g, overImage, overRect, 0, 0);
    } else if (HasNormalImage()) {
        DrawButtonImage(g, buttonImage, normalRect, 0, 0);
    }
    DrawLabel(g, label, RestingLabelColor(hover), labelPos.x, labelPos.y);
}

void GUIButton::DrawButtonImage(Graphics* g, Image* image, const Rect& source, int px, int py) {
    if (!image) {
        ButtonWidget::DrawButtonImage(g, image, source, px, py);
        return;
    }
    // Stretch fits the picture to the widget and does not use the source rect. Normal keeps the
    // picture's own size, cut to the source rect when that has a width. Any other mode goes
    // through DrawImageBox with the widget's size.
    if (renderMode == RenderStretch)
        g->DrawImageStretched(image, px, py, width, height);
    else if (renderMode == RenderNormal) {
        if (source.width != 0)
            g->DrawImageSrc(image, px, py, source);
        else
            g->DrawImage(image, px, py);
    } else {
        g->DrawImageBox(source, Rect(px, py, width, height), image);
    }
}

void GUIButton::DrawUnderline(Graphics* g, const std::wstring& text, Font* labelFont, int x, int y) {
    // No colour is set here, so the bar takes the one g carries after the label was drawn.
    if (!underline || !labelFont || text.empty())
        return;
    // A bar as wide as the label just under its baseline.
    g->FillRect(x, y + 1, labelFont->StringWidth(text), underlineThickness);
}

// --- Selectable button ---------------------------------------------------------------

void GUIBtnSelect::Draw(Graphics* g) {
    // A selected button shows its select image, or its down image when it has none. If neither
    // exists, or the button is disabled, it is drawn like an ordinary one.
    const bool hasSelect = HasImage(selectImage, selectRect);
    Image* image = hasSelect ? selectImage : downImage;
    const Rect& rect = hasSelect ? selectRect : downRect;
    if (!selected || disabled || !HasImage(image, rect)) {
        GUIButton::Draw(g);
        return;
    }
    ApplyPendingText();
    DrawButtonImage(g, image, rect, 0, 0);
    if (!label.empty() && font) {
        g->SetFont(font.get());
        const Point labelPos = LabelPosition(0);
        DrawLabel(g, label, GetColor(TextSelected), labelPos.x, labelPos.y);
    }
}

void GUIBtnSelect::MouseUp(int mx, int my, int button, int clickCount) {
    // The flag flips after the base call, so a listener told of the release still reads the old
    // state. The watch is needed because that listener may delete the button.
    DestructionWatch watch(this);
    GUIButton::MouseUp(mx, my, button, clickCount);
    if (!watch.Destroyed())
        selected = !selected;
}

// --- Reading ------------------------------------------------------------------------------

void ReadButtonLook(const TiXmlElement* element, ButtonWidget& button) {
    if (!element)
        return;
    ReadFontElement(element->FirstChildElement("Font"), button.font);
    ReadImageElement(element->FirstChildElement("Normal"), button.buttonImage, button.normalRect);
    ReadImageElement(element->FirstChildElement("Over"), button.overImage, button.overRect);
    ReadImageElement(element->FirstChildElement("Down"), button.downImage, button.downRect);
    ReadImageElement(element->FirstChildElement("Disabled"), button.disabledImage, button.disabledRect);
    ReadButtonColors(element->FirstChildElement("Colors"), &button);
    ReadBoolChild(element, "Inverted", button.inverted);
    ReadBoolChild(element, "BtnNoDraw", button.btnNoDraw);
    ReadBoolChild(element, "FrameNoDraw", button.frameNoDraw);
    int w = 0;
    int h = 0;
    const bool hasWidth = ReadCoordinateChild(element, "Width", w);
    const bool hasHeight = ReadCoordinateChild(element, "Height", h);
    // The XML size counts only when both sides are given; one alone is passed over in favour of
    // the normal image's rect. The images must be read before this, as the sizing uses
    // buttonImage.
    if (hasWidth && hasHeight)
        SizeFromImage(button, button.buttonImage, Rect(0, 0, w, h));
    else
        SizeFromImage(button, button.buttonImage, button.normalRect);
}

void CreateButton(Control* control, ButtonListener* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIButton>(control->id, listener);
}

void CreateBtnSelect(Control* control, ButtonListener* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIBtnSelect>(control->id, listener);
}

bool LoadButton(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* button = control->WidgetAs<GUIButton>();
    if (!button)
        return false;
    ReadRenderMode(element->FirstChildElement("RenderMode"), button->renderMode);
    std::wstring textId;
    GetXmlText(element->FirstChildElement("Text"), textId);
    button->SetTextById(textId);
    // DownTickDelay is set in every case, starting from 0, whereas DownTime and UpTime keep the
    // constructor's DefaultCooldown unless the XML gives them.
    int ticks = 0;
    ReadIntChild(element, "DownTickDelay", ticks);
    button->SetDownTickDelay(ticks);
    if (ReadIntChild(element, "DownTime", ticks))
        button->SetDownTime(ticks);
    if (ReadIntChild(element, "UpTime", ticks))
        button->SetUpTime(ticks);
    if (const TiXmlElement* efx = element->FirstChildElement("Efx")) {
        Rect unused;
        ReadImageElement(FindXmlElementByPath(efx, L"Show/Img"), button->showImage, unused);
        ReadImageElement(FindXmlElementByPath(efx, L"Hide/Img"), button->hideImage, unused);
        auto show = std::make_shared<SprAni>();
        // An animation that fails to read is dropped. With none set, UpdateEffect ends the effect
        // as soon as its delay is over.
        if (ReadSprAni(FindXmlElementByPath(efx, L"Show/Anim"), show.get()))
            button->showAnimation = show;
        auto hide = std::make_shared<SprAni>();
        if (ReadSprAni(FindXmlElementByPath(efx, L"Hide/Anim"), hide.get()))
            button->hideAnimation = hide;
    }
    ReadButtonLook(element, *button);
    ReadInteractiveSettings(element, *button);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

bool LoadBtnSelect(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* button = control->WidgetAs<GUIBtnSelect>();
    if (!button)
        return false;
    // Reads only what the variant adds; LoadButton then handles the same widget as a GUIButton and
    // supplies the result.
    ReadImageElement(element->FirstChildElement("Select"), button->selectImage, button->selectRect);
    button->selected = GetXmlBoolAttr(element, "selected", false);
    return LoadButton(element, control);
}

} // namespace Kit
