#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

struct SolidFaceRecord {
    uint32_t triangleCount = 0;
    // Edge-map index (0-based) of every edge met exploring the face, repeats kept.
    std::vector<uint32_t> edgeIndices;
    uint32_t flags = 0;  // 0x1 the face carries its own colour
};

struct SolidEdgeRecord {
    uint32_t segmentCount = 0;  // 0 for an edge without polyline
    uint32_t flags = 0;         // 0x1 selected
};

// The display mesh of a shape, in the shape's own coordinates: plain arrays
// that a node hands to its geometries, made without a graphics context.
//
// Face and edge numbers are the 0-based indices of the shape's face and edge
// maps (TopExp::MapShapes); there is one edge record per edge-map index, an
// edge without polyline having an empty one.
struct ShapeMesh {
    // The nodes of every face, face after face; then the polyline points of
    // the edges that bound no face; then the shape's vertices.
    osg::ref_ptr<osg::Vec3Array> vertices;
    // One per face node, pointing out of the material.
    osg::ref_ptr<osg::Vec3Array> normals;
    // Three per triangle, face after face, counter-clockwise seen from outside.
    osg::ref_ptr<osg::UIntArray> faceIndices;
    // Two per segment, edge after edge in edge-map order.
    osg::ref_ptr<osg::UIntArray> edgeIndices;
    std::vector<SolidFaceRecord> faceRecords;
    std::vector<SolidEdgeRecord> edgeRecords;
};

// Meshes the shape (Open CASCADE keeps the triangulation on it) and fills the
// mesh anew, reusing the arrays it already has and making those it lacks.
// 1, the mesh untouched, when the shape has no face (nothing to show).
// Open CASCADE failures pass through.
int meshShape(const TopoDS_Shape& shape, ShapeMesh& mesh);

// Meshes the shape (faces into triangles, free edges into polygons) for the
// view; Open CASCADE keeps the result on the shape. Returns the linear
// deflection used: meshDeflection of the shape's box, with an angular
// deflection of 0.5 and the default triangulation (meshFaces). A large shape
// (kLargeShapeSize) is triangulated by Delabella throughout, and meshed
// coarser when meshDeflection would give its curved faces more than
// kDisplayTriangleBudget triangles.
double meshForDisplay(const TopoDS_Shape& shape);

// Linear deflection for meshing a shape: 1/2400 of its summed box extents,
// at most 20, and 1e-7 when the sum is not a positive normal number.
double meshDeflection(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);

// The summed extents of the shape's box (triangulations included, no gap);
// 0 for a shape without geometry.
double summedBoxExtents(const TopoDS_Shape& shape);

// Summed box extents beyond which a shape is large. The default
// triangulation's time grows with a face's size even for the same mesh (a
// torus ten times larger, meshed into the same triangles, takes three to
// five times longer; one of radius 1,000,000 minutes), so every face of a
// large shape is triangulated by Delabella, which does not slow down so.
constexpr double kLargeShapeSize = 100000.0;

// Triangles that the curved faces of a large shape may get in the view: the
// largest torus that the view must show meshes into them in well under two
// seconds.
constexpr double kDisplayTriangleBudget = 50000.0;

// Boundary segments beyond which a face is triangulated by Delabella: the
// default triangulation's time and memory grow with the square of a face's
// boundary nodes, Delabella's far more slowly; from this length on Delabella
// takes clearly less time (a quarter less on a planar face, half at 1,000).
constexpr int kDelabellaBoundarySegments = 300;

// Meshes the faces and free edges of the shape in parallel with Open
// CASCADE's incremental mesher and the given deflections, keeping the result
// on the shape. Faces whose discretised boundary has more than
// kDelabellaBoundarySegments segments, or every face when everyFaceByDelabella,
// are triangulated by Delabella, the others by the default triangulation; a
// face that Delabella leaves without triangles is done by the default one.
void meshFaces(const TopoDS_Shape& shape, double deflection, bool relative, double angle,
               bool everyFaceByDelabella = false);
