// Drawing splines on the drawing context.

#include "Framework/Geometry/NaturalCubicSpline.h"

#include "Framework/Graphics/Graphics.h"

namespace Kit {

namespace {

// Adapts a drawing context to SplineCanvas, so the spline's drawing code exists once for all
// surfaces. It keeps only a reference, so the context must outlive it.
class GraphicsCanvas : public SplineCanvas {
public:
    explicit GraphicsCanvas(Graphics& g) : g(g) {}
    void SetColor(int red, int green, int blue) override { g.SetColor(Color(red, green, blue)); }
    void FillRect(int x, int y, int width, int height) override { g.FillRect(x, y, width, height); }
    void DrawLineAA(float x1, float y1, float x2, float y2) override { g.DrawLineAA(x1, y1, x2, y2); }

private:
    Graphics& g;
};

} // namespace

// Passing the canvas selects the SplineCanvas overload, so this does not call itself. A null
// context draws nothing.
void NaturalCubicSpline::Draw(Graphics* g) const {
    if (!g)
        return;
    GraphicsCanvas canvas(*g);
    Draw(canvas);
}

// Sets no colour, unlike Draw, so the square takes the context's current one.
void NaturalCubicSpline::DrawControlPoint(Graphics* g, int index, int size) const {
    if (!g)
        return;
    GraphicsCanvas canvas(*g);
    DrawControlPoint(canvas, index, size);
}

void NaturalCubicSpline::DrawSegment(Graphics* g, int index) const {
    if (!g)
        return;
    GraphicsCanvas canvas(*g);
    DrawSegment(canvas, index);
}

} // namespace Kit
