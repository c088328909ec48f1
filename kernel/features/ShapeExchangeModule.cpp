// The STEP and IGES translators, built as a module of their own that the
// kernel library loads on first use (see ShapeExchangeModule.h).

#include "ShapeExchangeModule.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_StepModel.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_MappedItem.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationMap.hxx>
#include <StepRepr_RepresentationRelationship.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <exception>
#include <istream>
#include <utility>
#include <vector>

namespace {

// The translators print their statistics to standard output through the
// default messenger; the program has no console to show them on.
void silenceTranslators()
{
    static const bool silenced = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
        return true;
    }();
    (void)silenced;
}

// Runs a translator: its exceptions, and faults turned into exceptions,
// answer false instead of leaving the program.
template <class Run>
bool guarded(Run run)
{
    try {
        OCC_CATCH_SIGNALS
        silenceTranslators();
        return run();
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
}

// A representation reaches others through the mapped items among its items
// (their mapping source's mapped representation) and through the
// representation relationships that name it first. The STEP transfer follows
// these links recursively: a cycle among them recurses until the stack
// overflows (a mapped item whose source is the representation holding it)
// or transfers the same solids again and again (a cycle of relationships),
// and a very long chain overflows the stack as well. Real files nest a few
// levels, assemblies a few dozen at most.
constexpr int kMaxRepresentationNesting = 100;

bool representationLinksAreSound(const Handle(StepData_StepModel)& model)
{
    if (model.IsNull())
        return false;
    const Standard_Integer count = model->NbEntities();
    std::vector<std::vector<Standard_Integer>> links(static_cast<std::size_t>(count) + 1);
    const auto link = [&](Standard_Integer from, const Handle(StepRepr_Representation)& to) {
        const Standard_Integer target = to.IsNull() ? 0 : model->Number(to);
        if (from > 0 && target > 0)
            links[static_cast<std::size_t>(from)].push_back(target);
    };
    for (Standard_Integer i = 1; i <= count; ++i) {
        const Handle(Standard_Transient)& entity = model->Value(i);
        if (const auto representation = Handle(StepRepr_Representation)::DownCast(entity)) {
            const Handle(StepRepr_HArray1OfRepresentationItem) items = representation->Items();
            if (items.IsNull())
                continue;
            for (Standard_Integer j = items->Lower(); j <= items->Upper(); ++j) {
                const auto mapped = Handle(StepRepr_MappedItem)::DownCast(items->Value(j));
                if (mapped.IsNull() || mapped->MappingSource().IsNull())
                    continue;
                link(i, mapped->MappingSource()->MappedRepresentation());
            }
        } else if (const auto relationship = Handle(StepRepr_RepresentationRelationship)::DownCast(entity)) {
            const Handle(StepRepr_Representation) first = relationship->Rep1();
            link(first.IsNull() ? 0 : model->Number(first), relationship->Rep2());
        }
    }

    // Depth-first from every representation, without recursion: a node is
    // unvisited (0), on the current path (-1) or done with the length of the
    // longest chain below it.
    std::vector<int> depth(links.size(), 0);
    std::vector<std::pair<Standard_Integer, std::size_t>> path;  // node, next link to follow
    for (Standard_Integer start = 1; start <= count; ++start) {
        if (depth[static_cast<std::size_t>(start)] != 0 || links[static_cast<std::size_t>(start)].empty())
            continue;
        depth[static_cast<std::size_t>(start)] = -1;
        path.emplace_back(start, 0);
        while (!path.empty()) {
            auto& [node, next] = path.back();
            const std::vector<Standard_Integer>& out = links[static_cast<std::size_t>(node)];
            if (next < out.size()) {
                const Standard_Integer target = out[next++];
                const int seen = depth[static_cast<std::size_t>(target)];
                if (seen == -1)
                    return false;  // back on the path: a cycle
                if (seen == 0) {
                    depth[static_cast<std::size_t>(target)] = -1;
                    path.emplace_back(target, 0);
                    if (path.size() > static_cast<std::size_t>(kMaxRepresentationNesting))
                        return false;
                }
                continue;
            }
            int longest = 1;
            for (Standard_Integer target : out)
                longest = std::max(longest, depth[static_cast<std::size_t>(target)] + 1);
            if (longest > kMaxRepresentationNesting)
                return false;
            depth[static_cast<std::size_t>(node)] = longest;
            path.pop_back();
        }
    }
    return true;
}

bool soundStepModel(const STEPControl_Reader& reader)
{
    return representationLinksAreSound(reader.StepModel());
}

bool anyModel(const IGESControl_Reader&)
{
    return true;
}

// Reads with `load`, refuses the model unless `sound` accepts it, then
// transfers every root.
template <class Reader, class Load, class Sound>
bool readRoots(Load load, Sound sound, TopoDS_Shape* shapes)
{
    return guarded([&] {
        Reader reader;
        if (load(reader) != IFSelect_RetDone || !sound(reader))
            return false;
        reader.TransferRoots();
        TopoDS_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
            builder.Add(compound, reader.Shape(i));
        *shapes = compound;
        return true;
    });
}

bool readStepFile(const char* path, TopoDS_Shape* shapes)
{
    return readRoots<STEPControl_Reader>([path](STEPControl_Reader& reader) { return reader.ReadFile(path); },
                                         soundStepModel, shapes);
}

bool readStepStream(std::istream* in, TopoDS_Shape* shapes)
{
    return readRoots<STEPControl_Reader>(
        [in](STEPControl_Reader& reader) { return reader.ReadStream("stream.step", *in); }, soundStepModel,
        shapes);
}

bool readIgesFile(const char* path, TopoDS_Shape* shapes)
{
    return readRoots<IGESControl_Reader>([path](IGESControl_Reader& reader) { return reader.ReadFile(path); },
                                         anyModel, shapes);
}

bool writeStepFile(const TopoDS_Shape* shape, const char* path)
{
    return guarded([&] {
        Interface_Static::SetIVal("write.step.assembly", 0);
        STEPControl_Writer writer;
        if (writer.Transfer(*shape, STEPControl_AsIs, Standard_True) != IFSelect_RetDone)
            return false;
        APIHeaderSection_MakeHeader header(writer.Model());
        header.SetAuthorValue(1, new TCollection_HAsciiString("Orvex"));
        header.SetOrganizationValue(1, new TCollection_HAsciiString("Orvex"));
        header.SetOriginatingSystem(new TCollection_HAsciiString("Orvex"));
        header.SetDescriptionValue(1, new TCollection_HAsciiString("Orvex Model"));
        return writer.Write(path) == IFSelect_RetDone;
    });
}

bool writeIgesFile(const TopoDS_Shape* shape, const char* path)
{
    return guarded([&] {
        IGESControl_Controller::Init();
        IGESControl_Writer writer;
        IGESData_GlobalSection header = writer.Model()->GlobalSection();
        header.SetAuthorName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.author")));
        header.SetCompanyName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.company")));
        header.SetSendName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.product")));
        writer.Model()->SetGlobalSection(header);
        writer.AddShape(*shape);
        writer.ComputeModel();
        return static_cast<bool>(writer.Write(path));
    });
}

const xj3d::exchange::Entries kEntries = {readStepFile, readStepStream, readIgesFile, writeStepFile, writeIgesFile};

}  // namespace

extern "C" __attribute__((visibility("default"))) const xj3d::exchange::Entries* xj3dExchangeEntries()
{
    return &kEntries;
}
