#include "commands/StepExporter.h"

#include "commands/WriteReplacing.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Shape.hxx>

bool StepExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    silenceWriters();
    Interface_Static::SetIVal("write.step.assembly", 0);
    STEPControl_Writer writer;
    if (writer.Transfer(shape, STEPControl_AsIs, Standard_True) != IFSelect_RetDone)
        return false;
    APIHeaderSection_MakeHeader header(writer.Model());
    header.SetAuthorValue(1, new TCollection_HAsciiString("Orvex"));
    header.SetOrganizationValue(1, new TCollection_HAsciiString("Orvex"));
    header.SetOriginatingSystem(new TCollection_HAsciiString("Orvex"));
    header.SetDescriptionValue(1, new TCollection_HAsciiString("Orvex Model"));
    return writeReplacing(path,
                          [&](const std::string& file) { return writer.Write(file.c_str()) == IFSelect_RetDone; });
}
