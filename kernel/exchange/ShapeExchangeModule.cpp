// The STEP and IGES translators, built as a module of their own that the
// kernel library loads on first use (see ShapeExchangeModule.h).

#include "ShapeExchangeModule.h"
#include "StepModelCheck.h"
#include "StepTextCheck.h"
#include "TextBuffer.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IFSelect_WorkLibrary.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Protocol.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_StepModel.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

#include <exception>
#include <fstream>
#include <istream>
#include <iterator>
#include <string>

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

// Transfers every root of the model `reader` has read into one compound.
template <class Reader>
void transferRoots(Reader& reader, TopoDS_Shape* shapes)
{
    reader.TransferRoots();
    TopoDS_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
        builder.Add(compound, reader.Shape(i));
    *shapes = compound;
}

// Parses STEP text, checks the model before the reader's work session takes
// it (which checks its entities, some recursively), then transfers every
// root. The text is held whole first: its lists' nesting and its entity
// numbers are checked before the parser, which follows lists recursively,
// sees any of it.
int readStepText(const std::string& text, TopoDS_Shape* shapes)
{
    using xj3d::exchange::kModuleFailed;
    int answer = kModuleFailed;
    guarded([&] {
        if (xj3d::detail::checkStepText(text) != xj3d::detail::StepTextVerdict::Fits)
            return false;
        STEPControl_Reader reader;
        const Handle(XSControl_WorkSession) session = reader.WS();
        Handle(Interface_InterfaceModel) model;
        xj3d::detail::TextBuffer buffer(text);
        std::istream stream(&buffer);
        if (session->WorkLibrary()->ReadStream("model.step", stream, model, session->Protocol()) != 0 ||
            model.IsNull())
            return false;
        const auto stepModel = Handle(StepData_StepModel)::DownCast(model);
        const xj3d::detail::GraphExpansion checked = xj3d::detail::checkStepModel(stepModel);
        if (checked.verdict != xj3d::detail::GraphExpansion::Verdict::Fits) {
            // Beyond the bounds on the cost or the placements; not a cycle, a
            // chain too deep, or geometry the reader cannot survive.
            if (checked.verdict == xj3d::detail::GraphExpansion::Verdict::TooLarge && !checked.fatal)
                answer = xj3d::exchange::kModuleTooCostly;
            return false;
        }
        session->SetModel(model);
        session->InitTransferReader(4);
        transferRoots(reader, shapes);
        answer = xj3d::exchange::kModuleRead;
        return true;
    });
    return answer;
}

int readStepFile(const char* path, TopoDS_Shape* shapes)
{
    int answer = xj3d::exchange::kModuleFailed;
    guarded([&] {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in)
            return false;
        const std::streamoff size = in.tellg();
        if (size < 0)
            return false;
        std::string text(static_cast<std::size_t>(size), '\0');
        in.seekg(0);
        if (!in.read(text.data(), size))
            return false;
        answer = readStepText(text, shapes);
        return true;
    });
    return answer;
}

int readStepStream(std::istream* in, TopoDS_Shape* shapes)
{
    int answer = xj3d::exchange::kModuleFailed;
    guarded([&] {
        const std::string text{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
        if (!in->bad())
            answer = readStepText(text, shapes);
        return true;
    });
    return answer;
}

int readIgesFile(const char* path, TopoDS_Shape* shapes)
{
    const bool read = guarded([&] {
        IGESControl_Reader reader;
        if (reader.ReadFile(path) != IFSelect_RetDone)
            return false;
        transferRoots(reader, shapes);
        return true;
    });
    return read ? xj3d::exchange::kModuleRead : xj3d::exchange::kModuleFailed;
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
