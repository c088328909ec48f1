// First names of freshly generated solids: swept faces and edges take the ids
// of the sketch entities they came from, caps the id of the feature, and
// shapes without a sketch origin their enumeration order.

#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/TopoNaming.h>

#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeSweep.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <set>

namespace xj3d {

namespace {

// Gives first names to the faces and edges of swept, lofted and piped shapes, as lists of sketch
// entity ids and the feature's id. Each naming method asks the builder what the profile edges
// generated, names the caps and their edges from the builder's first and last shapes, and names
// what the joints between neighbouring edges generated. Cap edges are paired with records by
// position, so records must follow the order in which the edges are mapped. Some later steps read
// names set by earlier ones, so the steps cannot be reordered freely.
TopTools_IndexedMapOfShape mapOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    // A null shape gives an empty map, so callers can compare counts without testing for null
    // first.
    if (!shape.IsNull())
        TopExp::MapShapes(shape, type, map);
    return map;
}

// Visits the vertex joining each record's edge to the next record's edge of
// its wire (the last record of a wire is followed by the wire's first one),
// each vertex once, with the builder's list of what the joint generated.
// `count` records are visited (all of them unless given).
template <class Visit>
void forEachJoint(const std::vector<ProfileEdge>& records, size_t count, BRepBuilderAPI_MakeShape& builder,
                  ShapeSet& visited, Visit&& visit)
{
    for (size_t i = 0; i < count && i < records.size(); ++i) {
        const ProfileEdge& record = records[i];
        // A wireStart of 0 or more marks the last record of a wire and holds the index of its
        // first. With four records and wireStart 0 on record 3, the pairs are 0-1, 1-2, 2-3 and
        // 3-0. A wire of one closed edge is its own next.
        const size_t nextIndex = record.wireStart >= 0 ? static_cast<size_t>(record.wireStart) : i + 1;
        if (nextIndex >= records.size())
            continue;
        const ProfileEdge& next = records[nextIndex];
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopoDS_Vertex nextFirst;
        TopoDS_Vertex nextLast;
        TopExp::Vertices(record.edge, first, last);
        TopExp::Vertices(next.edge, nextFirst, nextLast);
        auto meetsNext = [&](const TopoDS_Vertex& vertex) {
            // Comparing the TShape ignores orientation, which can differ between the two edges
            // that share the vertex.
            return !vertex.IsNull() && ((!nextFirst.IsNull() && vertex.TShape() == nextFirst.TShape()) ||
                                        (!nextLast.IsNull() && vertex.TShape() == nextLast.TShape()));
        };
        TopoDS_Vertex joint;
        // An edge may run against its wire, so its first vertex is tried after its last. Two edges
        // closing a wire meet at both ends, and there the visited set makes the second record take
        // the vertex the first one left.
        if (meetsNext(last) && !visited.contains(last))
            joint = last;
        else if (meetsNext(first) && !visited.contains(first))
            joint = first;
        else
            continue;
        visited.add(joint);
        const TopTools_ListOfShape generated = builder.Generated(joint);
        visit(generated, record, next);
    }
}

// Smallest entity id among the records of the first wire, which is the
// face's outer boundary; 0 without records.
uint32_t smallestOuterLoopId(const std::vector<ProfileEdge>& records)
{
    uint32_t smallest = 0;
    for (const ProfileEdge& record : records) {
        if (smallest == 0 || record.entityId < smallest)
            smallest = record.entityId;
        // The record that closes the first wire ends the search, so holes do not count: an outer
        // loop of 7, 4, 9 and a hole of 2 give 4.
        if (record.wireStart >= 0)
            break;
    }
    return smallest;
}

}  // namespace

