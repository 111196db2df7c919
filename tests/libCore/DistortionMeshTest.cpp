/*
 * Tests a grid of vertices that stretches an image over an area and can be bent by moving single
 * vertices. Most tests set an image and a size, change vertices and read them back. The drawing
 * tests go through Graphics to a surface: either a log that keeps the triangles, or a real memory
 * image whose pixels are compared. Size comes before vertex moves, because two of the move modes
 * count from grid positions that depend on it.
 */
#include "libCore/DistortionMesh.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Kit;

namespace {

// A surface that records the triangle batches it is asked to draw.
class TriangleLog : public Image {
public:
    TriangleLog(int w, int h) {
        width = w;
        height = h;
    }
    // Copies the triangles, since the pointer is only known to be good during the call. One entry
    // in batches stands for one call, while the last... fields keep the values of the latest call
    // only.
    void BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect&, const Color&,
                         int drawMode, float offsetX, float offsetY, bool linear) override {
        lastLinear = linear;
        batches.push_back(count);
        for (int i = 0; i < count; ++i)
            this->triangles.push_back(triangles[i]);
        lastTexture = texture;
        lastMode = drawMode;
        lastOffsetX = offsetX;
        lastOffsetY = offsetY;
    }
    std::vector<int> batches;
    std::vector<Triangle> triangles;
    Image* lastTexture = nullptr;
    // Differs from modes 0 and 1, so a test can tell that nothing was drawn.
    int lastMode = -1;
    bool lastLinear = false;
    float lastOffsetX = 0;
    float lastOffsetY = 0;
};

// Four blocks of colour, one per quarter.
MemoryImage MakeQuarters(int w, int h) {
    const uint32_t colors[4] = {0xFFE04020, 0xFF20A040, 0xFF3050E0, 0xFFF0D010};
    MemoryImage image;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // The products pick the quarter: with w = 100, x = 49 gives 98 / 100 = 0 and x = 50 gives 1.
    // The row adds 2 in the lower half.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = colors[(x * 2 / w) + 2 * (y * 2 / h)];
    image.SetBits(pixels.data(), w, h, true);
    return image;
}

} // namespace

TEST(DistortionMesh, LaysTheGridOverTheSizeWithTextureCoordinatesOfTheSource) {
    MemoryImage image;
    image.Create(200, 100);
    struct Case {
        const Rect* source;
        float u[3];
        float v[3];
    };
    // The left edge lies at 50 / 100 = 0.5 and the right edge one source width further at 1.5; the
    // top lies at 20 / 50 = 0.4. Three columns make two cells, so a width of 100 gives cells of
    // 50.
    const Rect inner(50, 20, 100, 50);
    // u and v are measured in source widths and heights from the image's origin.
    const Case cases[] = {
        {nullptr, {0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f}},
        {&inner, {0.5f, 1.0f, 1.5f}, {0.4f, 0.9f, 1.4f}},
    };
    for (const Case& c : cases) {
        DistortionMesh mesh(3, 3);
        mesh.SetImage(&image, c.source);
        mesh.SetSize(100, 50);
        EXPECT_FLOAT_EQ(mesh.GetCellWidth(), 50);
        EXPECT_FLOAT_EQ(mesh.GetCellHeight(), 25);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                const MeshVertex& vertex = mesh.GetVertex(col, r);
                EXPECT_FLOAT_EQ(vertex.x, 50.0f * col);
                EXPECT_FLOAT_EQ(vertex.y, 25.0f * r);
                EXPECT_FLOAT_EQ(vertex.u, c.u[col]);
                EXPECT_FLOAT_EQ(vertex.v, c.v[r]);
                EXPECT_EQ(vertex.color, 0xFFFFFFFFu);
            }
    }
}

TEST(DistortionMesh, SourceRectangleIsClippedToTheImage) {
    MemoryImage image;
    image.Create(64, 32);
    DistortionMesh mesh(2, 2);
    // Columns 40 to 64 remain, a width of 24. The top moves from -8 to 0 and the bottom stops at
    // 32.
    const Rect past(40, -8, 100, 100);
    mesh.SetImage(&image, &past);
    EXPECT_EQ(mesh.GetSourceRect(), Rect(40, 0, 24, 32));
    mesh.SetImage(nullptr);
    EXPECT_EQ(mesh.GetSourceRect(), Rect(40, 0, 24, 32)) << "a null image changes nothing else";
}

// OffsetFromGrid adds to the vertex's own grid point: (2, 1) lies at (100, 50), and (-4, 3) takes
// it to (96, 53). OffsetFromCenter adds to the middle of the mesh for whichever vertex is named.
// The other modes used here, 1 and 5, take x and y as the position itself.
TEST(DistortionMesh, MovesOneVertexByMode) {
    struct Case {
        int column, row, mode;
        float x, y;
        float expectX, expectY;
    };
    // A 3 x 3 mesh of cell size 50: grid point (c * 50, r * 50), centre (50, 50).
    const Case cases[] = {
        {0, 0, DistortionMesh::OffsetFromGrid, 10, 5, 10, 5},
        {2, 1, DistortionMesh::OffsetFromGrid, -4, 3, 96, 53},
        {0, 0, DistortionMesh::OffsetFromCenter, 10, 5, 60, 55},
        {1, 2, 1, 7, 9, 7, 9},
        {1, 2, 5, -7, 9, -7, 9},
    };
    for (const Case& c : cases) {
        DistortionMesh mesh(3, 3);
        mesh.SetSize(100, 100);
        mesh.SetVertexPosition(c.column, c.row, c.x, c.y, c.mode);
        EXPECT_FLOAT_EQ(mesh.GetVertex(c.column, c.row).x, c.expectX) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(mesh.GetVertex(c.column, c.row).y, c.expectY) << "mode " << c.mode;
    }
}

