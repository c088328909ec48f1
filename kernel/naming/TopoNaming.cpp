/*
 * Gives the faces and edges of a shape names made of numbers and carries those names through
 * modelling operations. First names come from counting sub-shapes; after an operation, a
 * comparer's matches move old names onto modified shapes and build names for new ones from their
 * sources' names and the feature's number. A name is stored in one of three tables chosen by its
 * length, while two side tables hold the sources it was joined from and the other names it could
 * have had. Setting a name drops the side entries, so these are written after it. Looking a shape
 * up by name tries the exact name before the side tables.
 */
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <set>

namespace xj3d {

namespace {

// A sub-shape shared by several parents, such as the edge between two faces, is listed once, and
// indices run from 1. A null shape gives an empty map, so callers need no check of their own.
TopTools_IndexedMapOfShape mapOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    if (!shape.IsNull())
        TopExp::MapShapes(shape, type, map);
    return map;
}

// [count, then each name's length and values] of the names of `shapes`;
// shapes without a name are left out of the list and the count.
std::vector<uint32_t> encodeNames(const TopoNaming& naming, const std::vector<TopoDS_Shape>& shapes)
{
    // Slot 0 is the count and grows only when a name is written. Two shapes named {5} and {7, 1}
    // with an unnamed one between them give {2, 1, 5, 2, 7, 1}.
    std::vector<uint32_t> out{0};
    TopoName name;
    for (const TopoDS_Shape& shape : shapes) {
        name.clear();
        if (!naming.appendName(shape, name) || name.empty())
            continue;
        out.push_back(static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        ++out[0];
    }
    return out;
}

// The values of `sources` joined by 0.
TopoName joinSources(const std::vector<TopoName>& sources)
{
    TopoName out;
    for (const TopoName& source : sources) {
        if (!out.empty())
            out.push_back(0);
        out.insert(out.end(), source.begin(), source.end());
    }
    return out;
}

// The length joinSources gives when no source is empty: all the values plus one 0 between
// neighbours. Sources {5} and {5, 0, 7} give 1 + 3 + 1 = 5. findBySources uses it to find where a
// name's joined part stops and its tail begins.
size_t joinedLength(const std::vector<TopoName>& sources)
{
    size_t length = sources.empty() ? 0 : sources.size() - 1;
    for (const TopoName& source : sources)
        length += source.size();
    return length;
}

// Whether name[pos, end) is the sources not yet used, in some order, joined by 0.
bool joinsSources(const TopoName& name, size_t pos, size_t end, const std::vector<TopoName>& sources,
                  std::vector<char>& used, size_t left)
{
    if (left == 0)
        return pos == end;
    // Splitting at the zeros would not do, since a source name may hold zeros itself, so each
    // unused source is tried whole at this position. With sources {5} and {5, 0, 7} and the name 5
    // 0 7 0 5, taking {5} first leaves 7 0 5, which {5, 0, 7} does not match; taking {5, 0, 7}
    // first leaves 5, which fits.
    for (size_t i = 0; i < sources.size(); ++i) {
        const TopoName& source = sources[i];
        // The length test must come before std::equal, which would otherwise read beyond the
        // joined part and perhaps beyond the name.
        if (used[i] || pos + source.size() > end || !std::equal(source.begin(), source.end(), name.begin() + pos))
            continue;
        size_t next = pos + source.size();
        // While sources remain, a 0 must follow this one; the last source must end exactly at
        // `end`.
        if (left > 1) {
            if (next >= end || name[next] != 0)
                continue;
            ++next;
        } else if (next != end) {
            continue;
        }
        used[i] = 1;
        if (joinsSources(name, next, end, sources, used, left - 1))
            return true;
        // Frees the source again, so that another one can be tried at this position.
        used[i] = 0;
    }
    return false;
}

// The name a fromOne entry gives; false when its source is unnamed.
bool nameFromOne(const TopoNaming& naming, const ShapeMatches::FromOne& one, uint32_t featureId, TopoName& out)
{
    out.clear();
    if (!naming.appendName(one.source, out) || out.empty())
        return false;
    const uint32_t number = one.number;
    // The number picks one of three forms. For a source {12} and feature 30, number 0 gives {12,
    // 0, 30}; a number up to kGeneratedIndexBase, such as 2, gives {12, 2} without the feature;
    // kGeneratedIndexBase + 2 gives {12, 0, 30, 2}.
    if (number == 0) {
        out.push_back(0);
        out.push_back(featureId);
    } else if (number <= kGeneratedIndexBase) {
        out.push_back(number);
    } else {
        out.push_back(0);
        out.push_back(featureId);
        out.push_back(number - kGeneratedIndexBase);
    }
    return true;
}

// The two failures are kept apart because nameNewShapes treats them differently: an entry whose
// first source is unnamed is passed over, while an unnamed second source makes the shape wait for
// a later pass.
enum class TwoName { Named, FirstUnnamed, SecondUnnamed };

// The name a fromTwo entry gives; `sources` gets the two source names when
// the entry lists them by name, and stays empty otherwise.
TwoName nameFromTwo(const TopoNaming& naming, const ShapeMatches::FromTwo& two, uint32_t featureId, TopoName& out,
                    std::vector<TopoName>& sources)
{
    out.clear();
    sources.assign(2, TopoName());
    if (!naming.appendName(two.first, sources[0]) || sources[0].empty()) {
        sources.clear();
        return TwoName::FirstUnnamed;
    }
    if (!naming.appendName(two.second, sources[1]) || sources[1].empty()) {
        sources.clear();
        return TwoName::SecondUnnamed;
    }
    // Puts the smaller name first, so that the result does not depend on which source the entry
    // lists first. Sources {9} and {4} with feature 30 and number 2 give {4, 0, 9, 0, 30, 2}
    // either way.
    if (two.unordered && sources[1] < sources[0])
        std::swap(sources[0], sources[1]);
    out = joinSources(sources);
    out.push_back(0);
    out.push_back(featureId);
    if (two.number != 0)
        out.push_back(two.number);
    // Where the order of the two sources has a meaning, they are not handed on, so findBySources
    // will not accept the name with its sources swapped.
    if (!two.unordered)
        sources.clear();
    return TwoName::Named;
}

// Keeps the smaller of the name held so far and `candidate`, with its
// sources; the other one, when it differs, goes to `aliases`.
void keepSmallest(bool& named, TopoName& name, std::vector<TopoName>& sources, const TopoName& candidate,
                  const std::vector<TopoName>& candidateSources, std::vector<TopoName>& aliases)
{
    // The choice does not depend on the order candidates come in: {7}, {3}, {5} leave {3} as the
    // name and {7} and {5} as aliases, and any other order leaves the same name and the same set
    // of aliases.
    if (!named) {
        named = true;
        name = candidate;
        sources = candidateSources;
        return;
    }
    if (candidate == name)
        return;
    if (candidate < name) {
        aliases.push_back(name);
        name = candidate;
        sources = candidateSources;
    } else {
        aliases.push_back(candidate);
    }
}

}  // namespace

const char* shapeTypeName(TopAbs_ShapeEnum type)
{
    switch (type) {
    case TopAbs_COMPOUND: return "COMPOUND";
    case TopAbs_COMPSOLID: return "COMPSOLID";
    case TopAbs_SOLID: return "SOLID";
    case TopAbs_SHELL: return "SHELL";
    case TopAbs_FACE: return "FACE";
    case TopAbs_WIRE: return "WIRE";
    case TopAbs_EDGE: return "EDGE";
    case TopAbs_VERTEX: return "VERTEX";
    case TopAbs_SHAPE: return "SHAPE";
    }
    return "UNKNOWN";
}

TopoNaming::TopoNaming() = default;
TopoNaming::TopoNaming(const TopoNaming& other) = default;
TopoNaming& TopoNaming::operator=(const TopoNaming& other) = default;
TopoNaming::TopoNaming(TopoNaming&& other) noexcept = default;
TopoNaming& TopoNaming::operator=(TopoNaming&& other) noexcept = default;
TopoNaming::~TopoNaming() = default;

// ---- names of shapes ----------------------------------------------------------

bool TopoNaming::lookup(const TopoDS_Shape& shape, TopoName& out) const
{
    // Appends to `out` without clearing it, which lets callers build a longer name in place; those
    // that want this name alone must pass an empty list. Nothing is appended when the shape has no
    // name.
    if (const uint32_t* single = _singleNames.find(shape)) {
        out.push_back(*single);
        return true;
    }
    if (const auto* pair = _pairNames.find(shape)) {
        out.push_back((*pair)[0]);
        out.push_back((*pair)[1]);
        return true;
    }
    if (const TopoName* list = _listNames.find(shape)) {
        out.insert(out.end(), list->begin(), list->end());
        return true;
    }
    return false;
}

TopoName TopoNaming::getName(const TopoDS_Shape& shape) const
{
    TopoName name;
    lookup(shape, name);
    return name;
}

bool TopoNaming::hasName(const TopoDS_Shape& shape) const
{
    return _singleNames.contains(shape) || _pairNames.contains(shape) || _listNames.contains(shape);
}

bool TopoNaming::appendName(const TopoDS_Shape& shape, TopoName& out) const
{
    return lookup(shape, out);
}

bool TopoNaming::appendNameWithSeparator(TopoName& out, const TopoDS_Shape& shape) const
{
    // Asked before the separator is written, so that an unnamed shape leaves `out` as it was, with
    // no stray 0 at its end.
    if (!hasName(shape))
        return false;
    if (!out.empty())
        out.push_back(0);
    return lookup(shape, out);
}

void TopoNaming::setName(const TopoDS_Shape& shape, const TopoName& values)
{
    if (values.empty())
        return;
    // The sources and other names belong to the old name and would make lookups find the shape
    // under names it no longer has. Callers that want to keep or replace them must therefore write
    // them after this call. An empty name changes nothing, not even these.
    _sourceNames.remove(shape);
    _otherNames.remove(shape);
    switch (values.size()) {
    case 1: _singleNames.set(shape, values[0]); return;
    case 2: _pairNames.set(shape, {values[0], values[1]}); return;
    default: _listNames.set(shape, values); return;
    }
}

bool TopoNaming::removeName(const TopoDS_Shape& shape)
{
    _sourceNames.remove(shape);
    _otherNames.remove(shape);
    return _singleNames.remove(shape) || _pairNames.remove(shape) || _listNames.remove(shape);
}

void TopoNaming::copySources(const TopoNaming& from, const TopoDS_Shape& source, const TopoDS_Shape& target,
                             const TopoName& suffix)
{
    if (const std::vector<TopoName>* sources = from._sourceNames.find(source)) {
        // Copied before the set because `from` may be this same object, as in carryModifiedNames,
        // and the pointer then leads into the table being written.
        const std::vector<TopoName> copy = *sources;
        _sourceNames.set(target, copy);
    }
    if (const std::vector<TopoName>* aliases = from._otherNames.find(source)) {
        std::vector<TopoName> copy = *aliases;
        // An alias is a whole name, so it needs the suffix that the shape's own name got. The
        // sources above are copied without it: they describe only the joined front of the name,
        // and the suffix belongs to the tail that findBySources compares value by value.
        for (TopoName& alias : copy)
            alias.insert(alias.end(), suffix.begin(), suffix.end());
        _otherNames.set(target, copy);
    }
}

TopoDS_Shape TopoNaming::getShape(TopAbs_ShapeEnum type, const TopoName& name) const
{
    // The tables are keyed by shape, so finding a name means walking the table for its length. The
    // type is compared as well, since a face and an edge are looked up apart. Null comes back for
    // an empty name or when nothing matches.
    if (name.empty())
        return TopoDS_Shape();
    if (name.size() == 1) {
        for (const auto& entry : _singleNames) {
            if (entry.value == name[0] && entry.key.ShapeType() == type)
                return entry.key;
        }
    } else if (name.size() == 2) {
        for (const auto& entry : _pairNames) {
            if (entry.value[0] == name[0] && entry.value[1] == name[1] && entry.key.ShapeType() == type)
                return entry.key;
        }
    } else {
        for (const auto& entry : _listNames) {
            if (entry.value == name && entry.key.ShapeType() == type)
                return entry.key;
        }
        // Only tried for three values or more: a name joined from two non-empty sources and a
        // feature has at least five, as in {4, 0, 9, 0, 30}.
        const TopoDS_Shape bySources = findBySources(type, name);
        if (!bySources.IsNull())
            return bySources;
    }
    return findByOtherName(type, name);
}

TopoDS_Shape TopoNaming::findByOtherName(TopAbs_ShapeEnum type, const TopoName& name) const
{
    TopoDS_Shape found;
    for (const auto& entry : _otherNames) {
        if (entry.key.ShapeType() != type)
            continue;
        if (std::find(entry.value.begin(), entry.value.end(), name) == entry.value.end())
            continue;
        // Two different shapes that share this alias make it ambiguous, and a null shape is
        // returned instead of whichever came first.
        if (!found.IsNull() && !found.IsSame(entry.key))
            return TopoDS_Shape();
        found = entry.key;
    }
    return found;
}

TopoDS_Shape TopoNaming::findBySources(TopAbs_ShapeEnum type, const TopoName& name) const
{
    // Finds a shape whose name lists the same sources in another order. For a shape named {4, 0,
    // 9, 0, 30} from sources {4} and {9}, the request {9, 0, 4, 0, 30} matches: both have length
    // 5, the joined part is 3 long, the tail {0, 30} is equal, and the front is the same two
    // sources swapped.
    TopoDS_Shape found;
    TopoName own;
    for (const auto& entry : _sourceNames) {
        if (entry.key.ShapeType() != type)
            continue;
        own.clear();
        // Equal lengths are needed before the tails are compared, as the comparison reads `name`
        // at the offsets of `own`.
        if (!lookup(entry.key, own) || own.size() != name.size())
            continue;
        const std::vector<TopoName>& sources = entry.value;
        const size_t head = joinedLength(sources);
        if (sources.size() < 2 || head > own.size() || !std::equal(own.begin() + head, own.end(), name.begin() + head))
            continue;
        // The shape's own name must still be made from these sources.
        std::vector<char> used(sources.size(), 0);
        if (!joinsSources(own, 0, head, sources, used, sources.size()))
            continue;
        used.assign(sources.size(), 0);
        if (!joinsSources(name, 0, head, sources, used, sources.size()))
            continue;
        // A second match makes the request ambiguous, so no shape is chosen; getShape then still
        // tries the aliases.
        if (!found.IsNull())
            return TopoDS_Shape();
        found = entry.key;
    }
    return found;
}

// ---- encoded name lists ---------------------------------------------------------

bool TopoNaming::encodeSubShapeNames(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                                     const std::vector<uint32_t>& indices, std::vector<uint32_t>& out) const
{
    // All or nothing: one index out of range or one unnamed sub-shape fails the call and leaves
    // `out` empty. The list is built aside and swapped in at the end for that reason.
    out.clear();
    if (indices.empty())
        return false;
    const TopTools_IndexedMapOfShape subShapes = mapOf(shape, type);
    const auto count = static_cast<uint32_t>(subShapes.Extent());
    // The braces make a list of one element, the count; parentheses would make that many zeros.
    // The count can be written up front because no index is skipped.
    std::vector<uint32_t> result{static_cast<uint32_t>(indices.size())};
    TopoName name;
    for (uint32_t index : indices) {
        if (index >= count)
            return false;
        name.clear();
        // Callers count from 0, the map from 1.
        if (!appendName(subShapes(static_cast<int>(index) + 1), name) || name.empty())
            return false;
        result.push_back(static_cast<uint32_t>(name.size()));
        result.insert(result.end(), name.begin(), name.end());
    }
    out.swap(result);
    return true;
}

bool TopoNaming::getSubShapeName(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, uint32_t index,
                                 TopoName& out) const
{
    out.clear();
    const TopTools_IndexedMapOfShape subShapes = mapOf(shape, type);
    if (index >= static_cast<uint32_t>(subShapes.Extent()))
        return false;
    return appendName(subShapes(static_cast<int>(index) + 1), out) && !out.empty();
}

// ---- self-check -------------------------------------------------------------------

bool TopoNaming::check(const TopoDS_Shape& shape, std::vector<std::string>& lines) const
{
    lines.clear();
    bool ok = true;
    // Compares, for edges and then faces, how many names the tables hold with how many sub-shapes
    // the shape has. The count covers the whole tables, so names left on shapes that are not part
    // of `shape` show up as " > ". Five face names on a six-faced shape give "FACE NamingCount(5)
    // < RealCount(6)", and a trailing " *" marks a repeated name.
    for (TopAbs_ShapeEnum type : {TopAbs_EDGE, TopAbs_FACE}) {
        size_t named = 0;
        bool duplicate = false;
        {
            // Each table gets its own set, which is enough to find repeats: names of different
            // lengths cannot be equal.
            std::set<uint32_t> seen;
            for (const auto& entry : _singleNames) {
                if (entry.key.ShapeType() != type)
                    continue;
                ++named;
                duplicate |= !seen.insert(entry.value).second;
            }
        }
        {
            std::set<std::array<uint32_t, 2>> seen;
            bool found = false;
            for (const auto& entry : _pairNames) {
                if (entry.key.ShapeType() != type)
                    continue;
                ++named;
                found |= !seen.insert(entry.value).second;
            }
            duplicate |= found;
        }
        {
            std::set<TopoName> seen;
            bool found = false;
            for (const auto& entry : _listNames) {
                if (entry.key.ShapeType() != type)
                    continue;
                ++named;
                found |= !seen.insert(entry.value).second;
            }
            duplicate |= found;
        }
        const size_t real = static_cast<size_t>(mapOf(shape, type).Extent());
        std::string line = shapeTypeName(type);
        line += " NamingCount(" + std::to_string(named) + ")";
        line += named == real ? " = " : (named < real ? " < " : " > ");
        line += "RealCount(" + std::to_string(real) + ")";
        if (named != real)
            ok = false;
        if (duplicate) {
            line += " *";
            ok = false;
        }
        lines.push_back(line);
    }
    return ok;
}

// ---- merging ------------------------------------------------------------------------

bool TopoNaming::copyNamesFrom(const TopoNaming& other, const TopoDS_Shape& target, const TopoDS_Shape& source)
{
    // With one and the same shape on both sides, the keys of the other table are valid here as
    // they stand, so its whole content is merged, not just the names on this shape.
    if (target.IsEqual(source)) {
        // A name already held here wins over the other table's, whichever
        // table by length holds it.
        for (const auto& entry : other._singleNames) {
            if (!hasName(entry.key)) {
                _singleNames.set(entry.key, entry.value);
                copySources(other, entry.key, entry.key);
            }
        }
        for (const auto& entry : other._pairNames) {
            if (!hasName(entry.key)) {
                _pairNames.set(entry.key, entry.value);
                copySources(other, entry.key, entry.key);
            }
        }
        for (const auto& entry : other._listNames) {
            if (!hasName(entry.key)) {
                _listNames.set(entry.key, entry.value);
                copySources(other, entry.key, entry.key);
            }
        }
        return true;
    }
    const TopTools_IndexedMapOfShape sourceFaces = mapOf(source, TopAbs_FACE);
    const TopTools_IndexedMapOfShape targetFaces = mapOf(target, TopAbs_FACE);
    const TopTools_IndexedMapOfShape sourceEdges = mapOf(source, TopAbs_EDGE);
    const TopTools_IndexedMapOfShape targetEdges = mapOf(target, TopAbs_EDGE);
    // Names are paired by position, and equal counts are the only check made. The caller must know
    // that both shapes list their faces and edges in the same order, as a shape and its plain copy
    // do; otherwise names land on the wrong sub-shapes.
    if (sourceFaces.Extent() != targetFaces.Extent() || sourceEdges.Extent() != targetEdges.Extent())
        return false;
    auto copyByIndex = [&](const TopTools_IndexedMapOfShape& from, const TopTools_IndexedMapOfShape& to) {
        for (int i = 1; i <= from.Extent(); ++i) {
            TopoName name;
            if (other.lookup(from(i), name)) {
                // Unlike the merge above, this replaces a name the target already has. The sources
                // follow after it because setName clears them.
                setName(to(i), name);
                copySources(other, from(i), to(i));
            }
        }
    };
    copyByIndex(sourceFaces, targetFaces);
    copyByIndex(sourceEdges, targetEdges);
    return true;
}

// ---- renaming from comparer results ----------------------------------------------

void TopoNaming::updateNames(const TopoShapeComparer* comparer, uint32_t featureId)
{
    // Without a comparer the names stay untouched.
    if (!comparer)
        return;
    const ShapeMatches& faces = comparer->faceMatches();
    const ShapeMatches& edges = comparer->edgeMatches();
    carryModifiedNames(faces);
    carryModifiedNames(edges);
    // Faces first: new edges are named after the faces around them.
    nameNewShapes(faces, featureId, 0);
    nameNewShapes(edges, featureId, 0);
    // Removal comes last, so the old names were still there to build from.
    for (const auto& entry : faces.deleted)
        removeName(entry.key);
    for (const auto& entry : edges.deleted)
        removeName(entry.key);
    for (const ShapeMatches* matches : {&faces, &edges}) {
        for (const auto& entry : matches->modified) {
            // A shape modified into itself, differing at most in orientation, has just been given
            // its name again and must not lose it here.
            if (!entry.value.IsSame(entry.key))
                removeName(entry.key);
        }
    }
}

// Gives the modified shape the old one's name but leaves the old one named as well, because
// nameNewShapes may still need it as a source; updateNames removes it at the end.
void TopoNaming::carryModifiedNames(const ShapeMatches& matches)
{
    TopoName name;
    for (const auto& entry : matches.modified) {
        name.clear();
        if (lookup(entry.key, name)) {
            setName(entry.value, name);
            copySources(*this, entry.key, entry.value);
        }
    }
}

// Works in passes, as a new shape's source may itself be new and still unnamed. Shapes made from
// one source are named first, then those from two, then those from many, so the later groups can
// build on the earlier ones. Whatever still waits for a source goes to the next pass.
void TopoNaming::nameNewShapes(const ShapeMatches& matches, uint32_t featureId, int depth)
{
    ShapeMatches postponed;
    TopoName name;
    std::vector<TopoName> aliases;
    std::vector<TopoName> none;
    for (const auto& entry : matches.fromOne) {
        name.clear();
        aliases.clear();
        // A shape with no named source is passed over here, not postponed. Where several sources
        // are named, the smallest name wins and the rest become aliases.
        bool named = nameFromOne(*this, entry.value, featureId, name);
        if (const std::vector<ShapeMatches::FromOne>* others = matches.fromOneOthers.find(entry.key)) {
            for (const ShapeMatches::FromOne& other : *others) {
                TopoName candidate;
                if (nameFromOne(*this, other, featureId, candidate))
                    keepSmallest(named, name, none, candidate, {}, aliases);
            }
        }
        if (!named)
            continue;
        setName(entry.key, name);
        if (!aliases.empty())
            _otherNames.set(entry.key, aliases);
    }
    std::vector<TopoName> sources;
    for (const auto& entry : matches.fromTwo) {
        name.clear();
        sources.clear();
        aliases.clear();
        bool named = false;
        bool postpone = false;
        auto consider = [&](const ShapeMatches::FromTwo& two) {
            TopoName candidate;
            std::vector<TopoName> candidateSources;
            switch (nameFromTwo(*this, two, featureId, candidate, candidateSources)) {
            case TwoName::Named: keepSmallest(named, name, sources, candidate, candidateSources, aliases); break;
            case TwoName::FirstUnnamed: break;
            case TwoName::SecondUnnamed: postpone = true; break;
            }
        };
        consider(entry.value);
        const std::vector<ShapeMatches::FromTwo>* others = matches.fromTwoOthers.find(entry.key);
        if (others) {
            for (const ShapeMatches::FromTwo& other : *others)
                consider(other);
        }
        // Named only once every way to it can be named, so that the choice
        // does not depend on the pass; the last pass takes what it has.
        if (postpone && depth < 10) {
            // The names gathered so far for this shape are dropped with it; the next pass
            // considers all its entries afresh.
            postponed.fromTwo.set(entry.key, entry.value);
            if (others)
                postponed.fromTwoOthers.set(entry.key, *others);
            continue;
        }
        if (!named)
            continue;
        setName(entry.key, name);
        // Has to follow setName, which would clear both side entries.
        if (!sources.empty())
            _sourceNames.set(entry.key, sources);
        if (!aliases.empty())
            _otherNames.set(entry.key, aliases);
    }
    for (const auto& entry : matches.fromMany) {
        sources.clear();
        bool postpone = false;
        for (const auto& source : entry.value.sources) {
            if (source.key.TShape().IsNull())
                continue;
            TopoName sourceName;
            if (!lookup(source.key, sourceName) || sourceName.empty()) {
                postpone = true;
                break;
            }
            sources.push_back(std::move(sourceName));
        }
        // There is no test of the depth here, unlike for two sources: a shape still missing a
        // source in the last pass stays unnamed, since a name from only some of its sources would
        // look complete.
        if (postpone) {
            postponed.fromMany.set(entry.key, entry.value);
            continue;
        }
        if (sources.empty())
            continue;
        // The sources come in the order the old shape gave them, which
        // two ways of building the same shape need not share.
        std::sort(sources.begin(), sources.end());
        // Sources {9} and {4} with feature 30 and number 0 give {4, 0, 9, 0, 30}.
        name = joinSources(sources);
        name.push_back(0);
        name.push_back(featureId);
        if (entry.value.number != 0)
            name.push_back(entry.value.number);
        setName(entry.key, name);
        // A single source has no other order to be found under, and findBySources skips lists
        // shorter than two.
        if (sources.size() > 1)
            _sourceNames.set(entry.key, sources);
    }
    // The depth runs from 0 to 10, so there are at most eleven passes and the recursion ends even
    // when shapes wait for each other in a ring.
    if ((!postponed.fromTwo.empty() || !postponed.fromMany.empty()) && depth < 10)
        nameNewShapes(postponed, featureId, depth + 1);
}

namespace {

// `shapes` in the order of their names in `naming`.
void sortByName(const TopoNaming& naming, std::vector<TopoDS_Shape>& shapes)
{
    std::vector<std::pair<TopoName, TopoDS_Shape>> named;
    named.reserve(shapes.size());
    for (const TopoDS_Shape& shape : shapes)
        named.emplace_back(naming.getName(shape), shape);
    // Names compare value by value, and shapes with equal names keep their given order. Unnamed
    // shapes have an empty name and come first; encodeNames then leaves them out.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < named.size(); ++i)
        shapes[i] = named[i].second;
}

}  // namespace

std::vector<uint32_t> TopoNaming::encodeNewFaceNames(const ShapeMatches& faceMatches) const
{
    // An empty list means the operation made no new faces, while {0} means it made some but none
    // has a name.
    if (faceMatches.fromOne.empty() && faceMatches.fromTwo.empty() && faceMatches.fromMany.empty())
        return {};
    std::vector<TopoDS_Shape> faces;
    faces.reserve(faceMatches.fromOne.size() + faceMatches.fromTwo.size() + faceMatches.fromMany.size());
    for (const auto& entry : faceMatches.fromOne)
        faces.push_back(entry.key);
    for (const auto& entry : faceMatches.fromTwo)
        faces.push_back(entry.key);
    for (const auto& entry : faceMatches.fromMany)
        faces.push_back(entry.key);
    // In the order of their names: the operation met the faces in the order
    // of its input's, which two ways of making the same input need not share.
    sortByName(*this, faces);
    return encodeNames(*this, faces);
}

std::vector<uint32_t> TopoNaming::encodeToolFaceNames(const ShapeMatches& faceMatches,
                                                      const TopoDS_Shape& toolShape) const
{
    const TopTools_IndexedMapOfShape toolFaces = mapOf(toolShape, TopAbs_FACE);
    std::vector<TopoDS_Shape> faces;
    for (int i = 1; i <= toolFaces.Extent(); ++i) {
        const TopoDS_Shape& face = toolFaces(i);
        // A face of the input kept as it was is not the tool's, though the
        // tool's face lies on it and the operation reports the tool's face
        // as turned into it: whether it does depends on how Open CASCADE
        // happened to join the two, not on what the tool brings.
        const TopoDS_Shape* image = faceMatches.modified.find(face);
        // A tool face that came through unchanged stands for itself, and a modified one is
        // replaced by its image, since that is the shape in the result. These keep the order of
        // the tool's faces; the pieces follow after them.
        if (faceMatches.same.contains(face))
            faces.push_back(face);
        else if (image && !faceMatches.same.contains(*image))
            faces.push_back(*image);
    }
    // The pieces of the tool's faces in the order of their names, which the
    // order the operation met them in does not decide.
    std::vector<TopoDS_Shape> pieces;
    for (const auto& entry : faceMatches.fromOne) {
        if (toolFaces.Contains(entry.value.source))
            pieces.push_back(entry.key);
    }
    sortByName(*this, pieces);
    faces.insert(faces.end(), pieces.begin(), pieces.end());
    return encodeNames(*this, faces);
}

// ---- enumeration and copies ----------------------------------------------------------

bool TopoNaming::nameByEnumeration(const TopoDS_Shape& shape, uint32_t featureId)
{
    const TopTools_IndexedMapOfShape faces = mapOf(shape, TopAbs_FACE);
    const TopTools_IndexedMapOfShape edges = mapOf(shape, TopAbs_EDGE);
    // Faces and edges share one running number, so no two of them get the same name. For a box
    // made by feature 4, the faces are {4, 1} to {4, 6} and the edges {4, 7} to {4, 18}; one more
    // face would shift every edge's number.
    uint32_t k = 0;
    for (int i = 1; i <= faces.Extent(); ++i)
        setName(faces(i), {featureId, ++k});
    for (int i = 1; i <= edges.Extent(); ++i)
        setName(edges(i), {featureId, ++k});
    return true;
}

bool TopoNaming::nameTransformedCopy(const TopoDS_Shape& source, const TopoNaming& sourceNaming,
                                     const TopoName& instanceKey, BRepBuilderAPI_Transform& transform)
{
    TopoName name;
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
        const TopTools_IndexedMapOfShape subShapes = mapOf(source, type);
        for (int i = 1; i <= subShapes.Extent(); ++i) {
            name.clear();
            if (!sourceNaming.lookup(subShapes(i), name) || name.empty())
                continue;
            // The key goes at the end, so the source's name stays readable at the front: a face
            // {4, 1} copied with the key {0, 30, 2} becomes {4, 1, 0, 30, 2}. Copies of one source
            // stay apart only if their keys differ.
            name.insert(name.end(), instanceKey.begin(), instanceKey.end());
            // `transform` must already have been run on a shape that contains these sub-shapes, as
            // it is asked here for the image of each.
            const TopoDS_Shape& copy = transform.ModifiedShape(subShapes(i));
            setName(copy, name);
            copySources(sourceNaming, subShapes(i), copy, instanceKey);
        }
    }
    return true;
}

}  // namespace xj3d