// Side faces come first, then caps and their edges, then the edges swept from joints, and last the
// faces a full turn left unnamed. That last pass reads the names the joint pass has set, so it
// must stay behind it.
bool TopoNaming::nameSweptShape(const TopoDS_Face& profileFace, BRepPrimAPI_MakeSweep& builder,
                                const std::vector<ProfileEdge>& records, uint32_t featureId, bool severalFaces)
{
    for (const ProfileEdge& record : records) {
        const TopTools_ListOfShape generated = builder.Generated(record.edge);
        for (const TopoDS_Shape& shape : generated)
            setName(shape, {record.entityId});
    }

    const TopoDS_Face startCap = TopoDS::Face(builder.FirstShape());
    const TopoDS_Face endCap = TopoDS::Face(builder.LastShape());
    const TopTools_IndexedMapOfShape profileEdges = mapOf(profileFace, TopAbs_EDGE);
    const TopTools_IndexedMapOfShape startEdges = mapOf(startCap, TopAbs_EDGE);
    const int recordCount = static_cast<int>(records.size());
    // A full turn ends on the face it began with, so equal first and last shapes mean there are no
    // caps to name.
    const bool closed = startCap.IsEqual(endCap);

    TopTools_IndexedMapOfShape unnamedFaces;
    std::set<uint32_t> missingIds;
    if (!closed) {
        // The caps of separate bodies of one solid must not share a name, or
        // a reference to one cap would find another body's cap after a
        // rebuild; the outer loop's smallest entity id tells the bodies apart
        // whatever the order of the profile faces.
        const uint32_t bodyKey = severalFaces ? smallestOuterLoopId(records) : 0;
        // For feature 12 and body key 4 the caps become {12, 4} and {12, 12, 4}; without a key
        // they are {12} and {12, 12}. The repeated feature id tells the end from the start.
        if (bodyKey != 0) {
            setName(startCap, {featureId, bodyKey});
            setName(endCap, {featureId, featureId, bodyKey});
        } else {
            setName(startCap, {featureId});
            setName(endCap, {featureId, featureId});
        }
        const TopTools_IndexedMapOfShape endEdges = mapOf(endCap, TopAbs_EDGE);
        // Pairing by position holds only while no edge was added or lost, so on differing counts
        // the cap edges get no name here.
        if (profileEdges.Extent() == recordCount && startEdges.Extent() == recordCount &&
            endEdges.Extent() == recordCount) {
            for (int i = 1; i <= recordCount; ++i) {
                const uint32_t id = records[static_cast<size_t>(i - 1)].entityId;
                setName(startEdges(i), {id});
                // An edge that is the same in both caps, such as one on the axis of a partial
                // turn, keeps its start name.
                if (!endEdges(i).IsEqual(startEdges(i)))
                    setName(endEdges(i), {id, featureId});
            }
        }
    } else {
        const TopoDS_Shape& result = builder.Shape();
        const TopTools_IndexedMapOfShape resultFaces = mapOf(result, TopAbs_FACE);
        for (int i = 1; i <= resultFaces.Extent(); ++i) {
            if (!hasName(resultFaces(i)))
                unnamedFaces.Add(resultFaces(i));
        }
        const TopTools_IndexedMapOfShape resultEdges = mapOf(result, TopAbs_EDGE);
        if (profileEdges.Extent() == recordCount && startEdges.Extent() == recordCount) {
            for (int i = 1; i <= recordCount; ++i) {
                const uint32_t id = records[static_cast<size_t>(i - 1)].entityId;
                // A profile edge absent from the result cannot be named, but its id is kept as a
                // candidate for the unnamed faces below.
                if (resultEdges.Contains(startEdges(i)))
                    setName(startEdges(i), {id});
                else
                    missingIds.insert(id);
            }
        }
    }

    ShapeSet visited;
    forEachJoint(records, records.size(), builder, visited,
                 [&](const TopTools_ListOfShape& generated, const ProfileEdge& record, const ProfileEdge& next) {
                     for (const TopoDS_Shape& shape : generated)
                         setName(shape, {record.entityId, next.entityId});
                 });

    // A full turn leaves the faces swept from edges that vanished into the
    // axis without a name; they take the missing entity from their edges.
    for (int i = 1; i <= unnamedFaces.Extent(); ++i) {
        const TopTools_IndexedMapOfShape edges = mapOf(unnamedFaces(i), TopAbs_EDGE);
        if (edges.Extent() == 1) {
            const TopoName name = getName(edges(1));
            // An edge generated by a joint carries two ids. One with any other name does not show
            // which entity the face came from.
            if (name.size() != 2)
                continue;
            // A disc bounded by the circle {5, 6} becomes {5} if 5 is missing, otherwise {6} if 6
            // is.
            if (missingIds.count(name[0]))
                setName(unnamedFaces(i), {name[0]});
            else if (missingIds.count(name[1]))
                setName(unnamedFaces(i), {name[1]});
        } else if (edges.Extent() == 2) {
            const TopoName a = getName(edges(1));
            const TopoName b = getName(edges(2));
            if (a.size() != 2 || b.size() != 2)
                continue;
            // A face between two circles takes the id they share: {4, 5} and {5, 6} give {5}.
            if (a[0] == b[0] || a[0] == b[1])
                setName(unnamedFaces(i), {a[0]});
            else if (a[1] == b[0] || a[1] == b[1])
                setName(unnamedFaces(i), {a[1]});
        }
    }
    return true;
}

