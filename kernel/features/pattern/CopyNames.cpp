// The names an arrangement's faces and edges take turn by turn, as each
// copy's own boolean and the renaming give them, and the result's names.
#include "CopyNames.h"

#include <xj3d/TopoShapeComparer.h>

#include <BRepTools_History.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <utility>

namespace xj3d::detail::arrangement {

CopyNames::CopyNames(const ArrangedCopies& input, const CellTable& table, const RunningShapes& shapes,
                     std::vector<SplitFrame> frames)
    : _input(input),
      _table(table),
      _shapes(shapes),
      _faces(shapes.faces()),
      _edges(shapes.edges()),
      _frames(std::move(frames)),
      _keys(table, shapes, _faceNames, _edgeNames)
{
    _originsOfCopy.assign(table.copies + 1, {});
    for (int o = 0; o < static_cast<int>(table.faceOrigins.size()); ++o)
        _originsOfCopy[table.faceOrigins[o].entry].push_back(o);
    _edgeOriginsOfCopy.assign(table.copies + 1, {});
    for (int o = 0; o < static_cast<int>(table.edgeOrigins.size()); ++o) {
        if (table.edgeOrigins[o].argumentFace < 0)
            _edgeOriginsOfCopy[table.edgeOrigins[o].entry].push_back(o);
    }
}

bool CopyNames::nameHost(const std::vector<int>& madeFaces, const std::vector<int>& madeEdges)
{
    _faceNames.resize(_faces.elements.size());
    _edgeNames.resize(_edges.elements.size());
    return nameHostElements(_faceNames, _faces, madeFaces, _table.faceCells, _table.faceOrigins) &&
           nameHostElements(_edgeNames, _edges, madeEdges, _table.edgeCells, _table.edgeOrigins);
}

bool CopyNames::nameTurn(int k, const std::vector<int>& madeFaces, const std::vector<int>& madeEdges,
                         std::vector<uint32_t>& copyFaces)
{
    _faceNames.resize(_faces.elements.size());
    _edgeNames.resize(_edges.elements.size());
    std::vector<std::vector<int>> olds(madeFaces.size());
    std::vector<std::vector<int>> tools(madeFaces.size());
    for (size_t i = 0; i < madeFaces.size(); ++i) {
        if (!sourcesOf(_faces, madeFaces[i], _table.faceCells, _table.faceOrigins, k, olds[i], tools[i]))
            return false;
    }
    std::map<int, std::vector<int>> imagesOfTool;
    imagesOfCopy(_faces, _originsOfCopy[k], _table.faceOrigins, _table.faceCells, _table.faceCellOf, true, k,
                 imagesOfTool);
    // The faces are named once the edges after the turn are known: their
    // pieces are told apart by the edges that bound them.
    if (!nameImages(_faceNames, _faces, madeFaces, olds, tools, true, _table.faceOrigins, imagesOfTool, k))
        return false;
    copyFaces = recordOf(_originsOfCopy[k], imagesOfTool);
    std::vector<int> images;
    std::vector<int> sections;
    std::vector<std::vector<int>> edgeOlds;
    std::vector<std::vector<int>> edgeTools;
    for (int m : madeEdges) {
        std::vector<int> o;
        std::vector<int> t;
        if (!sourcesOf(_edges, m, _table.edgeCells, _table.edgeOrigins, k, o, t))
            return false;
        const bool section = !t.empty() && _table.edgeOrigins[t[0]].argumentFace >= 0;
        for (int origin : t) {
            if ((_table.edgeOrigins[origin].argumentFace >= 0) != section)
                return false;
        }
        if (section) {
            if (!o.empty() || t.size() != 1)
                return false;
            sections.push_back(m);
        } else {
            images.push_back(m);
            edgeOlds.push_back(o);
            edgeTools.push_back(t);
        }
    }
    imagesOfCopy(_edges, _edgeOriginsOfCopy[k], _table.edgeOrigins, _table.edgeCells, _table.edgeCellOf, false, k,
                 imagesOfTool);
    return nameImages(_edgeNames, _edges, images, edgeOlds, edgeTools, false, _table.edgeOrigins, imagesOfTool, k) &&
           nameSections(sections, k);
}

// The host's faces or edges as elements: each of one face or edge.
bool CopyNames::nameHostElements(std::vector<NamedElement>& names, const Layer& layer, const std::vector<int>& made,
                                 const std::vector<Cell>& cells, const std::vector<Origin>& origins)
{
    std::vector<int> seen(origins.size(), 0);
    for (int m : made) {
        const Element& element = layer.elements[m];
        const int origin = cells[element.cells[0]].origin;
        for (int c : element.cells) {
            if (cells[c].origin != origin)
                return false;
        }
        if (seen[origin]++ || origins[origin].name.empty())
            return false;
        names[m].name = origins[origin].name;
    }
    return true;
}

// What a made element stems from: the elements its pieces belonged to
// before the turn, and the origins of the copy's pieces that stand from
// this turn on.
bool CopyNames::sourcesOf(const Layer& layer, int m, const std::vector<Cell>& cells, const std::vector<Origin>& origins,
                          int k, std::vector<int>& olds, std::vector<int>& tools) const
{
    olds.clear();
    tools.clear();
    for (int c : layer.elements[m].cells) {
        const int old = layer.before(c);
        if (old >= 0) {
            if (std::find(olds.begin(), olds.end(), old) == olds.end())
                olds.push_back(old);
            continue;
        }
        const int origin = cells[c].origin;
        if (origins[origin].entry != k)
            return false;
        if (std::find(tools.begin(), tools.end(), origin) == tools.end())
            tools.push_back(origin);
    }
    std::sort(tools.begin(), tools.end());
    return true;
}

// Every face or edge of the running shape after copy k's turn that holds
// a piece of one of the copy's faces or edges: its images, as the
// copy's own boolean reports them, pieces it shares with the running
// shape included (they take the running shape's names, but count in the
// numbering of the copy's pieces).
void CopyNames::imagesOfCopy(const Layer& layer, const std::vector<int>& copyOrigins,
                             const std::vector<Origin>& origins, const std::vector<Cell>& cells,
                             const ShapeMap<std::vector<int>>& cellOf, bool faces, int k,
                             std::map<int, std::vector<int>>& images) const
{
    images.clear();
    for (int o : copyOrigins) {
        std::vector<int> found;
        for (int c : origins[o].cells) {
            const int owner = cells[c].owner ? c : (*cellOf.find(cells[c].shape))[0];
            const bool stands = faces ? _shapes.faceStands(owner, k) : _shapes.edgeStanding(owner) != 0;
            if (!stands)
                continue;
            const int element = layer.elementOf[owner];
            if (element >= 0 && std::find(found.begin(), found.end(), element) == found.end())
                found.push_back(element);
        }
        if (!found.empty())
            images.emplace(o, std::move(found));
    }
}

// The names of the elements copy k's turn made, as the boolean comparer
// and the renaming give them: an element stemming from one element
// before the turn takes its name, numbered by what bounds it when that
// element has several images (read in the world for the host's, about
// the copy it comes from for a copy's); one stemming from the copy alone
// takes the name of the last of the copy's faces or edges it stems from,
// numbered by what bounds it, read about the copy, where that one has
// several images.
// `olds` and `tools` list, per made element, its element before and the
// copy's origins it stems from.
bool CopyNames::nameImages(std::vector<NamedElement>& names, const Layer& layer, const std::vector<int>& made,
                           const std::vector<std::vector<int>>& olds, const std::vector<std::vector<int>>& tools,
                           bool faces, const std::vector<Origin>& origins,
                           std::map<int, std::vector<int>>& imagesOfTool, int k)
{
    std::map<int, std::vector<int>> imagesOfOld;
    for (size_t i = 0; i < made.size(); ++i) {
        for (int old : olds[i])
            imagesOfOld[old].push_back(made[i]);
    }
    // The numbers of one source's images, by what bounds each, those
    // alike in that by place: once per source and side.
    std::map<std::pair<int, bool>, std::vector<uint32_t>> numbersOf;
    const auto numberOf = [&](int source, bool ofRunning, const std::vector<int>& images, int image,
                              const SplitFrame& frame, uint32_t& number) {
        number = 0;
        if (images.size() < 2)
            return true;
        auto found = numbersOf.find({source, ofRunning});
        if (found == numbersOf.end()) {
            std::vector<BoundKey> keys(images.size());
            if (!faces && !_keys.edgePieceKeysOf(source, ofRunning, images, k, frame, keys))
                return false;
            for (size_t i = 0; i < images.size(); ++i) {
                if (faces && !_keys.faceKeyOf(images[i], k, ofRunning, keys[i]))
                    return false;
            }
            // Where they lie tells only pieces alike in their keys.
            std::vector<TiePlace> places(images.size());
            for (size_t i : tiedPieces(keys)) {
                places[i].mass = massOf(names, layer, images[i], faces);
                if (!_keys.tiePlaceOf(source, ofRunning, images[i], faces, k, places[i]))
                    return false;
                places[i].placeIn(frame);
            }
            std::vector<uint32_t> numbers;
            if (!numberByBounds(keys, places, numbers))
                return false;
            found = numbersOf.emplace(std::make_pair(source, ofRunning), std::move(numbers)).first;
        }
        number = found->second[std::find(images.begin(), images.end(), image) - images.begin()];
        return true;
    };
    for (size_t i = 0; i < made.size(); ++i) {
        NamedElement& element = names[made[i]];
        uint32_t number = 0;
        if (!olds[i].empty()) {
            if (olds[i].size() > 1)
                return false;
            const NamedElement& old = names[olds[i][0]];
            if (!numberOf(olds[i][0], true, imagesOfOld[olds[i][0]], made[i], _frames[old.stage], number))
                return false;
            element.name = old.name;
            element.stage = old.stage;
        } else if (!tools[i].empty()) {
            const int tool = *std::max_element(tools[i].begin(), tools[i].end());
            if (!numberOf(tool, false, imagesOfTool[tool], made[i], _frames[k], number))
                return false;
            element.name = origins[tool].name;
            element.toolSource = tool;
            element.stage = k;
        } else {
            return false;
        }
        if (number != 0)
            element.name.insert(element.name.end(), {0, _input.featureId, number});
    }
    return true;
}

// Whether `image`, a face of the running shape that takes the running
// shape's name, is the copy's face `origin` itself, kept whole: a face of
// the copy lying on a face of the running shape that the operation keeps
// for both. The copy's own boolean then reports the copy's face as kept,
// and its record holds that face under the running shape's name.
bool CopyNames::keptWhole(const Element& image, int origin) const
{
    return image.cells.size() == 1 && _table.faceCells[image.cells[0]].shape.IsSame(_table.faceOriginShapes[origin]);
}

// A copy's faces in the shape its own cut or fuse leaves: those that stay
// one face named after themselves, or kept whole under the running shape's
// name, in the copy's order, then the numbered pieces of those it splits.
std::vector<uint32_t> CopyNames::recordOf(const std::vector<int>& copyOrigins,
                                          const std::map<int, std::vector<int>>& imagesOfTool) const
{
    std::vector<uint32_t> out{0};
    const auto add = [&out](const TopoName& name) {
        out.push_back(static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        ++out[0];
    };
    std::vector<const NamedElement*> split;
    for (int o : copyOrigins) {
        auto found = imagesOfTool.find(o);
        if (found == imagesOfTool.end())
            continue;
        std::vector<const NamedElement*> named;
        for (int m : found->second) {
            if (_faceNames[m].toolSource == o)
                named.push_back(&_faceNames[m]);
        }
        if (found->second.size() == 1) {
            const int image = found->second[0];
            if (!named.empty())
                add(named[0]->name);
            else if (keptWhole(_faces.elements[image], o))
                add(_faceNames[image].name);
        } else {
            split.insert(split.end(), named.begin(), named.end());
        }
    }
    // The pieces in the order of their names, as the copy's own boolean
    // records them.
    std::stable_sort(split.begin(), split.end(),
                     [](const NamedElement* a, const NamedElement* b) { return a->name < b->name; });
    for (const NamedElement* element : split)
        add(element->name);
    return out[0] == 0 ? std::vector<uint32_t>{} : out;
}

// A section edge is made by the copy of its later face, between the face
// of the running shape it crosses and the copy's face: named after the
// two, numbered by what meets their ends (those alike in that by place
// about the copy) where that pair has several and the copy's face
// several section edges in all.
bool CopyNames::nameSections(const std::vector<int>& sections, int k)
{
    std::map<int, std::map<int, std::vector<int>>> byToolFace;  // tool face -> argument element -> edges
    for (int m : sections) {
        const Element& element = _edges.elements[m];
        const Origin& origin = _table.edgeOrigins[_table.edgeCells[element.cells[0]].origin];
        int argument = -1;
        for (int c : element.cells) {
            for (int f : _table.edgeFaces[c]) {
                if (_table.faceCells[f].origin == origin.argumentFace && _shapes.faceStands(f, k - 1)) {
                    argument = _faces.before(f);
                    break;
                }
            }
            if (argument >= 0)
                break;
        }
        if (argument < 0)
            return false;
        byToolFace[origin.toolFace][argument].push_back(m);
    }
    for (const auto& [toolFace, byArgument] : byToolFace) {
        size_t several = 0;
        for (const auto& entry : byArgument)
            several += entry.second.size();
        const TopoName& toolName = _table.faceOrigins[toolFace].name;
        for (const auto& [argument, edges] : byArgument) {
            std::vector<uint32_t> numbers(edges.size(), 0);
            if (edges.size() > 1 && several > 1) {
                std::vector<BoundKey> keys(edges.size());
                for (size_t i = 0; i < edges.size(); ++i) {
                    if (!_keys.edgeKeyOf(edges[i], k, keys[i]))
                        return false;
                }
                std::vector<TiePlace> places(edges.size());
                for (size_t i : tiedPieces(keys)) {
                    places[i].mass = massOf(_edgeNames, _edges, edges[i], false);
                    _keys.sectionPlaceOf(toolFace, places[i]);
                    places[i].placeIn(_frames[k]);
                }
                if (!numberByBounds(keys, places, numbers))
                    return false;
                for (uint32_t& number : numbers)
                    number += kGeneratedIndexBase;
            }
            for (size_t i = 0; i < edges.size(); ++i) {
                TopoName name = _faceNames[argument].name;
                name.push_back(0);
                name.insert(name.end(), toolName.begin(), toolName.end());
                name.push_back(0);
                name.push_back(_input.featureId);
                if (numbers[i] != 0)
                    name.push_back(numbers[i]);
                _edgeNames[edges[i]].name = std::move(name);
                _edgeNames[edges[i]].stage = k;
            }
        }
    }
    return true;
}

// The mass of an element, measured once.
const SplitMass& CopyNames::massOf(std::vector<NamedElement>& names, const Layer& layer, int element, bool faces)
{
    NamedElement& e = names[element];
    if (!e.massKnown) {
        for (int c : layer.elements[element].cells)
            e.mass.add(cellMass(c, faces));
        e.massKnown = true;
    }
    return e.mass;
}

SplitMass CopyNames::cellMass(int c, bool faces)
{
    std::map<int, SplitMass>& cache = faces ? _faceMass : _edgeMass;
    auto found = cache.find(c);
    if (found == cache.end())
        found = cache.emplace(c, splitMassOf(faces ? _table.faceCells[c].shape : _table.edgeCells[c].shape)).first;
    return found->second;
}

// Every face and edge of the result is one element standing at the end
// (the pieces of a fuse simplified into it), and every such element one
// of them.
bool giveResultNames(const ArrangedCopies& input, const CellTable& table, const RunningShapes& shapes,
                     const CopyNames& names, TopoNaming& result)
{
    for (int pass = 0; pass < 2; ++pass) {
        const bool faces = pass == 0;
        const Layer& layer = faces ? shapes.faces() : shapes.edges();
        const std::vector<NamedElement>& named = faces ? names.faceNames() : names.edgeNames();
        const std::vector<Cell>& cells = faces ? table.faceCells : table.edgeCells;
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(input.result, faces ? TopAbs_FACE : TopAbs_EDGE, map);
        std::vector<int> elementOfResult(map.Extent() + 1, -1);
        std::vector<char> used(layer.elements.size(), 0);
        size_t standing = 0;
        for (size_t c = 0; c < cells.size(); ++c) {
            const int element = layer.elementOf[c];
            const bool stands =
                faces ? shapes.faceStands(static_cast<int>(c), table.copies) : shapes.edgeStanding(c) != 0;
            if (!stands)
                continue;
            if (element < 0)
                return false;
            TopoDS_Shape final = cells[c].shape;
            if (input.unified) {
                if (input.unified->IsRemoved(final))
                    return false;
                const TopTools_ListOfShape& images = input.unified->Modified(final);
                if (images.Extent() > 1)
                    return false;
                if (images.Extent() == 1)
                    final = images.First();
            }
            const int index = map.FindIndex(final);
            if (index == 0)
                return false;
            if (elementOfResult[index] < 0) {
                if (used[element]++)
                    return false;
                elementOfResult[index] = element;
                ++standing;
            } else if (elementOfResult[index] != element)
                return false;
        }
        if (standing != static_cast<size_t>(map.Extent()))
            return false;
        for (int i = 1; i <= map.Extent(); ++i) {
            const TopoName& name = named[elementOfResult[i]].name;
            if (name.empty())
                return false;
            result.setName(map(i), name);
        }
    }
    return true;
}

}  // namespace xj3d::detail::arrangement