TEST(DistortionMesh, VerticesOutsideTheGridAreIgnored) {
    DistortionMesh mesh(3, 3);
    mesh.SetSize(100, 100);
    // A copy, not a reference, so later changes to the mesh would show up against it.
    const std::vector<MeshVertex> before = mesh.GetVertices();
    // Column and row each need their own check: folded into row * 3 + column, (-1, 1) would become
    // 2 and (3, 0) would become 3, both of which are other vertices of the grid.
    for (auto [c, r] : {std::pair{3, 0}, {0, 3}, {-1, 1}, {1, -1}}) {
        mesh.SetVertexPosition(c, r, 9, 9, 1);
        mesh.SetVertexColor(c, r, 0x12345678);
    }
    // A 3 x 3 grid needs 9 points. With 8 the whole list is refused, not applied to the first 8
    // vertices.
    mesh.SetPositions(std::vector<MeshPoint>(8)); // not the grid's size
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(mesh.GetVertices()[i].x, before[i].x);
        EXPECT_EQ(mesh.GetVertices()[i].y, before[i].y);
        EXPECT_EQ(mesh.GetVertices()[i].color, before[i].color);
    }
}

TEST(DistortionMesh, ResetPutsVerticesBackAndKeepsTextureCoordinates) {
    MemoryImage image;
    image.Create(10, 10);
    DistortionMesh mesh(2, 2);
    mesh.SetImage(&image);
    mesh.SetSize(10, 10);
    mesh.SetVertexPosition(1, 1, 3, 4, 1);
    // The vertex returns from (3, 4) to its grid point (10, 10), and the colour goes to the other
    // vertices as well. The texture coordinate u stays 1, so the image need not be set again.
    mesh.ResetVertices(0x80FF0000);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).x, 10);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).y, 10);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).u, 1);
    EXPECT_EQ(mesh.GetVertex(0, 1).color, 0x80FF0000u);
}

TEST(DistortionMesh, DrawsTwoTrianglesPerCellInBatchesOfAHundred) {
    struct Case {
        int columns, rows;
        std::vector<int> batches;
    };
    // A mesh has (columns - 1) * (rows - 1) cells: 21 x 21 gives 400 cells and 800 triangles,
    // which is eight full batches. A single column or row has no cell, so no draw call is made at
    // all.
    const Case cases[] = {
        {2, 2, {2}},          {21, 21, {100, 100, 100, 100, 100, 100, 100, 100}},
        {12, 11, {100, 100}}, // 110 cells: 220 triangles
        {1, 5, {}},           {5, 1, {}},
    };
    for (const Case& c : cases) {
        MemoryImage texture;
        texture.Create(8, 8);
        DistortionMesh mesh(c.columns, c.rows);
        mesh.SetImage(&texture);
        mesh.SetSize(200, 100);
        TriangleLog log(300, 300);
        Graphics g(&log);
        mesh.Draw(&g, 0, 0);
        // The 12 x 11 mesh has 220 triangles, so a last batch of 20 follows the two full ones in
        // the table.
        std::vector<int> expected = c.batches;
        if (c.columns == 12)
            expected.push_back(20);
        EXPECT_EQ(log.batches, expected) << c.columns << " x " << c.rows;
        if (!log.batches.empty()) {
            // Checked only after a draw, as lastTexture is still null for a mesh without cells.
            EXPECT_EQ(log.lastTexture, &texture);
        }
    }
}

TEST(DistortionMesh, EachCellIsSplitAlongItsDiagonalFromTheTopLeft) {
    // Two cells of 10 x 10 side by side. No image is set, and the triangles still reach the
    // surface.
    DistortionMesh mesh(3, 2);
    mesh.SetSize(20, 10);
    mesh.SetVertexColor(1, 1, 0xFF00FF00);
    TriangleLog log(50, 50);
    Graphics g(&log);
    mesh.Draw(&g, 0, 0);
    ASSERT_EQ(log.triangles.size(), 4u);
    auto at = [](const TriVertex& v) { return std::pair{v.x, v.y}; };
    // Cell 0: (a, b, e) then (a, d, e) with a = (0, 0), b = (10, 0), d = (0, 10), e = (10, 10).
    EXPECT_EQ(at(log.triangles[0].v[0]), std::pair(0.0f, 0.0f));
    EXPECT_EQ(at(log.triangles[0].v[1]), std::pair(10.0f, 0.0f));
    EXPECT_EQ(at(log.triangles[0].v[2]), std::pair(10.0f, 10.0f));
    EXPECT_EQ(at(log.triangles[1].v[1]), std::pair(0.0f, 10.0f));
    // This corner is e, the vertex at column 1 and row 1 that was coloured above, which shows that
    // colours travel with the vertices.
    EXPECT_EQ(log.triangles[1].v[2].color, 0xFF00FF00u);
    // The second cell starts at the vertex (10, 0) that it shares with the first.
    EXPECT_EQ(at(log.triangles[2].v[0]), std::pair(10.0f, 0.0f));
}

