/*
 * Keeps a page's shape as rows of points and turns it into distortion meshes that bend a flat
 * picture onto the page. LoadFromXml reads and normalises the rows, then BuildMesh or RebuildMesh
 * makes the page's own mesh from them. MapPicturePoint looks positions up in that mesh, and
 * AreaMesh and AreaOutline rely on it for parts of a page, so the mesh has to be built before they
 * can follow the curve. ShapeMesh needs only the rows and leaves the page unchanged.
 */
#include "Game/Screens/Book/BookPage.h"

#include "Framework/Graphics/MemoryImage.h"
#include "libCore/DistortionMesh.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>

namespace Kit {

namespace {

// Sums of coordinates from data stay within int.
int Saturated(long long value) {
    // The callers add in long long, so INT_MAX plus a shift of 10 arrives here intact and comes
    // out as INT_MAX instead of overflowing.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void SortByX(PointList& row) {
    std::sort(row.begin(), row.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
}

} // namespace

void BookPage::Assign(const BookPage& other) {
    if (&other == this)
        return;
    points = other.points;
    position = other.position;
    image = other.image;
    meshPicture = other.meshPicture;
    meshWidth = other.meshWidth;
    meshHeight = other.meshHeight;
    mirror = other.mirror;
    // The copy gets a mesh object of its own, so placing vertices in one page's mesh does not move
    // the other's.
    mesh = other.mesh ? std::make_shared<DistortionMesh>(*other.mesh) : nullptr;
    if (mesh && other.mesh->GetImage())
        mesh->SetImage(other.mesh->GetImage());
}

void BookPage::Draw(Graphics* g, int x, int y) const {
    if (mesh)
        mesh->Draw(g, static_cast<float>(x), static_cast<float>(y));
}

bool BookPage::LoadFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    // Only the rows are replaced here. A mesh built earlier keeps its old shape until BuildMesh or
    // RebuildMesh runs.
    points.clear();
    GetXmlPoint(element, position.x, position.y);
    GetXmlFloatAttr(element, "meshWidth", meshWidth);
    GetXmlFloatAttr(element, "meshHeight", meshHeight);
    int shiftX = 0, shiftY = 0;
    // An unreadable pair counts as no shift, even if one of its numbers was already stored.
    if (!GetXmlIntPairAttr(element, L"shift", shiftX, shiftY))
        shiftX = shiftY = 0;

    for (const TiXmlElement* spline = element->FirstChildElement("Spline"); spline;
         spline = spline->NextSiblingElement("Spline")) {
        PointList row;
        for (const TiXmlElement* p = spline->FirstChildElement("Point"); p;
             p = p->NextSiblingElement("Point")) {
            int x = 0, y = 0;
            GetXmlPoint(p, x, y);
            row.emplace_back(Saturated(static_cast<long long>(x) + shiftX),
                             Saturated(static_cast<long long>(y) + shiftY));
        }
        // A point's index in its row becomes its mesh column, so the points must run from left to
        // right whatever their order in the file.
        SortByX(row);
        points.push_back(std::move(row));
    }

    int axis = 0;
    if (GetXmlIntAttr(element, "mirror", axis)) {
        mirror = axis;
        // Reflecting about the axis reverses each row, hence the second sort. With axis 100, x
        // values 30 and 80 become 170 and 120, and are put back in order as 120 and 170.
        for (PointList& row : points) {
            for (Point& p : row)
                p.x = Saturated(2LL * axis - p.x);
            SortByX(row);
        }
    }

