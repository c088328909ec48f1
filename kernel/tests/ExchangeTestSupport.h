// A private folder for the files of one test, and Open CASCADE measures of
// the shapes read back.
#pragma once

#include <orvextest/ShapeCheck.h>
#include <orvextest/TestFolders.h>

#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include <filesystem>
#include <fstream>
#include <string>

namespace xj3d::test {

class TempFolder {
public:
    TempFolder() : path(orvextest::makeTemporaryFolder("orvex-exchange")) {}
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

using orvextest::countOf;
using orvextest::volumeOf;

inline int childCount(const TopoDS_Shape& shape)
{
    int n = 0;
    if (!shape.IsNull())
        for (TopoDS_Iterator it(shape); it.More(); it.Next())
            ++n;
    return n;
}

// The volumes of the shape's solids, added up.
inline double solidVolume(const TopoDS_Shape& shape)
{
    double volume = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        volume += volumeOf(it.Current());
    return volume;
}

}  // namespace xj3d::test
