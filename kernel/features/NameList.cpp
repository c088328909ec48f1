#include <xj3d/NameList.h>
#include <xj3d/TopoNaming.h>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

namespace xj3d {

const DressUpCodes kChamferCodes{1501, 1503, 1504, 1505};
const DressUpCodes kFilletCodes{1551, 1553, 1554, 1555};
const DressUpCodes kShellCodes{1601, 0, 1603, 1604};
const DressUpCodes kDraftCodes{1651, 0, 1653, 1654};

unsigned int findEdgesByNames(const TopoNaming& naming, const std::vector<uint32_t>& edgeNames,
                              const std::vector<uint32_t>& faceNames, const DressUpCodes& codes,
                              std::vector<TopoDS_Shape>& edges)
{
    if (edgeNames.empty() && faceNames.empty())
        return codes.invalidData;
    std::vector<TopoName> edgeList;
    std::vector<TopoName> faceList;
    if ((!edgeNames.empty() && !decodeNames(edgeNames, edgeList)) ||
        (!faceNames.empty() && !decodeNames(faceNames, faceList)))
        return codes.invalidData;
    for (const TopoName& name : edgeList) {
        const TopoDS_Shape edge = naming.getShape(TopAbs_EDGE, name);
        if (edge.IsNull())
            return codes.missingEdge;
        edges.push_back(edge);
    }
    for (const TopoName& name : faceList) {
        const TopoDS_Shape face = naming.getShape(TopAbs_FACE, name);
        if (face.IsNull())
            return codes.missingFace;
        TopTools_IndexedMapOfShape faceEdges;
        TopExp::MapShapes(face, TopAbs_EDGE, faceEdges);
        for (int i = 1; i <= faceEdges.Extent(); ++i)
            edges.push_back(faceEdges(i));
    }
    return 0;
}

unsigned int findFacesByNames(const TopoNaming& naming, const TopoDS_Shape& shape,
                              const std::vector<uint32_t>& faceNames, const DressUpCodes& codes,
                              std::vector<TopoDS_Shape>& faces)
{
    std::vector<TopoName> names;
    if (!decodeNames(faceNames, names))
        return codes.invalidData;
    // The table keeps a face as it was first stored, often turned the other
    // way than in the solid (a cap swept to a negative depth, a cut's tool
    // face, a mirrored face); what the operations read from a face, such as
    // the outward side a draft pulls along, is its orientation in the shape.
    TopTools_IndexedMapOfShape shapeFaces;
    if (!shape.IsNull())
        TopExp::MapShapes(shape, TopAbs_FACE, shapeFaces);
    for (const TopoName& name : names) {
        const TopoDS_Shape face = naming.getShape(TopAbs_FACE, name);
        const int index = face.IsNull() ? 0 : shapeFaces.FindIndex(face);
        if (index == 0)
            return codes.missingFace;
        faces.push_back(shapeFaces(index));
    }
    return 0;
}

}  // namespace xj3d
