/*
 * Draws a picture that can first make an entrance: after a delay it changes size and may turn or
 * travel along an ellipse. The reader fills the public fields, and StartEffect turns them into a
 * widget size, scale factors, a turn per update and a path. Update runs the delay and then
 * advances the frame until the effect has ended. Draw chooses by two flags: effectOn with playing
 * is the moving frame, effectOn alone is hidden, playing alone is the picture at rest where the
 * effect left it, and neither is a plain picture.
 */
#include "libCore/controls/GUIImage.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/Matrix.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/ColorVector.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kit {
namespace {

constexpr double DegreesToRadians = 0.017453292;
constexpr float TimerStep = 0.01f;

// Twice a half size truncated first, within the int range.
int Twice(float half) {
    // Truncating before doubling makes a half of 10.7 give 20, not 21. The product is formed in 64
    // bits so that it cannot overflow before the clamp.
    const long long twice = 2LL * TruncToInt(half);
    return static_cast<int>(
        std::clamp<long long>(twice, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float Diagonal(float w, float h) {
    return std::sqrt(w * w + h * h);
}

// from / to, or 1 on an axis whose end size is 0.
float ScaleOf(float from, float to) {
    return to != 0 ? from / to : 1.0f;
}

// "w h" or "w,h" as two floats; false when absent.
bool ReadSizeAttribute(const TiXmlElement* element, const char* name, float& w, float& h) {
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return false;
    CheckNumbersAttribute(element, name, 2, true);
    std::vector<std::wstring> pieces;
    TokenizeWideString(pieces, text, L" ,");
    // A missing piece counts as 0, so "50" gives a width of 50 and a height of 0.
    const float x = pieces.size() > 0 ? ParseFloatStream(pieces[0], 0.0f) : 0.0f;
    const float y = pieces.size() > 1 ? ParseFloatStream(pieces[1], 0.0f) : 0.0f;
    const float limit = static_cast<float>(MaxCoordinate);
    // Infinity and NaN become 0; finite values are held within the coordinate range in both
    // directions, which keeps the later conversions to int defined.
    w = std::isfinite(x) ? std::clamp(x, -limit, limit) : 0.0f;
    h = std::isfinite(y) ? std::clamp(y, -limit, limit) : 0.0f;
    return true;
}

// Angles, axes and step counts, kept within the coordinate range.
void ReadIntAttr(const TiXmlElement* element, const char* name, int& out) {
    CheckNumbersAttribute(element, name, 1);
    if (GetXmlIntAttr(element, name, out))
        out = ClampCoordinate(out);
}

void ReadImageEffect(const TiXmlElement* efx, GUIImage& image) {
    std::wstring type;
    if (!efx || !GetXmlStringAttr(efx, "type", type))
        return;
    // Set for every type, known or not. With neither "scale" nor "fly" the sizes and the turn are
    // all 0, so the effect hides the picture for its delay and ends on the first update after it.
    image.effectOn = true;
    if (type == L"scale") {
        image.effectKind = GUIImage::EffectGrow;
        image.speed = 1;
        image.shift = 0.5f;
        const TiXmlElement* size = efx->FirstChildElement("Size");
        ReadSizeAttribute(size, "from", image.fromWidth, image.fromHeight);
        // Update changes fromWidth and fromHeight as it plays, so RestartEffect needs these
        // untouched copies.
        image.readFromWidth = image.fromWidth;
        image.readFromHeight = image.fromHeight;
        ReadSizeAttribute(size, "to", image.toWidth, image.toHeight);
        // "rotate" on the Size element wins; the one on the effect element is its default.
        image.rotate = GetXmlBoolAttr(size, "rotate", GetXmlBoolAttr(efx, "rotate", false));
        if (const TiXmlElement* speed = efx->FirstChildElement("Speed")) {
            float value = image.speed;
            CheckFloatText(speed);
            if (GetXmlFloatText(speed, value, value) && std::isfinite(value))
                image.speed = value;
            // A negative speed would walk the size away from its end for ever.
            if (image.speed < 0) {
                ReportControlProblem(speed, L"a negative speed reads as 0");
                image.speed = 0;
            }
            float shift = 0;
            CheckNumbersAttribute(speed, "shift", 1, true);
            // A shift that is zero, negative or not finite is ignored and leaves the half second
            // set above.
            if (GetXmlFloatAttr(speed, "shift", shift) && shift > 0 && std::isfinite(shift))
                image.shift = shift;
        }
    }
    std::wstring mode;
    if (GetXmlStringAttr(efx, "mod", mode) && mode == L"fly") {
        // A flight also carries the grow flag, because its half sizes come from the grow part of
        // StartEffect.
        image.effectKind = GUIImage::EffectGrow | GUIImage::EffectFly;
        const TiXmlElement* ellipse = efx->FirstChildElement("Eclipse");
        ReadIntAttr(ellipse, "axisA", image.axisA);
        ReadIntAttr(ellipse, "axisB", image.axisB);
        ReadIntAttr(ellipse, "beginAngle", image.beginAngle);
        ReadIntAttr(ellipse, "endAngle", image.endAngle);
        ReadIntAttr(ellipse, "rotateAngle", image.rotateAngle);
        ReadIntAttr(ellipse, "numSteps", image.stepCount);
        image.toRight = GetXmlBoolAttr(ellipse, "to_right", false);
        // Only reported here: stepCount keeps the value read, and BuildFlyPath applies the limit.
        if (image.stepCount > GUIImage::MaxPathPoints)
            ReportControlProblem(ellipse,
                                 L"numSteps above " + std::to_wstring(GUIImage::MaxPathPoints) + L"; cut");
    }
}

} // namespace

GUIImage::GUIImage(int id) : gui::GUIBase(id) {
    static const int DefaultColors[2][3] = {{255, 255, 255}, {255, 255, 255}};
    SetColorsRgb(DefaultColors, 2);
}

// --- The effect -------------------------------------------------------------------------

void GUIImage::StartEffect() {
    // A delay of exactly 0 is replaced by the default half second.
    if (shift == 0)
        shift = 0.5f;
    // A negative shift leaves the timer's earlier limit in place. That limit is 0 at first, which
    // lets the effect play on the first update.
    if (shift >= 0)
        timer.limit = shift;
    if (effectOn && (effectKind & EffectGrow)) {
        // Scales are relative to the end size: growing from 20 to 100 starts at 0.2 and approaches
        // 1.
        scaleX = ScaleOf(fromWidth, toWidth);
        scaleY = ScaleOf(fromHeight, toHeight);
        const float fromDiagonal = Diagonal(fromWidth, fromHeight);
        const float toDiagonal = Diagonal(toWidth, toHeight);
        if (rotate) {
            // Square, as wide as the larger diagonal, so that the turning picture
            // fits at every size (a side of the start diagonal would clip a
            // picture that grows from nothing away).
            halfWidth = halfHeight = std::max(fromDiagonal, toDiagonal) / 2;
            const int side = TruncToInt(2 * halfWidth);
            // The position held so far is taken as the picture's centre. Sizes 30 by 40 and 60 by
            // 80 have diagonals 50 and 100, so the side is 100 and an x of 200 becomes a left edge
            // at 150.
            Resize(TruncToInt(static_cast<float>(x) - halfWidth),
                   TruncToInt(static_cast<float>(y) - halfHeight), side, side);
        } else {
            // Both sides come from the same end, the one with the larger diagonal, and are not
            // chosen separately for each axis.
            const bool fromLarger = fromDiagonal >= toDiagonal;
            halfWidth = (fromLarger ? fromWidth : toWidth) / 2;
            halfHeight = (fromLarger ? fromHeight : toHeight) / 2;
            Resize(TruncToInt(static_cast<float>(x) - halfWidth),
                   TruncToInt(static_cast<float>(y) - halfHeight), TruncToInt(2 * halfWidth),
                   TruncToInt(2 * halfHeight));
        }
        // One full turn while the size travels from one diagonal to the other.
        const float travel = speed != 0 ? (fromDiagonal - toDiagonal) / speed : 0;
        // Travel is negative when the picture grows, hence the absolute value. Diagonals 50 and
        // 100 at speed 2 give 25 updates and so 14.4 degrees each.
        angleStep = travel != 0 ? std::fabs(360 / travel) : 0;
        angle = 0;
    }
    if (effectOn && (effectKind & EffectFly)) {
        // Runs after the grow part, whose half sizes and new position it uses.
        BuildFlyPath(Point(TruncToInt(static_cast<float>(x) - halfWidth),
                           TruncToInt(static_cast<float>(y) - halfHeight)));
        // A flight does not turn, so the step worked out above is dropped.
        angleStep = 0;
        pathIndex = 0;
        if (toRight) {
            // BuildFlyPath stores at least one point, so size() - 1 cannot wrap here.
            pathIndex = static_cast<unsigned>(flyPath.size() - 1);
            pathDirection = -1;
        }
    }
    timer.running = true;
}

// Does nothing for an image without a grow or fly effect. The timer keeps its limit but returns to
// zero and stopped, and StartEffect then sets it running.
void GUIImage::RestartEffect() {
    if (effectKind == 0)
        return;
    effectOn = true;
    playing = false;
    fromWidth = readFromWidth;
    fromHeight = readFromHeight;
    angle = 0;
    // StartEffect sets the direction to -1 for a backward flight but does not set it to 1, so it
    // is reset here.
    pathDirection = 1;
    timer = EffectTimer{0, timer.limit, false};
    StartEffect();
}

// Fills the path with points around start, the ellipse's centre. With numSteps 4 and angles 0 to
// 180 the step is 90 degrees and the points lie at 0, 90 and 180; up to 360 there are four, as the
// step count stops the loop before the first point repeats.
void GUIImage::BuildFlyPath(Point start) {
    flyPath.clear();
    const int steps = std::min(stepCount, MaxPathPoints);
    const double step = steps != 0 ? 360.0 / steps : 0;
    const double r = rotateAngle * DegreesToRadians;
    // The i == 0 case guarantees one point even when the step count is zero or negative or the end
    // angle lies before the beginning. StartEffect relies on that.
    for (int i = 0; i == 0 || (i < steps && beginAngle + i * step <= endAngle); ++i) {
        const double a = (beginAngle + i * step) * DegreesToRadians;
        Point p(TruncToInt(static_cast<float>(start.x + std::cos(a) * axisA)),
                TruncToInt(static_cast<float>(start.y + std::sin(a) * axisB)));
        if (rotateAngle > 0) {
            // Turns the point about the centre: with a rotateAngle of 90 an offset of (100, 0)
            // becomes about (0, 100).
            const double dx = p.x - start.x;
            const double dy = p.y - start.y;
            p = Point(TruncToInt(static_cast<float>(start.x + (dx * std::cos(r) - dy * std::sin(r)))),
                      TruncToInt(static_cast<float>(start.y + (dx * std::sin(r) + dy * std::cos(r)))));
        }
        flyPath.push_back(p);
        if (step == 0)
            break;
    }
}

void GUIImage::OnEffectTimer() {
    // Stops and rewinds the timer but keeps its limit for a later restart.
    timer = EffectTimer{0, timer.limit, false};
    if (effectOn) {
        // Shown from now on.
        playing = true;
        // Draw has left the picture out until now, so the change has to be announced.
        MarkDirty();
    }
}

void GUIImage::UpdateEffectTimer() {
    if (!timer.running)
        return;
    timer.time += TimerStep;
    // A limit of 0.5 is reached after about 50 updates. The timer is marked as stopped before the
    // callback, so an override that starts it again is not undone.
    if (timer.limit <= timer.time) {
        timer.time = timer.limit;
        timer.running = false;
        OnEffectTimer();
    }
}

// One point of the flight per update: the widget's top-left follows the path.
void GUIImage::StepFly() {
    // This test also ends a backward flight: stepping down from index 0 wraps the unsigned index
    // to its largest value, which lies beyond the path. Once past either end the widget stays at
    // the last point.
    if (!(effectKind & EffectFly) || pathIndex >= flyPath.size())
        return;
    const Point& p = flyPath[pathIndex];
    Resize(p.x, p.y, Twice(halfWidth), Twice(halfHeight));
    pathIndex += static_cast<unsigned>(pathDirection);
}

void GUIImage::Update() {
    UpdateEffectTimer();
    if (effectOn && playing) {
        // What the effect's frame is drawn from: the widget is marked only when
        // that changed (a flight resting on a point, a size already reached).
        const float drawnAngle = angle, drawnScaleX = scaleX, drawnScaleY = scaleY;
        const int drawnX = x, drawnY = y;
        angle += angleStep;
        // The turn is set to exactly 0 after a full circle, since the end test below compares with
        // 0. At 14.4 degrees an update, a step past 360 does this.
        if (angle > 360)
            angle = 0;
        const float dx = toWidth - fromWidth;
        const float dy = toHeight - fromHeight;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The size stops changing once the gap is no larger than one step. Sizes 50 apart at speed
        // 2 move 24 times and stop with a gap of 2. As speed is not negative when read, a move
        // also implies a distance above 0 and a valid division.
        const bool moved = distance > speed;
        if (moved) {
            fromWidth += speed * dx / distance;
            fromHeight += speed * dy / distance;
            scaleX = ScaleOf(fromWidth, toWidth);
            scaleY = ScaleOf(fromHeight, toHeight);
        }
        StepFly();
        if (!moved) {
            // Reaching the size is not enough: a flight must also have used up its path, and a
            // plain growth must have finished its turn.
            const bool ended = (effectKind & EffectFly) ? pathIndex >= flyPath.size() : angle == 0;
            if (ended) {
                // playing stays set, which tells Draw to keep the picture centred where the effect
                // ended.
                effectOn = false;
                Sounds().PlaySoundNoPause("SOUND_END_SUPERSTAR", true, -1);
            }
        }
        if (!effectOn || angle != drawnAngle || scaleX != drawnScaleX || scaleY != drawnScaleY ||
            x != drawnX || y != drawnY)
            MarkDirty();
    }
    gui::GUIBase::Update();
}

// --- Drawing ------------------------------------------------------------------------------

Image* GUIImage::Picture(Rect& source) const {
    if (disabled) {
        source = disabledRect;
        return disabledImage;
    }
    source = normalRect;
    return normalImage;
}

void GUIImage::Draw(Graphics* g) {
    Rect source;
    Image* picture = Picture(source);
    // A disabled control without a disabled picture lands here too, and then not even the outline
    // is drawn.
    if (!picture)
        return;
    // An empty source rectangle stands for the whole picture.
    if (source.width == 0 || source.height == 0)
        source = Rect(0, 0, picture->GetWidth(), picture->GetHeight());
    g->SetColorizeImages(true);
    g->SetColor(GetColor(0));
    if (effectOn && playing) {
        Transform transform;
        transform.RotateDegrees(angle);
        transform.Scale(scaleX, scaleY);
        g->DrawImageTransformSrc(picture, transform, source, halfWidth, halfHeight);
    } else if (effectOn) {
        // Hidden while the effect waits for its delay.
    } else if (playing) {
        // Centres the picture in the area the effect used: a half width of 50 and a source 80 wide
        // put its left edge at 10.
        g->DrawImageSrc(picture, TruncToInt(halfWidth) - source.width / 2,
                        TruncToInt(halfHeight) - source.height / 2, source);
    } else if (renderMode == RenderNormal) {
        g->DrawImageSrc(picture, 0, 0, source);
    } else if (renderMode == RenderStretch) {
        g->DrawImageStretchSrc(picture, Rect(0, 0, width, height), source);
    } else {
        g->DrawImageBox(source, Rect(0, 0, width, height), picture);
    }
    // Switched off again so that the tint does not carry over to whatever is drawn next with this
    // Graphics.
    g->SetColorizeImages(false);
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

// --- Dragging -------------------------------------------------------------------------------

void GUIImage::MouseDown(int mx, int my, int, int) {
    if (locked)
        return;
    dragging = true;
    grab = Point(mx, my);
}

void GUIImage::MouseDrag(int mx, int my) {
    // Keeps the grabbed point under the mouse: a widget at x 100 grabbed at 10 moves to 105 when
    // the mouse reports 15. The lock is tested on the press alone, so locking does not interrupt a
    // drag under way.
    if (dragging)
        Move(x + mx - grab.x, y + my - grab.y);
}

void GUIImage::MouseUp(int, int, int, int) {
    dragging = false;
}

// --- Reading ---------------------------------------------------------------------------------

void CreateImage(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIImage>(control->id);
}

bool LoadImage(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* image = control->WidgetAs<GUIImage>();
    if (!image)
        return false;
    ReadImageElement(element->FirstChildElement("Normal"), image->normalImage, image->normalRect);
    ReadImageElement(element->FirstChildElement("Disabled"), image->disabledImage, image->disabledRect);
    ReadIntChild(element, "Rot", image->rotation);
    if (const TiXmlElement* center = element->FirstChildElement("RotCenter")) {
        std::wstring text;
        GetXmlText(center, text);
        image->rotationCenter = ParsePointW(text, image->rotationCenter);
    }
    ReadCoordinateChild(element, "Width", image->width);
    ReadCoordinateChild(element, "Height", image->height);
    ReadRenderMode(element->FirstChildElement("RenderMode"), image->renderMode);
    // One missing side discards both: a Width of 200 without a Height takes the whole size from
    // the picture's rectangle.
    if (image->normalImage && (image->width == 0 || image->height == 0)) {
        image->width = image->normalRect.width;
        image->height = image->normalRect.height;
    }
    ReadBoolChild(element, "DrawOutline", image->drawOutline);
    // Reads the settings without starting anything. An image with an effect stays hidden until
    // StartEffect has been called and its delay has passed.
    ReadImageEffect(element->FirstChildElement("Efx"), *image);
    ReadPassiveSettings(element, *image);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

} // namespace Kit
