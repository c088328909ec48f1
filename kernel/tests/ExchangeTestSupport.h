// A private folder for the files of one test, and Open CASCADE measures of
// the shapes read back.
#pragma once

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace xj3d::test {

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/orvex-exchange-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    std::wstring wide(const std::string& name) const
    {
        const std::string narrow = file(name);
        return std::wstring(narrow.begin(), narrow.end());  // ASCII names only
    }
    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(file(name), std::ios::binary) << content;
    }

    std::string path;
};

inline int countOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    if (!shape.IsNull())
        TopExp::MapShapes(shape, type, map);
    return map.Extent();
}

inline int childCount(const TopoDS_Shape& shape)
{
    int n = 0;
    if (!shape.IsNull())
        for (TopoDS_Iterator it(shape); it.More(); it.Next())
            ++n;
    return n;
}

inline double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

}  // namespace xj3d::test
