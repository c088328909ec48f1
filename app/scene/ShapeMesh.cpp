/*
 * Triangulates a shape for display and flattens the result into index and vertex arrays. The mesh
 * builder first has the shape meshed with a deflection derived from its box size; the
 * triangulations stay on the shape, and the builder then reads them back face by face. While
 * meshing, a factory supplies an algorithm that chooses between two triangulators for each face.
 * All nodes go into one vertex array, and a running base offset turns each face's own 1-based node
 * numbers into positions in it. Counting, filling and recording must therefore visit faces and
 * edges in the same order and skip the same ones.
 */
#include "scene/ShapeMesh.h"

#include "scene/Conversions.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_Context.hxx>
#include <BRepMesh_DelabellaMeshAlgoFactory.hxx>
#include <BRepMesh_FaceDiscret.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomLib.hxx>
#include <Geom_Surface.hxx>
#include <IMeshData_Curve.hxx>
#include <IMeshData_Edge.hxx>
#include <IMeshData_Face.hxx>
#include <IMeshData_Wire.hxx>
#include <IMeshTools_MeshAlgo.hxx>
#include <IMeshTools_MeshAlgoFactory.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_Polygon3D.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp.hxx>

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

// Decides per face which triangulation meshes it: Delabella for a face with a
// long boundary (or for every face), the default one otherwise and whenever
// Delabella leaves the face without a new triangulation.
class BoundaryMeshAlgo : public IMeshTools_MeshAlgo {
public:
    BoundaryMeshAlgo(GeomAbs_SurfaceType type, bool everyFaceByDelabella) : type_(type), everyFace_(everyFaceByDelabella)
    {
    }

    void Perform(const IMeshData::IFaceHandle& face, const IMeshTools_Parameters& parameters,
                 const Message_ProgressRange& range) override
    {
        // More than 300 segments are needed: four edges of 76 points have 4 x 75 = 300 and stay
        // with the default, four of 77 have 304 and go to Delabella.
        if (everyFace_ || boundarySegments(*face) > kDelabellaBoundarySegments) {
            static const Handle(IMeshTools_MeshAlgoFactory) delabella = new BRepMesh_DelabellaMeshAlgoFactory;
            TopLoc_Location location;
            // Held by a handle of its own, so the old triangulation stays alive and the comparison
            // below can tell a new one from one that was there before the meshing.
            const Handle(Poly_Triangulation) before = BRep_Tool::Triangulation(face->GetFace(), location);
            delabella->GetAlgo(type_, parameters)->Perform(face, parameters, range);
            const Handle(Poly_Triangulation) after = BRep_Tool::Triangulation(face->GetFace(), location);
            if (!after.IsNull() && after != before && !face->IsSet(IMeshData_Failure))
                return;
            // Clears the failure mark that Delabella may have left; the face would otherwise still
            // count as failed after the default triangulation.
            face->UnsetStatus(IMeshData_Failure);
        }
        static const Handle(IMeshTools_MeshAlgoFactory) plain = new BRepMesh_MeshAlgoFactory;
        plain->GetAlgo(type_, parameters)->Perform(face, parameters, range);
    }

private:
    static int boundarySegments(const IMeshData_Face& face)
    {
        int segments = 0;
        for (int w = 0; w < face.WiresNb(); ++w) {
            const IMeshData::IWireHandle& wire = face.GetWire(w);
            // A curve of n points has n - 1 segments; the maximum keeps a curve without points
            // from counting as -1.
            for (int e = 0; e < wire->EdgesNb(); ++e)
                segments += std::max(0, wire->GetEdge(e)->GetCurve()->ParametersNb() - 1);
        }
        return segments;
    }

    GeomAbs_SurfaceType type_;
    bool everyFace_;
};

class BoundaryMeshAlgoFactory : public IMeshTools_MeshAlgoFactory {
public:
    explicit BoundaryMeshAlgoFactory(bool everyFaceByDelabella) : everyFace_(everyFaceByDelabella) {}

    // The surface type travels with the algorithm because Perform needs it to ask the real
    // factories for theirs.
    Handle(IMeshTools_MeshAlgo) GetAlgo(const GeomAbs_SurfaceType type, const IMeshTools_Parameters&) const override
    {
        return new BoundaryMeshAlgo(type, everyFace_);
    }

private:
    bool everyFace_;
};

// The shape's box as the view sizes it: triangulations included, no gap.
Bnd_Box displayBox(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    // The last argument lets existing triangulations take part, so the box of a shape already
    // meshed can differ from that of a fresh copy.
    BRepBndLib::Add(shape, box, true);
    box.SetGap(0.0);
    return box;
}

