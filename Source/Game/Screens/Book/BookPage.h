#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <memory>

class TiXmlElement;

namespace Kit {

class DistortionMesh;
class Graphics;

// The shape of one page of the open book: rows of vertices read from a "Page"
// element (one row per "Spline" child), and the distortion mesh built from them,
// which bends whatever picture it shows into the page's curve. After loading the
// first point of the first row is (0, 0).
class BookPage {
public:
    BookPage() = default;
    BookPage(const BookPage& other) { Assign(other); }
    BookPage& operator=(const BookPage& other) {
        Assign(other);
        return *this;
    }
    virtual ~BookPage() = default;

    // Every setting of the other page; the mesh is a copy of the other's.
    void Assign(const BookPage& other);
    // The mesh at (x, y); the page's own position is not added.
    void Draw(Graphics* g, int x, int y) const;
    // False without an element. The "Spline" rows, each sorted by x, shifted by the
    // "shift" pair, mirrored about "mirror" and moved so the first point is (0, 0).
    bool LoadFromXml(const TiXmlElement* element);

    const PointGrid& GetPoints() const { return points; }
    PointGrid& GetPoints() { return points; }
    const std::shared_ptr<DistortionMesh>& GetMesh() const { return mesh; }
    const Point& GetPosition() const { return position; }
    float GetMeshWidth() const { return meshWidth; }
    float GetMeshHeight() const { return meshHeight; }
    int GetMirror() const { return mirror; }
    const SharedImageRef& GetImage() const { return image; }

    // A new mesh without a picture, sized to the points' bounding rectangle.
    void BuildMesh();
    // A new mesh showing the picture (sized to the points' bounds), or else the
    // page's own image (sized meshWidth x meshHeight); nothing without either.
    void RebuildMesh(const SharedImageRef& picture);
    // RebuildMesh with the picture; nothing for none.
    void SetMeshImage(const SharedImageRef& picture);
    // Keeps the image and rebuilds the mesh around it.
    void SetImage(const SharedImageRef& picture);

    // A new mesh with the page's grid showing the whole picture: the page's shape
    // printed with that picture (null without points; no picture yet for none).
    // The caller keeps the picture alive as long as the mesh.
    std::shared_ptr<DistortionMesh> ShapeMesh(Image* picture) const;

    // Where the point (x, y) of a page picture of pageWidth x pageHeight lands
    // on the bent page, following the mesh's cells; the point itself without a mesh.
    Vec2 MapPicturePoint(float x, float y, float pageWidth, float pageHeight) const;
    // A mesh of columns x rows showing the picture of one area of the page picture
    // (the picture is that area's size), bent as the page bends that area. Far
    // smaller than a page-sized picture on a copy of the page's mesh. The picture
    // may come later (DistortionMesh::SetImage); null for an empty area.
    std::shared_ptr<DistortionMesh> AreaMesh(Image* picture, const Rect& area, float pageWidth,
                                             float pageHeight, int columns = 6, int rows = 6) const;
    // The outline of an area of the page picture on the bent page, closed (its
    // last point repeats the first), `steps` points along each edge.
    PointList AreaOutline(const Rect& area, float pageWidth, float pageHeight, int steps = 5) const;

private:
    bool CanBuild() const;
    void PlacePoints(DistortionMesh& target) const;

    PointGrid points;
    std::shared_ptr<DistortionMesh> mesh;
    Point position;
    SharedImageRef image;
    SharedImageRef meshPicture; // what the mesh shows, kept alive with it
    float meshWidth = 0;
    float meshHeight = 0;
    int mirror = 0;
};

} // namespace Kit
