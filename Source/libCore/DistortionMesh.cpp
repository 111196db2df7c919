/*
 * Bends an image by drawing it through a grid of vertices, two triangles to a cell. The
 * constructor fixes the grid's size, SetImage picks the picture and its source rectangle, and
 * SetSize derives the cell sizes and texture coordinates from them, so it has to come after
 * SetImage. The position and colour setters then change vertices in place, using those cell sizes,
 * and Draw reads the vertices as they stand and sends them out in batches.
 */
#include "libCore/DistortionMesh.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/TextureManager.h"

#include <algorithm>

namespace Kit {

static_assert(sizeof(MeshVertex) == sizeof(TriVertex), "a mesh vertex is a triangle vertex");

// Negative counts become 0 before they are multiplied, so the vertex array's size matches rows
// times columns and a bad count gives an empty mesh.
DistortionMesh::DistortionMesh(int columns, int rows)
    : vertices(static_cast<size_t>(std::max(columns, 0)) * static_cast<size_t>(std::max(rows, 0))),
      rows(std::max(rows, 0)), columns(std::max(columns, 0)) {}

DistortionMesh::DistortionMesh(const DistortionMesh& other)
    : vertices(other.vertices), rows(other.rows), columns(other.columns), cellWidth(other.cellWidth),
      cellHeight(other.cellHeight), scaleX(other.scaleX), scaleY(other.scaleY), width(other.width),
      height(other.height), image(other.image), drawMode(other.drawMode), smooth(other.smooth) {}

DistortionMesh& DistortionMesh::operator=(const DistortionMesh& other) {
    if (this == &other)
        return *this;
    vertices = other.vertices;
    rows = other.rows;
    columns = other.columns;
    cellWidth = other.cellWidth;
    cellHeight = other.cellHeight;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    width = other.width;
    height = other.height;
    image = other.image;
    drawMode = other.drawMode;
    smooth = other.smooth;
    return *this;
}

void DistortionMesh::SetImage(Image* newImage, const Rect* source) {
    // The image held so far goes back to the texture manager even when the new one is null. In
    // that case the source rectangle keeps its old value.
    TextureManager::Instance().ReleaseTexture(image);
    image = newImage;
    if (!image)
        return;
    const Rect whole(0, 0, image->GetWidth(), image->GetHeight());
    // A rectangle reaching over the edge is cut: (-10, 0) sized 50 x 20 on a 32 x 32 image becomes
    // (0, 0) sized 32 x 20.
    sourceRect = source ? IntersectRects(*source, whole) : whole;
}

void DistortionMesh::SetSize(float newWidth, float newHeight) {
    width = newWidth;
    height = newHeight;
    // One row or column would make the divisors below 0. The new width and height are kept, but
    // cell sizes and vertices stay as they were.
    if (columns < 2 || rows < 2)
        return;
    const float lastColumn = static_cast<float>(columns - 1);
    const float lastRow = static_cast<float>(rows - 1);
    // There is one cell fewer than there are columns: 5 columns over a width of 100 give cells of
    // 25, and u runs 0, 0.25, 0.5, 0.75, 1 across a whole image.
    cellWidth = newWidth / lastColumn;
    cellHeight = newHeight / lastRow;
    const float sx = static_cast<float>(sourceRect.x);
    const float sy = static_cast<float>(sourceRect.y);
    const float sw = static_cast<float>(sourceRect.width);
    const float sh = static_cast<float>(sourceRect.height);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            MeshVertex& vertex = vertices[Index(c, r)];
            // In units of the source rectangle, offset by its origin: 0..1 across
            // a whole image. An empty source maps everything to 0.
            vertex.u = sw != 0 ? (sx + static_cast<float>(c) * sw / lastColumn) / sw : 0;
            vertex.v = sh != 0 ? (sy + static_cast<float>(r) * sh / lastRow) / sh : 0;
            vertex.x = cellWidth * static_cast<float>(c);
            vertex.y = cellHeight * static_cast<float>(r);
        }
}

// Uses the cell sizes of the last SetSize. Before the first one they are 0, which puts every
// vertex at the origin.
void DistortionMesh::ResetVertices(uint32_t color) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            MeshVertex& vertex = vertices[Index(c, r)];
            vertex.x = cellWidth * static_cast<float>(c);
            vertex.y = cellHeight * static_cast<float>(r);
            vertex.color = color;
        }
}

void DistortionMesh::SetVertexPosition(int column, int row, float x, float y, int mode) {
    if (!InGrid(column, row))
        return;
    MeshVertex& vertex = vertices[Index(column, row)];
    switch (mode) {
    case OffsetFromGrid:
        vertex.x = cellWidth * static_cast<float>(column) + x;
        vertex.y = cellHeight * static_cast<float>(row) + y;
        break;
    case OffsetFromCenter:
        // In a 200 x 100 mesh, (10, -5) puts the vertex at (110, 45), whatever its column and row.
        vertex.x = width * 0.5f + x;
        vertex.y = height * 0.5f + y;
        break;
    default:
        vertex.x = x;
        vertex.y = y;
        break;
    }
}

void DistortionMesh::SetVertexColor(int column, int row, uint32_t color) {
    if (InGrid(column, row))
        vertices[Index(column, row)].color = color;
}

void DistortionMesh::SetPositions(const std::vector<MeshPoint>& frame) {
    // Frames are matched to vertices by index, row after row, so a frame of another length would
    // land on the wrong points or run past the end.
    if (frame.size() != vertices.size())
        return;
    for (size_t i = 0; i < frame.size(); ++i) {
        vertices[i].x = frame[i].x;
        vertices[i].y = frame[i].y;
    }
}

std::vector<MeshPoint> DistortionMesh::GetPositions() const {
    std::vector<MeshPoint> positions;
    positions.reserve(vertices.size());
    for (const MeshVertex& vertex : vertices)
        positions.push_back(MeshPoint{vertex.x, vertex.y});
    return positions;
}

void DistortionMesh::Draw(Graphics* g, float x, float y) const {
    if (!g || columns < 2 || rows < 2)
        return;
    // Draw mode, blending and translation are set on a copy, so the caller's graphics keeps its
    // own.
    Graphics copy(*g);
    copy.SetDrawMode(drawMode);
    if (smooth)
        copy.SetLinearBlend(true);
    copy.Translate(static_cast<int>(x), static_cast<int>(y));

    Triangle batch[BatchSize];
    int count = 0;
    auto corner = [](const MeshVertex& m) { return TriVertex{m.x, m.y, m.u, m.v, m.color}; };
    auto emit = [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
        batch[count++] = Triangle{{corner(a), corner(b), corner(c)}};
        // Sends a full batch at once and starts over, which keeps count a valid index for the next
        // triangle. Two triangles to a cell make 50 cells a batch.
        if (count == BatchSize) {
            copy.DrawTrianglesTex(image, batch, count);
            count = 0;
        }
    };
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // The corners are a top left, b top right, d bottom left and e bottom right. Both
            // triangles share the diagonal a-e, so together they cover the cell without a gap.
            const MeshVertex& a = vertices[Index(c, r)];
            const MeshVertex& b = vertices[Index(c + 1, r)];
            const MeshVertex& d = vertices[Index(c, r + 1)];
            const MeshVertex& e = vertices[Index(c + 1, r + 1)];
            emit(a, b, e);
            emit(a, d, e);
        }
    // Sends what the last full batch left over: 12 x 11 vertices make 110 cells and 220 triangles,
    // two full batches and these 20.
    if (count > 0)
        copy.DrawTrianglesTex(image, batch, count);
}

} // namespace Kit