TEST(DistortionMesh, DrawsWithItsModeAtTheTruncatedPositionAndLeavesTheContextAlone) {
    DistortionMesh mesh(2, 2);
    mesh.SetSize(10, 10);
    mesh.SetDrawMode(1);
    TriangleLog log(50, 50);
    Graphics g(&log);
    g.Translate(5, 6);
    // The position loses its fraction towards zero, giving 10 and -2, and the translation (5, 6)
    // is added: 15 and 4. Rounding down would turn -2.7 into -3 and the second offset into 3.
    mesh.Draw(&g, 10.9f, -2.7f);
    EXPECT_EQ(log.lastMode, 1);
    EXPECT_FLOAT_EQ(log.lastOffsetX, 15);
    EXPECT_FLOAT_EQ(log.lastOffsetY, 4);
    // The mesh has its own draw mode, which must not stay set for whatever is drawn next with the
    // same context.
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FLOAT_EQ(g.translateX, 5);
}

TEST(DistortionMesh, ASmoothMeshSamplesBilinearlyAndLeavesTheContextAlone) {
    for (const bool smooth : {false, true}) {
        DistortionMesh mesh(2, 2);
        mesh.SetSize(10, 10);
        mesh.SetSmooth(smooth);
        TriangleLog log(50, 50);
        Graphics g(&log);
        mesh.Draw(&g, 0, 0);
        // The flag has to arrive at the surface during the draw, yet be off again in the context
        // afterwards.
        EXPECT_EQ(log.lastLinear, smooth);
        EXPECT_FALSE(g.linearBlend);
        EXPECT_EQ(DistortionMesh(mesh).IsSmooth(), smooth); // copies keep it
    }
}

TEST(DistortionMesh, PlainTwoByTwoMeshShowsTheImage) {
    const int w = 100, h = 50;
    MemoryImage image = MakeQuarters(w, h);
    DistortionMesh mesh(2, 2);
    mesh.SetImage(&image);
    mesh.SetSize(w, h);
    mesh.ResetVertices(0xFFFFFFFF);
    MemoryImage target;
    target.Create(w, h);
    Graphics g(&target);
    mesh.Draw(&g, 0, 0);
    const uint32_t* want = image.GetBits();
    const uint32_t* got = target.GetBits();
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // Coverage is asserted before the edge pixels are skipped, so a gap between the two
            // triangles fails the test even there.
            ASSERT_EQ(got[i] >> 24, 0xFFu) << "pixel " << x << ", " << y << " not covered";
            // Samples fall on texel edges; one texel of a block's edge may come
            // from its neighbour.
            if (x % (w / 2) < 2 || y % (h / 2) < 2)
                continue;
            // Runs over the three colour channels at shifts 0, 8 and 16; alpha has already been
            // compared above.
            for (int shift = 0; shift < 24; shift += 8)
                worst =
                    std::max(worst, std::abs(int((want[i] >> shift) & 0xFF) - int((got[i] >> shift) & 0xFF)));
        }
    // White vertex colours modulate by 255/256 in software: at most one level off.
    EXPECT_LE(worst, 1);
}

TEST(DistortionMesh, CopiesTakeEverythingButTheSourceRectangle) {
    MemoryImage image;
    image.Create(40, 40);
    DistortionMesh mesh(3, 2);
    const Rect part(0, 0, 20, 20);
    mesh.SetImage(&image, &part);
    mesh.SetSize(60, 30);
    mesh.SetDrawMode(1);
    mesh.SetVertexPosition(2, 1, 1, 2, 1);

    DistortionMesh copy(mesh);
    // A new copy starts with an empty source rectangle but takes the vertices as they are,
    // including the one that was moved.
    EXPECT_EQ(copy.GetSourceRect(), Rect());
    EXPECT_EQ(copy.GetImage(), &image);
    EXPECT_EQ(copy.GetDrawMode(), 1);
    EXPECT_FLOAT_EQ(copy.GetVertex(2, 1).x, 1);

    DistortionMesh assigned(2, 2);
    const Rect own(1, 2, 3, 4);
    // Assignment leaves the target's own rectangle in place, whereas the grid is replaced: two
    // columns become three, and the cell width is 60 / 2 = 30.
    assigned.SetSourceRect(own);
    assigned = mesh;
    EXPECT_EQ(assigned.GetSourceRect(), own);
    EXPECT_EQ(assigned.GetColumns(), 3);
    EXPECT_FLOAT_EQ(assigned.GetCellWidth(), 30);
    EXPECT_FLOAT_EQ(assigned.GetVertex(2, 1).y, 2);
}