    if (!points.empty() && !points.front().empty()) {
        // The first point of the first row becomes (0, 0) and the rest are relative to it: with
        // origin (40, 10), the point (90, 25) becomes (50, 15). The origin has to be a copy,
        // because the loop zeroes that very point first.
        const Point origin = points.front().front();
        for (PointList& row : points)
            for (Point& p : row)
                p = Point(Saturated(static_cast<long long>(p.x) - origin.x),
                          Saturated(static_cast<long long>(p.y) - origin.y));
    }
    return true;
}

bool BookPage::CanBuild() const {
    // The first row gives the number of mesh columns, so it must not be empty.
    return meshWidth != 0 && meshHeight != 0 && !points.empty() && !points.front().empty();
}

// Row i of the points fills mesh row i, and point j its column j. The target must have been
// created with one column for each point of the first row and one row for each spline.
void BookPage::PlacePoints(DistortionMesh& target) const {
    target.ResetVertices(0xFFFFFFFFu);
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = 0; j < points[i].size(); ++j)
            target.SetVertexPosition(static_cast<int>(j), static_cast<int>(i),
                                     static_cast<float>(points[i][j].x), static_cast<float>(points[i][j].y),
                                     1);
}

void BookPage::BuildMesh() {
    // A shape that cannot be built leaves the current mesh in place.
    if (!CanBuild())
        return;
    auto built = std::make_shared<DistortionMesh>(static_cast<int>(points.front().size()),
                                                  static_cast<int>(points.size()));
    built->SetSmooth(true); // the page's small text stays whole
    const Rect bounds = BoundingRectOfPolylines(points);
    // Texture coordinates across the whole of a picture given later.
    built->SetSourceRect(Rect(0, 0, bounds.width, bounds.height));
    built->SetSize(static_cast<float>(bounds.width), static_cast<float>(bounds.height));
    PlacePoints(*built);
    mesh = std::move(built);
    // The new mesh has no picture yet, so the reference held for the previous one can go, after
    // that mesh has been replaced.
    meshPicture.reset();
}

// A given picture is stretched over the bounding rectangle of the points. Without one, the page's
// own image is used at meshWidth by meshHeight. With neither, the current mesh stays.
void BookPage::RebuildMesh(const SharedImageRef& picture) {
    if (!CanBuild() || (!picture && !image))
        return;
    auto built = std::make_shared<DistortionMesh>(static_cast<int>(points.front().size()),
                                                  static_cast<int>(points.size()));
    built->SetSmooth(true); // the page's small text stays whole
    if (picture) {
        built->SetImage(picture.get());
        const Rect bounds = BoundingRectOfPolylines(points);
        built->SetSize(static_cast<float>(bounds.width), static_cast<float>(bounds.height));
    } else {
        built->SetImage(image.get());
        built->SetSize(meshWidth, meshHeight);
    }
    PlacePoints(*built);
    mesh = std::move(built);
    // The mesh was given a bare pointer, so the page holds the reference that belongs to it. It
    // changes only after the mesh has been replaced, so the old picture is not released while this
    // page still has the old mesh.
    meshPicture = picture ? picture : image;
}

void BookPage::SetMeshImage(const SharedImageRef& picture) {
    if (picture)
        RebuildMesh(picture);
}

void BookPage::SetImage(const SharedImageRef& picture) {
    image = picture;
    // The empty argument selects the image just stored. If that is empty too, RebuildMesh returns
    // at once and the former mesh and its picture remain.
    RebuildMesh(nullptr);
}

// The page keeps neither the mesh nor a reference to the picture, so the caller looks after the
// picture's lifetime. Unlike BuildMesh, this works with a zero meshWidth or meshHeight.
std::shared_ptr<DistortionMesh> BookPage::ShapeMesh(Image* picture) const {
    if (!picture || points.empty() || points.front().empty())
        return nullptr;
    auto shaped = std::make_shared<DistortionMesh>(static_cast<int>(points.front().size()),
                                                   static_cast<int>(points.size()));
    shaped->SetSmooth(true); // the page's small text stays whole
    const Rect bounds = BoundingRectOfPolylines(points);
    shaped->SetSourceRect(Rect(0, 0, bounds.width, bounds.height)); // for a picture given later
    shaped->SetImage(picture);
    shaped->SetSize(static_cast<float>(bounds.width), static_cast<float>(bounds.height));
    PlacePoints(*shaped);
    return shaped;
}

