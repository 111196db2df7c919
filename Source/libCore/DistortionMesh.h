#pragma once

#include "Framework/Util/Rect.h"

#include <cstdint>
#include <vector>

namespace Kit {

class Graphics;
class Image;

// One grid point of a distortion mesh: its position in mesh space, the texture
// coordinates it maps (0..1 across the source rectangle) and its ARGB colour.
struct MeshVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0xFFFFFFFF;
    bool operator==(const MeshVertex& o) const {
        return x == o.x && y == o.y && u == o.u && v == o.v && color == o.color;
    }
    bool operator!=(const MeshVertex& o) const { return !(*this == o); }
};

// Where a vertex is, without its texture coordinates and colour: what a moving
// grid changes from one frame to the next.
struct MeshPoint {
    float x = 0;
    float y = 0;
    bool operator==(const MeshPoint& o) const { return x == o.x && y == o.y; }
};

// An image drawn through a grid of textured triangles whose corner points can be
// moved one by one, which bends, ripples, twists or folds the picture. Vertex
// (c, r) is at index c + r * columns. Nothing is drawn with fewer than two rows or
// columns.
class DistortionMesh {
public:
    DistortionMesh(int columns, int rows);
    // Copies everything but the source rectangle, which the copy starts without.
    DistortionMesh(const DistortionMesh& other);
    // Copies everything but the source rectangle, which stays as it was.
    DistortionMesh& operator=(const DistortionMesh& other);

    // Not owned. With a rectangle the source is that rectangle clipped to the
    // image, otherwise the whole image; a null image changes nothing else.
    void SetImage(Image* image, const Rect* source = nullptr);
    void SetSourceRect(const Rect& source) { sourceRect = source; }
    // 0 normal, 1 additive.
    void SetDrawMode(int mode) { drawMode = mode; }
    int GetDrawMode() const { return drawMode; }
    // Samples the picture bilinearly: small text bent by the grid keeps its thin
    // strokes, which the nearest texel would break. Off by default.
    void SetSmooth(bool on) { smooth = on; }
    bool IsSmooth() const { return smooth; }
    // Lays the grid out over width x height and gives every vertex its grid
    // position and texture coordinates (set the image or source rectangle first).
    void SetSize(float width, float height);
    // Every vertex back on its grid point, with that colour; texture coordinates stay.
    void ResetVertices(uint32_t color);

    enum PositionMode : int {
        OffsetFromGrid = 0,   // (x, y) is added to the vertex's grid point
        OffsetFromCenter = 2, // (x, y) is added to the centre of the mesh
        // every other value: (x, y) is the position itself
    };
    // A column or row outside the grid is ignored.
    void SetVertexPosition(int column, int row, float x, float y, int mode);
    void SetVertexColor(int column, int row, uint32_t color);
    // Every vertex's position at once (a precomputed frame), its texture
    // coordinates and colour kept; an array of another size than the grid's is
    // ignored.
    void SetPositions(const std::vector<MeshPoint>& frame);
    // Every vertex's position, in the order of the vertices.
    std::vector<MeshPoint> GetPositions() const;
    // The mesh with its top-left corner at (x, y) (truncated to whole pixels), in
    // batches of BatchSize triangles; allocates nothing.
    void Draw(Graphics* g, float x, float y) const;

    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }
    float GetCellWidth() const { return cellWidth; }
    float GetCellHeight() const { return cellHeight; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    const MeshVertex& GetVertex(int column, int row) const { return vertices[Index(column, row)]; }
    const std::vector<MeshVertex>& GetVertices() const { return vertices; }
    const Rect& GetSourceRect() const { return sourceRect; }
    Image* GetImage() const { return image; }

    // Triangles per draw call.
    static constexpr int BatchSize = 100;

private:
    bool InGrid(int column, int row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    int Index(int column, int row) const { return column + row * columns; }

    std::vector<MeshVertex> vertices;
    int rows = 0;
    int columns = 0;
    float cellWidth = 0;
    float cellHeight = 0;
    float scaleX = 1.0f; // kept with the mesh; drawing does not use it
    float scaleY = 1.0f;
    float width = 0;
    float height = 0;
    Image* image = nullptr; // not owned
    int drawMode = 0;
    bool smooth = false;
    Rect sourceRect;
};

} // namespace Kit
