// The STEP and IGES translators, built as a module of their own that the
// kernel library loads on first use (see ShapeExchangeModule.h).

#include "ShapeExchangeModule.h"
#include "StepModelCheck.h"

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
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include <exception>
#include <istream>

namespace {

// The translators print their statistics to standard output through the
// default messenger; the program has no console to show them on.
void silenceTranslators()
{
    // A function-local static runs its initializer once, so later calls do nothing more.
    // Message_Printer is the base class of the printers, so naming it removes every kind.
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

// Used by readRoots between loading and transfer, so a model whose verdict is not Fits is refused
// before any shape is built from it.
bool soundStepModel(STEPControl_Reader& reader)
{
    return xj3d::detail::checkStepModel(reader).verdict == xj3d::detail::GraphExpansion::Verdict::Fits;
}

// Fills the Sound parameter of readRoots for IGES, where a loaded model goes straight on to the
// transfer.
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
        // The order counts: the short circuit keeps sound from seeing a reader whose load failed.
        if (load(reader) != IFSelect_RetDone || !sound(reader))
            return false;
        reader.TransferRoots();
        TopoDS_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        // Open CASCADE numbers the shapes from 1. A model that yields none still answers true,
        // with an empty compound.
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
    // The first argument of ReadStream is just a label for the model; the data comes from the
    // stream.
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
        // This setting is global to Open CASCADE and read during the transfer, so it has to be
        // made before Transfer.
        Interface_Static::SetIVal("write.step.assembly", 0);
        STEPControl_Writer writer;
        if (writer.Transfer(*shape, STEPControl_AsIs, Standard_True) != IFSelect_RetDone)
            return false;
        // The header belongs to the writer's model, so it is filled in between the transfer and
        // the write that puts the model on disk.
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
        // Sets up the IGES parameters that the CVal calls below read, so it has to come first.
        IGESControl_Controller::Init();
        IGESControl_Writer writer;
        // This is a copy of the model's section. The new names reach the file only because
        // SetGlobalSection puts the copy back.
        IGESData_GlobalSection header = writer.Model()->GlobalSection();
        header.SetAuthorName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.author")));
        header.SetCompanyName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.company")));
        header.SetSendName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.product")));
        writer.Model()->SetGlobalSection(header);
        writer.AddShape(*shape);
        // Completes the model from the added shapes, so it stands after AddShape and before Write.
        writer.ComputeModel();
        return static_cast<bool>(writer.Write(path));
    });
}

// The initializers go by position and must follow the member order of Entries. The two file
// readers share a signature, as do the two writers, so the compiler would not notice a swap.
const xj3d::exchange::Entries kEntries = {readStepFile, readStepStream, readIgesFile, writeStepFile, writeIgesFile};

}  // namespace

// C linkage keeps the symbol name unmangled for a lookup by name, and the visibility attribute
// keeps it exported. The table is static, so the pointer holds only while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const xj3d::exchange::Entries* xj3dExchangeEntries()
{
    return &kEntries;
}