bool TopoNaming::nameLoftShape(const std::vector<ProfileWire>& sections, BRepOffsetAPI_ThruSections& builder,
                               uint32_t featureId)
{
    if (sections.size() < 2)
        return false;
    const ProfileWire* reference = nullptr;
    std::vector<const ProfileWire*> candidates{&sections.front(), &sections.back()};
    if (sections.size() >= 3)
        candidates.push_back(&sections[1]);
    // Side faces are named after one section only: the first, else the last, else the second of
    // three or more. End sections without edges are passed over, and if none of these has edges
    // the method returns false with nothing named.
    for (const ProfileWire* candidate : candidates) {
        if (!candidate->edges.empty()) {
            reference = candidate;
            break;
        }
    }
    if (!reference)
        return false;

    for (const ProfileEdge& record : reference->edges) {
        const TopTools_ListOfShape generated = builder.Generated(record.edge);
        // One face takes {id}; several take {id, 1}, {id, 2} in the builder's order. An empty list
        // names nothing.
        if (generated.Extent() == 1) {
            setName(generated.First(), {record.entityId});
        } else {
            uint32_t k = 0;
            for (const TopoDS_Shape& shape : generated)
                setName(shape, {record.entityId, ++k});
        }
    }

    auto nameCap = [&](const TopoDS_Shape& cap, const TopoName& capName, const ProfileWire& section) {
        // The end shape need not be a face. If it is not, neither it nor its edges are named here.
        if (cap.IsNull() || cap.ShapeType() != TopAbs_FACE)
            return;
        setName(cap, capName);
        const TopTools_IndexedMapOfShape edges = mapOf(cap, TopAbs_EDGE);
        const int recordCount = static_cast<int>(section.edges.size());
        if (edges.Extent() == recordCount) {
            for (int i = 1; i <= recordCount; ++i)
                setName(edges(i), {section.edges[static_cast<size_t>(i - 1)].entityId});
        } else if (recordCount == 1 && edges.Extent() > 1) {
            // One section edge became several in the cap, so they share its id and are counted:
            // entity 8 in four parts gives {8, 1} to {8, 4}.
            for (int i = 1; i <= edges.Extent(); ++i)
                setName(edges(i), {section.edges.front().entityId, static_cast<uint32_t>(i)});
        }
    };
    nameCap(builder.FirstShape(), {featureId}, sections.front());
    nameCap(builder.LastShape(), {featureId, featureId}, sections.back());

    ShapeSet visited;
    forEachJoint(reference->edges, reference->edges.size(), builder, visited,
                 [&](const TopTools_ListOfShape& generated, const ProfileEdge& record, const ProfileEdge& next) {
                     for (const TopoDS_Shape& shape : generated)
                         setName(shape, {record.entityId, next.entityId});
                 });

    const TopoDS_Shape& result = builder.Shape();
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(result, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    const TopTools_IndexedMapOfShape edges = mapOf(result, TopAbs_EDGE);
    uint32_t k = 0;
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Shape& edge = edges(i);
        // Names from the caps and joints stand; only the edges still without one are named after
        // their faces.
        if (hasName(edge))
            continue;
        const int index = edgeFaces.FindIndex(edge);
        if (index == 0 || edgeFaces(index).IsEmpty())
            continue;
        const TopTools_ListOfShape& faces = edgeFaces(index);
        if (faces.Extent() == 2) {
            const TopoName first = getName(faces.First());
            const TopoName second = getName(faces.Last());
            if (first.empty() || second.empty())
                continue;
            // The shorter name leads and a 0 parts the two, so faces {12} and {3, 1} give {12, 0,
            // 3, 1} in whichever order they are listed. At equal length the first listed face
            // leads.
            const bool firstLeads = first.size() <= second.size();
            TopoName name = firstLeads ? first : second;
            name.push_back(0);
            const TopoName& tail = firstLeads ? second : first;
            name.insert(name.end(), tail.begin(), tail.end());
            setName(edge, name);
        } else {
            // Edges without exactly two faces are counted in map order, and k moves on only for
            // them.
            setName(edge, {featureId, ++k});
        }
    }
    return true;
}