Vec2 BookPage::MapPicturePoint(float x, float y, float pageWidth, float pageHeight) const {
    // Without a mesh of at least one cell, or with an empty page size, the point comes back
    // unchanged.
    if (!mesh || mesh->GetColumns() < 2 || mesh->GetRows() < 2 || pageWidth <= 0 || pageHeight <= 0)
        return Vec2(x, y);
    const int columns = mesh->GetColumns(), rows = mesh->GetRows();
    // The picture spans the grid evenly: its share across the width is the share
    // of the grid's columns, within a cell the mesh interpolates its corners.
    const float u = std::clamp(x / pageWidth, 0.0f, 1.0f) * static_cast<float>(columns - 1);
    const float v = std::clamp(y / pageHeight, 0.0f, 1.0f) * static_cast<float>(rows - 1);
    // The whole part picks the cell and the rest is the place within it: on a page 400 wide with 5
    // columns, x = 150 gives u = 1.5, so cell 1 and fu = 0.5. At x = 400, u is 4 and the limit
    // keeps cell 3 with fu = 1, which reaches the last column without reading past it.
    const int c = std::min(static_cast<int>(u), columns - 2);
    const int r = std::min(static_cast<int>(v), rows - 2);
    const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
    const MeshVertex& a = mesh->GetVertex(c, r);
    const MeshVertex& b = mesh->GetVertex(c + 1, r);
    const MeshVertex& d = mesh->GetVertex(c, r + 1);
    const MeshVertex& e = mesh->GetVertex(c + 1, r + 1);
    // Blends along the cell's top and bottom edges by fu, then between the two by fv. If the top
    // gives (5, 2), the bottom (5, 22) and fv is 0.25, the result is (5, 7).
    const float topX = a.x + (b.x - a.x) * fu, topY = a.y + (b.y - a.y) * fu;
    const float bottomX = d.x + (e.x - d.x) * fu, bottomY = d.y + (e.y - d.y) * fu;
    return Vec2(topX + (bottomX - topX) * fv, topY + (bottomY - topY) * fv);
}

std::shared_ptr<DistortionMesh> BookPage::AreaMesh(Image* picture, const Rect& area, float pageWidth,
                                                   float pageHeight, int columns, int rows) const {
    // Fewer than two columns or rows would make the divisions below divide by zero.
    if (columns < 2 || rows < 2 || area.width <= 0 || area.height <= 0)
        return nullptr;
    auto shaped = std::make_shared<DistortionMesh>(columns, rows);
    shaped->SetSmooth(true);                                    // the page's small text stays whole
    shaped->SetSourceRect(Rect(0, 0, area.width, area.height)); // for a picture given later
    shaped->SetImage(picture);
    shaped->SetSize(static_cast<float>(area.width), static_cast<float>(area.height));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Dividing by columns - 1 puts the last vertex on the area's far edge: x = 100, width
            // 60 and 4 columns give 100, 120, 140 and 160.
            const float x = static_cast<float>(area.x) + static_cast<float>(area.width) * c / (columns - 1);
            const float y = static_cast<float>(area.y) + static_cast<float>(area.height) * r / (rows - 1);
            const Vec2 at = MapPicturePoint(x, y, pageWidth, pageHeight);
            shaped->SetVertexPosition(c, r, at.x, at.y, 1);
        }
    return shaped;
}

PointList BookPage::AreaOutline(const Rect& area, float pageWidth, float pageHeight, int steps) const {
    PointList outline;
    if (steps < 1)
        return outline;
    const float x = static_cast<float>(area.x), y = static_cast<float>(area.y);
    const float w = static_cast<float>(area.width), h = static_cast<float>(area.height);
    // The first corner is repeated at the end so that the fourth edge also finds its end point at
    // edge + 1.
    const float corners[5][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const float px = corners[edge][0] + (corners[edge + 1][0] - corners[edge][0]) * t;
            const float py = corners[edge][1] + (corners[edge + 1][1] - corners[edge][1]) * t;
            const Vec2 at = MapPicturePoint(px, py, pageWidth, pageHeight);
            outline.emplace_back(TruncToInt(at.x), TruncToInt(at.y));
        }
    // Repeats the first point to close the outline; the check on steps ensures that there is one.
    outline.push_back(outline.front());
    return outline;
}

} // namespace Kit