// Triangles of the faces' triangulations.
double triangleCount(const TopoDS_Shape& shape)
{
    // Kept as a double because the caller scales a deflection by it. A face that occurs twice in
    // the shape is counted twice.
    double triangles = 0.0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), location);
        if (!triangulation.IsNull())
            triangles += triangulation->NbTriangles();
    }
    return triangles;
}

}  // namespace

void meshFaces(const TopoDS_Shape& shape, double deflection, bool relative, double angle, bool everyFaceByDelabella)
{
    // Created empty, since the constructors that take a shape mesh at once, before the context
    // with the face algorithm could be given.
    BRepMesh_IncrementalMesh mesher;
    mesher.SetShape(shape);
    IMeshTools_Parameters& parameters = mesher.ChangeParameters();
    parameters.Deflection = deflection;
    parameters.Angle = angle;
    parameters.Relative = relative;
    parameters.InParallel = Standard_True;
    const Handle(IMeshTools_Context) context = new BRepMesh_Context;
    context->SetFaceDiscret(new BRepMesh_FaceDiscret(new BoundaryMeshAlgoFactory(everyFaceByDelabella)));
    mesher.Perform(context);
}

double meshDeflection(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    // Extents of 1000, 800 and 600 add up to 2400 and give a deflection of 1. The cap of 20 is
    // reached at a sum of 48000.
    double deflection = ((xmax - xmin) + (ymax - ymin) + (zmax - zmin)) / 2400.0;
    // Written as a negation so that NaN is caught along with zero, negative and denormal sums.
    if (!(deflection >= DBL_MIN))
        deflection = 1e-7;
    if (deflection > 20.0)
        deflection = 20.0;
    return deflection;
}

double summedBoxExtents(const TopoDS_Shape& shape)
{
    const Bnd_Box box = displayBox(shape);
    // A void box has no corners, and reading them would throw.
    if (box.IsVoid())
        return 0.0;
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    return (xmax - xmin) + (ymax - ymin) + (zmax - zmin);
}

double meshForDisplay(const TopoDS_Shape& shape)
{
    double xmin, ymin, zmin, xmax, ymax, zmax;
    displayBox(shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const double deflection = meshDeflection(xmin, ymin, zmin, xmax, ymax, zmax);
    const double size = (xmax - xmin) + (ymax - ymin) + (zmax - zmin);
    // Also takes the ordinary path when the size is NaN, as the comparison then fails.
    if (!(size > kLargeShapeSize)) {
        meshFaces(shape, deflection, false, 0.5);
        return deflection;
    }

    // The capped deflection meshes a large shape ever finer relative to its
    // size. Only curved faces gain triangles as the deflection falls, about
    // as its inverse (surfaces curved both ways; those curved one way gain
    // fewer): a copy of them is meshed first at 1/2400 of the size, and the
    // deflection is relaxed as far as needed to keep their count,
    // extrapolated from there, within the budget, but never beyond that
    // first deflection.
    BRep_Builder builder;
    TopoDS_Compound curved;
    builder.MakeCompound(curved);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        // Only the surface type is wanted, so the adaptor is told not to work out the face's
        // parameter bounds.
        if (BRepAdaptor_Surface(TopoDS::Face(ex.Current()), Standard_False).GetType() != GeomAbs_Plane)
            builder.Add(curved, ex.Current());
    }
    const double trial = size / 2400.0;
    double chosen = deflection;
    // Without curved faces there is nothing to count, and the capped deflection stands.
    if (TopoDS_Iterator(curved).More()) {
        // The copy shares the geometry but leaves out any mesh, so the trial triangles do not land
        // on the real shape and no older ones are counted.
        const TopoDS_Shape unmeshed = BRepBuilderAPI_Copy(curved, Standard_False, Standard_False).Shape();
        meshFaces(unmeshed, trial, false, 0.5, true);
        // For a size of 240000 the trial is 100 and the capped deflection 20. A trial count of
        // 5000 asks for 10, raised to 20; 20000 gives 40; 80000 asks for 160, held at 100.
        chosen = std::min(trial, std::max(deflection, trial * triangleCount(unmeshed) / kDisplayTriangleBudget));
    }
    meshFaces(shape, chosen, false, 0.5, true);
    return chosen;
}

