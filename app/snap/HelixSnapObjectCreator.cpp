/*
 * Reads the helix's end points straight from the vertices of its edge, already in model space, so
 * no sketch plane is involved.
 */
#include "snap/HelixSnapObjectCreator.h"

#include "snap/SnapPoint.h"

#include <xj3d/CurveImpl.h>
#include <xj3d/Helix.h>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

SnapObjectList HelixSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Helix* helix = xj3d::Helix::cast(element);
    if (!helix)
        return {};
    // The static cast relies on a helix's implementation being a CurveImpl.
    const TopoDS_Edge& edge = static_cast<const xj3d::CurveImpl*>(helix->getImpl())->getEdge();
    if (edge.IsNull())
        return {};
    SnapObjectList snaps;
    TopTools_IndexedMapOfShape vertices;
    // The map holds each vertex once and counts from 1.
    TopExp::MapShapes(edge, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
        snaps.push_back(makeSnapEndPoint(helix->getId(), osg::Vec3d(p.X(), p.Y(), p.Z())));
    }
    return snaps;
}
