/*
 * Reads timed actions from XML and runs them on the widget that carries them. LoadActions turns
 * known child elements into action objects and appends them to the context. From then on
 * ActionContext::Update advances the clock by one and passes unfinished actions through
 * AAction::Step, which checks the start time before calling the type's StepOn. The steps work on
 * the context's own position, scroll offset and colours, so of two actions on the same value the
 * later in the list continues from the earlier one's result.
 */
#include "libCore/controls/Actions.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/Conversions.h"
#include "libCore/XmlColor.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

#include <cmath>

namespace Kit {
namespace {

float Sign(float value) {
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
}

float Length(const Vector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A widget moved by someone else since the last step continues from where it is.
void FollowWidget(const Widget& widget, Vector2& position) {
    // The comparison uses the truncated value so that fractions are not lost: at position 10.7 the
    // widget stands at 10 and 10.7 is kept, while a widget found at 25 sets the position to 25.
    if (widget.x != TruncToInt(position.x))
        position.x = static_cast<float>(widget.x);
    if (widget.y != TruncToInt(position.y))
        position.y = static_cast<float>(widget.y);
}

// Leaving the region on one side brings the position back in on the other. An
// axis on which the region has no size (a move without "region") never wraps.
float Wrap(float position, float direction, int regionStart, int regionSize, int widgetSize) {
    if (regionSize <= 0)
        return position;
    // With a region from 0 to 100 and a widget 20 wide, moving left to -21 gives -21 + 120 = 99,
    // and moving right to 101 gives 101 - 120 = -19. The widget is thus fully out of the region
    // before it jumps. With direction 0 the sign is 0 and the position stays.
    if (direction <= 0 && static_cast<float>(regionStart) > static_cast<float>(widgetSize) + position)
        return position - Sign(direction) * static_cast<float>(widgetSize + regionSize);
    if (direction > 0 && position > static_cast<float>(regionSize + regionStart))
        return position - static_cast<float>(regionSize + widgetSize);
    return position;
}

// --- Reading -------------------------------------------------------------------

// Numbers that are not finite (a data text such as "nan" or "1e999") read as the
// default: no action may carry them into positions and colours.
float FloatAttr(const TiXmlElement* element, const char* name, float defaultValue) {
    CheckNumbersAttribute(element, name, 1, true);
    float value = defaultValue;
    GetXmlFloatAttr(element, name, value);
    return std::isfinite(value) ? value : defaultValue;
}

// "x y" or "x,y" as two floats.
bool PointAttr(const TiXmlElement* element, const char* name, Vector2& out) {
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return false;
    CheckNumbersAttribute(element, name, 2, true);
    std::vector<std::wstring> pieces;
    TokenizeWideString(pieces, text, L" ,");
    Vector2 point;
    if (pieces.size() > 0)
        point.x = ParseFloatStream(pieces[0], 0.0f);
    if (pieces.size() > 1)
        point.y = ParseFloatStream(pieces[1], 0.0f);
    out.x = std::isfinite(point.x) ? point.x : 0.0f;
    out.y = std::isfinite(point.y) ? point.y : 0.0f;
    return true;
}

Vector2 DirectionAttr(const TiXmlElement* element) {
    Vector2 direction;
    PointAttr(element, "dir", direction);
    // Normalised so that speed alone sets the distance per tick: "3 4" becomes 0.6 and 0.8, which
    // at speed 5 moves by 3 and 4.
    return Vector2Normalized(direction);
}

Rect RegionAttr(const TiXmlElement* element) {
    Rect region;
    GetXmlRectAttr(element, L"region", region);
    CheckNumbersAttribute(element, "region", 4);
    return region;
}

std::unique_ptr<AAction> ReadAction(const TiXmlElement& element) {
    const std::wstring tag = UpperCaseCopyW(WidenCString(element.Value()));
    std::unique_ptr<AAction> action;
    if (tag == L"MOVE") {
        auto move = std::make_unique<MoveAction>();
        move->direction = DirectionAttr(&element);
        move->speed = FloatAttr(&element, "speed", 0);
        move->region = RegionAttr(&element);
        move->lifeTime = FloatAttr(&element, "ltime", -1);
        action = std::move(move);
    } else if (tag == L"MOVETO") {
        auto moveTo = std::make_unique<MoveToAction>();
        // Without an end point the action starts out finished; otherwise it would move the widget
        // to the default target.
        if (!PointAttr(&element, "end", moveTo->target))
            moveTo->finished = true;
        moveTo->speed = FloatAttr(&element, "speed", 0);
        moveTo->region = RegionAttr(&element);
        action = std::move(moveTo);
    } else if (tag == L"SCROLL") {
        auto scroll = std::make_unique<ScrollAction>();
        scroll->direction = DirectionAttr(&element);
        scroll->speed = FloatAttr(&element, "speed", 0);
        scroll->lifeTime = FloatAttr(&element, "ltime", -1);
        action = std::move(scroll);
    } else if (tag == L"COLOR") {
        auto color = std::make_unique<ColorAction>();
        Color end;
        if (GetXmlColorValueAttr(&element, L"end", end))
            color->targetColor = ColorToFloats(end);
        else
            color->finished = true;
        CheckNumbersAttribute(&element, "end", 1);
        color->speed = FloatAttr(&element, "speed", 0);
        CheckNumbersAttribute(&element, "color_id", 1);
        GetXmlIntAttr(&element, "color_id", color->colorIndex);
        action = std::move(color);
    } else if (tag == L"EVENT") {
        auto event = std::make_unique<EventAction>();
        GetXmlStringAttr(&element, "event", event->eventText);
        action = std::move(event);
    } else {
        return nullptr;
    }
    action->startTime = FloatAttr(&element, "stime", 0);
    return action;
}

} // namespace

void AAction::Step(ActionContext* context) {
    // The start tick itself counts: with "stime" 5 the first step comes when the clock reads 5.
    if (!context || finished || context->actionTime < startTime)
        return;
    StepOn(*context);
}

void MoveAction::StepOn(ActionContext& w) {
    // The loader never sets the position, so on the first step this also starts it from where the
    // widget stands.
    FollowWidget(w, position);
    position.x += direction.x * speed;
    position.y += direction.y * speed;
    position.x = Wrap(position.x, direction.x, region.x, region.width, w.width);
    position.y = Wrap(position.y, direction.y, region.y, region.height, w.height);
    w.Move(TruncToInt(position.x), TruncToInt(position.y));
    // The test runs after the move and is strict: with start 5 and life time 10, the step at clock
    // 16 is still made and is the last.
    if (lifeTime != -1 && w.actionTime > startTime + lifeTime)
        finished = true;
}

void MoveToAction::StepOn(ActionContext& w) {
    FollowWidget(w, position);
    const Vector2 d{target.x - position.x, target.y - position.y};
    const float distance = Length(d);
    // At the target already (also with speed 0, where no direction can be taken).
    if (speed > distance || distance == 0) {
        // Snaps so that the last step cannot overshoot: 3 away at speed 5 ends here. With speed
        // equal to the distance, the else branch covers the way and a later step finishes.
        position = target;
        finished = true;
    } else {
        position.x += speed * d.x / distance;
        position.y += speed * d.y / distance;
    }
    w.Move(TruncToInt(position.x), TruncToInt(position.y));
}

void ScrollAction::StepOn(ActionContext& w) {
    Vector2& offset = w.scrollOffset;
    offset.x += direction.x * speed;
    offset.y += direction.y * speed;
    // Steps back by two widths once past one: at width 200 an offset of 203 moving right becomes
    // -197, while 200 itself stays.
    if (static_cast<float>(w.width) < std::fabs(offset.x))
        offset.x -= 2.0f * static_cast<float>(w.width) * Sign(direction.x);
    if (static_cast<float>(w.height) < std::fabs(offset.y))
        offset.y -= 2.0f * static_cast<float>(w.height) * Sign(direction.y);
    if (lifeTime != -1 && w.actionTime > startTime + lifeTime)
        finished = true;
}

void ColorAction::StepOn(ActionContext& w) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(w.colors.size()))
        return;
    const Color& shown = w.GetColor(colorIndex);
    // Keeps the float colour, with the fractions of slow fades, as long as it still converts to
    // the shown colour.
    if (shown != MakeClampedColor(currentColor))
        currentColor = ColorToFloats(shown);
    const ColorVector d = ColorVectorSub(targetColor, currentColor);
    const float distance = d.Length();
    if (distance < speed || distance == 0) {
        currentColor = targetColor;
        finished = true;
    } else {
        // Each channel takes its share of the speed: differences of 3 in red and 4 in green alone
        // give distance 5, so speed 1 adds 0.6 and 0.8.
        currentColor.red += speed * d.red / distance;
        currentColor.green += speed * d.green / distance;
        currentColor.blue += speed * d.blue / distance;
        currentColor.alpha += speed * d.alpha / distance;
    }
    w.SetColor(colorIndex, MakeClampedColor(currentColor));
}

void EventAction::StepOn(ActionContext& context) {
    // Set before the call so that a handler that runs Update again does not get the event twice.
    finished = true;
    context.OnActionEvent(eventText);
}

ActionContext::ActionContext() = default;
ActionContext::~ActionContext() = default;

void ActionContext::Update() {
    actionTime += 1;
    // An event may add actions; those added during the walk wait for the next tick.
    const size_t count = actions.size();
    // Indexed, since AddAction may reallocate the vector; the second bound covers a handler that
    // shortens the list.
    for (size_t i = 0; i < count && i < actions.size(); ++i)
        if (!actions[i]->finished)
            actions[i]->Step(this);
}

bool LoadActions(const TiXmlElement* element, ActionContext* context) {
    if (!element || !context)
        return false;
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (auto action = ReadAction(*child))
            context->AddAction(std::move(action));
    }
    return true;
}

} // namespace Kit
