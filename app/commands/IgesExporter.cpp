#include "commands/IgesExporter.h"

#include "commands/WriteReplacing.h"

#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Shape.hxx>

bool IgesExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    silenceWriters();
    IGESControl_Controller::Init();
    IGESControl_Writer writer;
    IGESData_GlobalSection header = writer.Model()->GlobalSection();
    header.SetAuthorName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.author")));
    header.SetCompanyName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.company")));
    header.SetSendName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.product")));
    writer.Model()->SetGlobalSection(header);
    writer.AddShape(shape);
    writer.ComputeModel();
    return writeReplacing(path, [&](const std::string& file) { return writer.Write(file.c_str()); });
}
