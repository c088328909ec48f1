/*
 * Makes the drawables, index lists and vertex arrays that the previews are assembled from. A
 * preview fills a vertex array, wraps it with newGeometry and adds primitives that refer to
 * positions in it. If it later rewrites the vertices in place, it calls dirtyVertices.
 */
#include "commands/previews/PreviewGeometry.h"

namespace previews {

namespace {

// Previews are never hit by a pick, whose masks use the low kind bits only.
constexpr unsigned kPreviewNodeMask = 0xFFFF0000u;

}  // namespace

osg::ref_ptr<osg::Geometry> newGeometry(osg::Vec3Array* vertices, const osg::Vec4& color, bool dynamic,
                                        bool withNormal)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setNodeMask(kPreviewNodeMask);
    // In the viewer's threaded modes DYNAMIC holds back the next update until this geometry is
    // drawn, so its vertices do not change in the middle of a draw.
    if (dynamic)
        geometry->setDataVariance(osg::Object::DYNAMIC);
    geometry->setVertexArray(vertices);
    if (withNormal) {
        osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
        normals->push_back(osg::Vec3(0.f, 0.f, 1.f));
        geometry->setNormalArray(normals, osg::Array::BIND_OVERALL);
    }
    osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
    colors->push_back(color);
    geometry->setColorArray(colors, osg::Array::BIND_OVERALL);
    return geometry;
}

void dirtyVertices(osg::Geometry* geometry, osg::Vec3Array* vertices)
{
    // dirty() marks the array as changed so that the buffer is uploaded again; dirtyBound() lets
    // culling see the new extent.
    vertices->dirty();
    geometry->dirtyBound();
}

osg::ref_ptr<osg::DrawElementsUShort> lineIndices(std::initializer_list<unsigned short> indices)
{
    osg::ref_ptr<osg::DrawElementsUShort> elements = new osg::DrawElementsUShort(GL_LINES);
    for (unsigned short i : indices)
        elements->push_back(i);
    return elements;
}

osg::ref_ptr<osg::DrawElementsUShort> polylineIndices(int count, bool closed)
{
    osg::ref_ptr<osg::DrawElementsUShort> elements = new osg::DrawElementsUShort(GL_LINES);
    // With count 4 the open polyline gives 0-1, 1-2, 2-3; the closed one adds 3-0 through the
    // modulo below. The 16-bit indices limit count to 65536.
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        elements->push_back(static_cast<unsigned short>(i));
        elements->push_back(static_cast<unsigned short>((i + 1) % count));
    }
    return elements;
}

osg::ref_ptr<osg::Vec3Array> newVertices(int count)
{
    return new osg::Vec3Array(static_cast<unsigned>(count));
}

}  // namespace previews