void TopoNaming::namePipeShape(const ProfileWire& profile, BRepOffsetAPI_MakePipeShell& builder,
                               const std::vector<ProfileEdge>& pathRecords,
                               const std::vector<ProfileEdge>& profileRecords, uint32_t featureId,
                               bool severalFaces)
{
    // Side faces: one profile entity and one path entity each.
    ShapeMap<std::array<uint32_t, 2>> sideFaces;
    // Each side face is found twice, once from its profile edge and once from its path edge. The
    // first pass stores the profile id with 0 for the path, and the second fills in the path id.
    for (const ProfileEdge& record : profileRecords) {
        const TopTools_ListOfShape generated = builder.Generated(record.edge);
        for (const TopoDS_Shape& shape : generated)
            sideFaces.set(shape, {record.entityId, 0});
    }
    for (const ProfileEdge& record : pathRecords) {
        const TopTools_ListOfShape generated = builder.Generated(record.edge);
        for (const TopoDS_Shape& shape : generated) {
            // Shapes that no profile edge generated are not side faces and are passed over.
            if (auto* candidate = sideFaces.find(shape))
                (*candidate)[1] = record.entityId;
        }
    }
    for (const auto& entry : sideFaces) {
        // A face missing either id stays unnamed. Profile entity 3 along path entity 20 gives {3,
        // 20}.
        if (entry.value[0] != 0 && entry.value[1] != 0)
            setName(entry.key, {entry.value[0], entry.value[1]});
    }

    const int recordCount = static_cast<int>(profileRecords.size());
    const TopTools_IndexedMapOfShape profileEdges = mapOf(profile.wire, TopAbs_EDGE);
    const TopoDS_Shape startCap = builder.FirstShape();
    const TopoDS_Shape endCap = builder.LastShape();
    const TopTools_IndexedMapOfShape startEdges = mapOf(startCap, TopAbs_EDGE);
    const TopTools_IndexedMapOfShape endEdges = mapOf(endCap, TopAbs_EDGE);
    const bool startIsFace = !startCap.IsNull() && startCap.ShapeType() == TopAbs_FACE;
    const bool endIsFace = !endCap.IsNull() && endCap.ShapeType() == TopAbs_FACE;
    // Caps of separate bodies must not share a name (see nameSweptShape).
    const uint32_t bodyKey = severalFaces ? smallestOuterLoopId(profileRecords) : 0;
    const auto capName = [&](TopoName name) {
        if (bodyKey != 0)
            name.push_back(bodyKey);
        return name;
    };
    if (startIsFace) {
        setName(startCap, capName({featureId}));
    } else if (!startCap.IsNull() && startCap.ShapeType() == TopAbs_WIRE && profileEdges.Extent() == recordCount &&
               startEdges.Extent() == recordCount) {
        // With a bare wire at the start there is no cap to name, but its edges still take the ids
        // of the profile edges.
        for (int i = 1; i <= recordCount; ++i)
            setName(startEdges(i), {profileRecords[static_cast<size_t>(i - 1)].entityId});
    }
    if (endIsFace)
        setName(endCap, capName({featureId, featureId}));
    if (startIsFace && endIsFace && profileEdges.Extent() == recordCount && startEdges.Extent() == recordCount &&
        endEdges.Extent() == recordCount) {
        for (int i = 1; i <= recordCount; ++i) {
            const uint32_t id = profileRecords[static_cast<size_t>(i - 1)].entityId;
            setName(startEdges(i), {id});
            setName(endEdges(i), {id, featureId});
        }
    }

    // Edges along the path, from the profile's vertices.
    ShapeSet visited;
    forEachJoint(profileRecords, profileRecords.size(), builder, visited,
                 [&](const TopTools_ListOfShape& generated, const ProfileEdge& record, const ProfileEdge& next) {
                     // Names need one shape for each path edge, taken in path order: the joint of
                     // 3 and 4 along path 20, 21 gives {3, 4, 20} and {3, 4, 21}. On any other
                     // count the joint's shapes stay unnamed.
                     if (generated.Extent() != static_cast<int>(pathRecords.size()))
                         return;
                     size_t k = 0;
                     for (const TopoDS_Shape& shape : generated)
                         setName(shape, {record.entityId, next.entityId, pathRecords[k++].entityId});
                 });

    // Edges across the path, from the path's inner vertices.
    visited.clear();
    // A path of n edges has n - 1 inner joints, so the last record is left out even if the path
    // closes. The test for an empty path keeps the unsigned subtraction from wrapping.
    const size_t innerJoints = pathRecords.empty() ? 0 : pathRecords.size() - 1;
    forEachJoint(pathRecords, innerJoints, builder, visited,
                 [&](const TopTools_ListOfShape& generated, const ProfileEdge& record, const ProfileEdge& next) {
                     const bool perProfileEdge = generated.Extent() == recordCount;
                     uint32_t k = 0;
                     for (const TopoDS_Shape& shape : generated) {
                         // With one shape for each profile edge, the joint of path edges 20 and 21
                         // gives {20, 21, 3} and {20, 21, 4} for a profile of 3 and 4. Otherwise a
                         // count from 1 stands in, which also keeps k from running past the
                         // profile records.
                         const uint32_t last = perProfileEdge ? profileRecords[k].entityId : k + 1;
                         setName(shape, {record.entityId, next.entityId, last});
                         ++k;
                     }
                 });
}

}  // namespace xj3d