// Works in passes: mesh the shape, count nodes and triangles, size the arrays, then fill in the
// faces, the free edges and the vertices, and last the segment indices. Arrays the mesh already
// holds are resized in place, so other holders of them see the new contents.
int meshShape(const TopoDS_Shape& shape, ShapeMesh& mesh)
{
    if (shape.IsNull())
        return 1;
    if (!TopExp_Explorer(shape, TopAbs_FACE).More())
        return 1;

    if (!mesh.vertices)
        mesh.vertices = new osg::Vec3Array;
    if (!mesh.normals)
        mesh.normals = new osg::Vec3Array;
    if (!mesh.faceIndices)
        mesh.faceIndices = new osg::UIntArray;
    if (!mesh.edgeIndices)
        mesh.edgeIndices = new osg::UIntArray;
    osg::Vec3Array& vertices = *mesh.vertices;
    osg::Vec3Array& normals = *mesh.normals;
    osg::UIntArray& faceIndices = *mesh.faceIndices;
    osg::UIntArray& edgeIndices = *mesh.edgeIndices;

    // Must precede the counting, which reads the triangulations and polygons that this leaves on
    // the shape.
    meshForDisplay(shape);

    TopTools_IndexedMapOfShape faceMap;
    TopTools_IndexedMapOfShape edgeMap;
    TopTools_IndexedMapOfShape vertexMap;
    // The maps number from 1 and ignore orientation, so an edge shared by two faces has one entry;
    // the records use the same number less 1.
    TopExp::MapShapes(shape, TopAbs_FACE, faceMap);
    TopExp::MapShapes(shape, TopAbs_EDGE, edgeMap);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertexMap);

    // Edges that lie on some face, by shape identity: a hash-code set could
    // take a free edge for a face edge when two hashes collide.
    TopTools_IndexedMapOfShape faceEdges;
    size_t nodeCount = 0;
    size_t triangleCount = 0;
    for (int f = 1; f <= faceMap.Extent(); ++f) {
        const TopoDS_Face& face = TopoDS::Face(faceMap(f));
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
            faceEdges.Add(ex.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
        if (!triangulation.IsNull()) {
            nodeCount += triangulation->NbNodes();
            triangleCount += triangulation->NbTriangles();
        }
    }
    const int edgeCount = edgeMap.Extent();
    size_t freePointCount = 0;
    for (int e = 1; e <= edgeCount; ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeMap(e));
        if (faceEdges.Contains(edge))
            continue;
        TopLoc_Location location;
        const Handle(Poly_Polygon3D)& polygon = BRep_Tool::Polygon3D(edge, location);
        if (!polygon.IsNull())
            freePointCount += polygon->NbNodes();
    }

    // A box meshed with four nodes on each of its six faces has 24 face nodes, no free edges and 8
    // vertices: 32 positions but 24 normals, as only face nodes have one.
    vertices.resize(nodeCount + freePointCount + vertexMap.Extent());
    normals.resize(nodeCount);
    faceIndices.clear();
    faceIndices.reserve(3 * triangleCount);
    mesh.faceRecords.assign(faceMap.Extent(), SolidFaceRecord());

    // Polylines by edge-map index (1-based; entry 0 unused).
    std::vector<std::vector<uint32_t>> polylines(edgeCount + 1);
    // An edge is pending until some face has supplied its polyline; later faces, or the second
    // pass over a seam, then leave it alone so that it is not drawn twice.
    std::vector<bool> pending(edgeCount + 1, true);
    uint32_t base = 0;

    for (int f = 1; f <= faceMap.Extent(); ++f) {
        const TopoDS_Face& face = TopoDS::Face(faceMap(f));
        SolidFaceRecord& record = mesh.faceRecords[f - 1];
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
        // The face keeps an empty record, so the records after it still match their face numbers,
        // and base stays where it is.
        if (triangulation.IsNull())
            continue;
        // Nodes are stored in the triangulation's own frame and need the face's location to reach
        // the shape's coordinates.
        const bool moved = !location.IsIdentity();
        const gp_Trsf trsf = location.Transformation();
        const int nodes = triangulation->NbNodes();

        for (int i = 1; i <= nodes; ++i) {
            gp_Pnt p = triangulation->Node(i);
            if (moved)
                p.Transform(trsf);
            vertices[base + i - 1] = toVec3f(p.XYZ());
        }

        // Missing normals are estimated from the surface and stored on the triangulation, so a
        // later call finds them there. They are stored without the face's orientation and
        // location, which are applied when they are read below.
        if (!triangulation->HasNormals()) {
            TopLoc_Location surfaceLocation;
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, surfaceLocation);
            const bool usable = triangulation->HasUVNodes() && !surface.IsNull();
            triangulation->AddNormals();
            for (int i = 1; i <= nodes; ++i) {
                gp_Dir normal = gp::DZ();
                gp_Dir estimated;
                // An answer of 2 or more means no usable normal at that point; the node then keeps
                // the Z direction, as do all nodes when the parameters or the surface are lacking.
                if (usable && GeomLib::NormEstim(surface, triangulation->UVNode(i), 1e-7, estimated) < 2)
                    normal = estimated;
                triangulation->SetNormal(i, normal);
            }
        }
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= nodes; ++i) {
            gp_Vec3f stored;
            triangulation->Normal(i, stored);
            gp_Vec normal(stored.x(), stored.y(), stored.z());
            if (reversed)
                normal.Reverse();
            if (moved)
                normal.Transform(trsf);
            normals[base + i - 1] = toVec3f(normal.XYZ());
        }

        const bool forward = face.Orientation() == TopAbs_FORWARD;
        for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
            int p, q, r;
            triangulation->Triangle(t).Get(p, q, r);
            // A reversed face has its first two corners swapped so that the winding turns along
            // with the normal: with base 10, triangle 1, 2, 3 becomes 11, 10, 12 instead of 10,
            // 11, 12.
            if (forward) {
                faceIndices.push_back(base + p - 1);
                faceIndices.push_back(base + q - 1);
            } else {
                faceIndices.push_back(base + q - 1);
                faceIndices.push_back(base + p - 1);
            }
            faceIndices.push_back(base + r - 1);
        }

        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
            const int a = edgeMap.FindIndex(edge);
            // Recorded before the pending test, so each face lists its edges even when another
            // face supplied the polyline.
            record.edgeIndices.push_back(static_cast<uint32_t>(a - 1));
            if (a <= 0 || !pending[a])
                continue;
            const Handle(Poly_PolygonOnTriangulation)& polygon =
                BRep_Tool::PolygonOnTriangulation(edge, triangulation, location);
            // The edge stays pending, and another face that shares it may still supply the
            // polyline.
            if (polygon.IsNull())
                continue;
            std::vector<uint32_t>& polyline = polylines[a];
            // The polygon holds node numbers of this face's triangulation, so the edge reuses the
            // face's vertices: with base 24, node 3 is position 26.
            for (int k = 1; k <= polygon->NbNodes(); ++k)
                polyline.push_back(base + polygon->Node(k) - 1);
            pending[a] = false;
        }
        record.triangleCount = static_cast<uint32_t>(triangulation->NbTriangles());
        // Advanced only after the edges are done, as their polylines still need this face's base.
        base += static_cast<uint32_t>(nodes);
    }

    for (int e = 1; e <= edgeCount; ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeMap(e));
        // The same two tests as in the counting pass; if they differed, the points would no longer
        // fit the space reserved for them.
        if (faceEdges.Contains(edge))
            continue;
        TopLoc_Location location;
        const Handle(Poly_Polygon3D)& polygon = BRep_Tool::Polygon3D(edge, location);
        if (polygon.IsNull())
            continue;
        const bool moved = !location.IsIdentity();
        const TColgp_Array1OfPnt& points = polygon->Nodes();
        std::vector<uint32_t>& polyline = polylines[e];
        for (int k = points.Lower(); k <= points.Upper(); ++k) {
            gp_Pnt p = points(k);
            if (moved)
                p.Transform(location.Transformation());
            vertices[base] = toVec3f(p.XYZ());
            polyline.push_back(base++);
        }
    }

    for (int v = 1; v <= vertexMap.Extent(); ++v)
        vertices[base + v - 1] = toVec3f(BRep_Tool::Pnt(TopoDS::Vertex(vertexMap(v))).XYZ());

    // One record per edge-map index, so that a record's position is always
    // the edge's number; an edge without a polyline keeps an empty record.
    mesh.edgeRecords.assign(edgeCount, SolidEdgeRecord());
    size_t segmentTotal = 0;
    for (int e = 1; e <= edgeCount; ++e) {
        const size_t n = polylines[e].size();
        // A single point makes no segment, so such an edge is recorded like one without a
        // polyline.
        if (n > 1) {
            mesh.edgeRecords[e - 1].segmentCount = static_cast<uint32_t>(n - 1);
            segmentTotal += n - 1;
        }
    }
    edgeIndices.clear();
    edgeIndices.reserve(2 * segmentTotal);
    for (int e = 1; e <= edgeCount; ++e) {
        const std::vector<uint32_t>& polyline = polylines[e];
        // Adding 1 on the left avoids subtracting from the unsigned size of an empty polyline,
        // which would wrap around. Points 7, 8, 9 give the pairs 7, 8 and 8, 9.
        for (size_t m = 0; m + 1 < polyline.size(); ++m) {
            edgeIndices.push_back(polyline[m]);
            edgeIndices.push_back(polyline[m + 1]);
        }
    }
    return 0;
}
