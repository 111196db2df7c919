// The mouse side of a scene object: the pixel-exact hit test, presses, hover,
// dragging and the object's own command script.

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/ImagePixels.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ParsedCommand.h"

#include <algorithm>
#include <cmath>

namespace Kit {

namespace {

void Post(const std::wstring& text) {
    CommandListener::Instance().PostCommand(text);
}

} // namespace

// The point is mapped from the drawn rectangle (as the cel is stretched into it)
// back into the cel, so a scaled object or one drawn into a smaller area answers
// for the pixels it shows. A transformed object is drawn centred on its position.
bool ImageObject::CelPointAt(int px, int py, int& column, int& row) const {
    if (!image)
        return false;
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    const int drawnWidth = scaledRectInt.width;
    const int drawnHeight = scaledRectInt.height;
    if (celWidth < 1 || celHeight < 1 || drawnWidth < 1 || drawnHeight < 1)
        return false;
    long long left = scaledRectInt.x;
    long long top = scaledRectInt.y;
    if (useTransform) {
        left -= drawnWidth / 2;
        top -= drawnHeight / 2;
    }
    if (px < left || px >= left + drawnWidth || py < top || py >= top + drawnHeight)
        return false;
    // Inside the drawn rectangle: 0 <= px - left < drawnWidth, likewise for y.
    column = static_cast<int>((px - left) * celWidth / drawnWidth);
    row = static_cast<int>((py - top) * celHeight / drawnHeight);
    if (mirrored)
        column = celWidth - 1 - column;
    return true;
}

bool ImageObject::HitTest(int px, int py, int threshold, int) {
    int column = 0;
    int row = 0;
    if (!CelPointAt(px, py, column, row))
        return false;
    int celX = 0;
    int celY = 0;
    if (!CelOrigin(*image, cel, image->GetCelWidth(), image->GetCelHeight(), celX, celY))
        return false;
    const int sourceX = celX + column;
    const int sourceY = celY + row;
    const int width = image->GetWidth();
    if (sourceX < 0 || sourceY < 0 || sourceX >= width || sourceY >= image->GetHeight())
        return false;
    // The pixel index stays inside width x height: the last pixel is at
    // width x height - 1.
    const long long index = static_cast<long long>(sourceY) * width + sourceX;
    if (index < 0 || index >= static_cast<long long>(width) * image->GetHeight())
        return false;
    const uint32_t alpha = PixelReader(*image).At(static_cast<int>(index)) >> 24;
    return alpha != 0 && alpha >= (static_cast<uint32_t>(threshold) & 0xffu);
}

bool ImageObject::HitTestOutline(int px, int py) const {
    int column = 0;
    int row = 0;
    if (!CelPointAt(px, py, column, row))
        return false;
    // The computed box holds its last column and row.
    const OpaqueBounds box = GetOpaqueBounds();
    return box.left <= column && column <= box.right && box.top <= row && row <= box.bottom;
}

bool ImageObject::HitTestIfHoverable(int px, int py) {
    return hoverable && HitTest(px, py, 0, -1);
}

bool ImageObject::MouseDown(int px, int py, int, int clickCount) {
    if (!clickable && !draggable)
        return false;
    if (!HitTest(px, py, 0, -1) || IsMoving())
        return false;
    // A drag-only object never takes the press.
    if (!clickable)
        return false;
    if (clickCount == 1)
        RunMouseCommand(clickCommand);
    else if (clickCount == 2)
        RunMouseCommand(doubleClickCommand);
    if (doFinger)
        Post(L"finger_on_press");
    return true;
}

void ImageObject::MouseUp(int, int, int, int) {
    dragging = false;
    if (doFinger)
        Post(L"finger_on");
}

void ImageObject::SetHovered(bool on) {
    if (on == hovered)
        return;
    hovered = on;
    if (on)
        MouseEnter();
    else
        MouseLeave();
}

void ImageObject::MouseEnter() {
    RunMouseCommand(enterCommand);
    if (doFinger)
        Post(L"finger_on");
}

void ImageObject::MouseLeave() {
    RunMouseCommand(leaveCommand);
    if (doFinger)
        Post(L"finger_off");
}

void ImageObject::RunMouseCommand(const std::wstring& text) {
    if (text.empty())
        return;
    if (!ExecuteCommands(text))
        Post(text);
}

void ImageObject::BeginDrag(int px, int py) {
    if (!draggable)
        return;
    dragging = true;
    dragOffset =
        Point(SumToInt(px, -static_cast<long long>(GetX())), SumToInt(py, -static_cast<long long>(GetY())));
}

bool ImageObject::ContinueDrag(int px, int py) {
    if (!draggable || !dragging)
        return false;
    SetPosition(SumToInt(px, -static_cast<long long>(dragOffset.x)),
                SumToInt(py, -static_cast<long long>(dragOffset.y)), true);
    return true;
}

bool ImageObject::ExecuteCommands(const std::wstring& text) {
    bool handled = false;
    for (const QueuedCommand& queued : SplitCommandString(text)) {
        const ParsedCommand command(queued.name, queued.argumentText);
        const std::wstring first = LowerCaseCopyW(command.Arg(0));
        if (command.NameIs(L"draw_mode")) {
            handled = true;
            if (!command.HasAtLeastArgs(2))
                continue;
            const int bits = ParseIntW(command.Arg(1), 0);
            if (bits <= 0)
                continue;
            if (first == L"add")
                drawMode |= bits;
            else if (first == L"rem")
                drawMode &= ~bits;
        } else if (command.NameIs(L"animation")) {
            handled = true;
            if (first == L"start" && !playing)
                Play(false, 0);
            else if (first == L"stop" && playing)
                PauseAnimation();
        } else if (command.NameIs(L"animate")) {
            const bool wasPlaying = playing;
            Stop();
            if (!wasPlaying)
                Play(false, 0);
        } else if (command.NameIs(L"show")) {
            StartFadeIn();
        } else if (command.NameIs(L"hide")) {
            StartFadeOut();
        }
    }
    return handled;
}

} // namespace Kit
