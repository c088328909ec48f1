// The 3-D view against raw OpenSceneGraph, and solid tessellation against
// raw Open CASCADE meshing, in the same run:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_view_bench
//
// Frames: one frame of the program's view showing an extruded star polygon
// of about 100,000 triangles (building it takes a minute, nearly all of it
// BRepMesh triangulating the two 25,000-sided caps), and one frame of a bare osgViewer drawing the
// same mesh (same vertices, normals, triangles and edge lines) in the same
// kind of widget. Tessellation: the solid node's mesh of a 200-face prism
// with everything the node keeps (normals, face and edge records), and
// BRepMesh_IncrementalMesh with the same deflection plus a copy of the nodes
// and triangles.

#include "BenchSmoke.h"
#include "scene/CameraOperations.h"
#include "scene/DatumPlaneElementNode.h"
#include "platform/OsgGLWidget.h"
#include "scene/Scene.h"
#include "scene/ShapeMesh.h"
#include "scene/SolidElementNode.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <benchmark/benchmark.h>

#include <osg/CullFace>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Viewport>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <OSD.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QImage>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Points of a star: `points` tips and as many notches, alternating radii.
std::vector<xjge::Vector2> starOutline(int points, double outer, double inner)
{
    // Tips and notches alternate at equal angle steps of π / points: with 12500 points the outline
    // has 25,000 corners, corner 0 a tip at angle 0 and corner 1 a notch 0.0144 degrees further.
    // The last corner does not repeat the first, so the caller has to close the loop.
    std::vector<xjge::Vector2> outline;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = M_PI * i / points;
        const double radius = i % 2 == 0 ? outer : inner;
        outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return outline;
}

// Blocks until the GL commands issued so far are complete, so a timed frame covers the drawing and
// not just its submission. A context must be current, or currentContext() is null.
void finish()
{
    QOpenGLContext::currentContext()->functions()->glFinish();
}

// The program's view with an extruded star in one document.
struct ProgramView {
    ViewerWidget* widget = nullptr;
    xjap::Document* document = nullptr;
    xjdb::ElementId solid;
    // Stays null when the scene holds no solid node for the extrusion; setUpViews() takes that as
    // failure.
    SolidElementNode* node = nullptr;

    // Order matters here: the document becomes current before the active scene is asked for, the
    // node is looked up after the transaction has ended, and the camera is set last, because
    // RawView::build() copies it.
    void build(int starPoints)
    {
        Application* app = Application::instance();
        widget = new ViewerWidget;
        widget->resize(800, 600);
        widget->show();
        document = app->getDocManager()->newDocument(L"bench.orvt");
        app->getDocManager()->setCurrentDocument(document);
        xjdb::Database* db = document->getDatabase();
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        xj3d::Sketch* sketch = nullptr;
        xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch);
        leaf->addElement(sketch);
        const std::vector<xjge::Vector2> outline = starOutline(starPoints, 100.0, 95.0);
        for (size_t i = 0; i < outline.size(); ++i) {
            xj3d::SketchLine* line = nullptr;
            xj3d::SketchLine::create(db, outline[i], outline[(i + 1) % outline.size()], line);
            leaf->addElement(line);
            sketch->addEntity(line);
        }
        xj3d::Extrusion* extrusion = nullptr;
        xj3d::Extrusion::create(db, sketch, 30.0, extrusion);
        leaf->addElement(extrusion);
        solid = extrusion->getId();
        transactions->endTransaction();

        Scene* scene = app->getActiveScene();
        ElementNode* found = scene ? scene->getElementNode(solid) : nullptr;
        // The kind is checked before the static_cast, so a node of another kind leaves the pointer
        // null instead of being misread.
        node = found && found->getKind() == ElementNode::kSolid ? static_cast<SolidElementNode*>(found) : nullptr;
        // Projection and direction are chosen before the fit, so that the fit applies to the view
        // that is measured.
        setOrthoProjection(widget->getOsgView());
        app->setActiveViewIsometric();
        app->fitActiveViewToScene();
    }

    // Draws one complete frame outside Qt's paint cycle, so it has to make the context current and
    // release it itself.
    void frame()
    {
        OsgGLWidget* gl = widget->getOsgGLWidget();
        gl->makeCurrent();
        // A QOpenGLWidget draws into a framebuffer object of its own, not framebuffer 0. Its id is
        // passed on before every frame because Qt may recreate the object, for example on a
        // resize.
        gl->getGraphicsWindow()->setDefaultFboId(gl->defaultFramebufferObject());
        widget->frame();
        // Has to come before doneCurrent(), since it works on the current context.
        finish();
        gl->doneCurrent();
    }
};

// A one-element array, as BIND_OVERALL needs: one colour for the whole geometry. The result has no
// owner yet; the geometry it is given to holds the reference.
osg::Vec4Array* colour(const osg::Vec4& value)
{
    auto* array = new osg::Vec4Array(1);
    (*array)[0] = value;
    return array;
}

// A bare viewer drawing the same arrays as one lit face geometry and one
// unlit edge geometry, in the same kind of widget.
struct RawView {
    OsgGLWidget* gl = nullptr;
    osg::ref_ptr<osgViewer::Viewer> viewer;

    // The same window size, camera and clipping as the program's view, so
    // that both draw the same pixels.
    void build(const SolidElementNode& node, osgViewer::View* program, QWidget* programWidget)
    {
        gl = new OsgGLWidget(programWidget->width(), programWidget->height(), 0, 0, 0);
        gl->resize(programWidget->size());
        gl->show();
        viewer = new osgViewer::Viewer;
        // Keeps cull and draw in the thread that calls frame(), which is where the widget's
        // context has been made current.
        viewer->setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
        osg::Camera* camera = viewer->getCamera();
        const osg::Camera* programCamera = program->getCamera();
        camera->setGraphicsContext(gl->getGraphicsWindow());
        // Viewport and matrices are copied once, here. Later changes to the program's camera do
        // not reach this viewer, so the program's view must have its final size and camera before
        // this call.
        camera->setViewport(new osg::Viewport(*programCamera->getViewport()));
        camera->setClearColor(programCamera->getClearColor());
        camera->setProjectionMatrix(programCamera->getProjectionMatrix());
        camera->setViewMatrix(programCamera->getViewMatrix());
        camera->setComputeNearFarMode(programCamera->getComputeNearFarMode());
        camera->setCullingMode(programCamera->getCullingMode());

        // Copies the node's arrays, so this viewer has array objects of its own. Faces and edges
        // then share the one vertex copy and differ in their indices.
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(*node.getVertices());
        osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(*node.getNormals());
        auto* faces = new osg::Geometry;
        // Draws from vertex buffer objects instead of display lists, so the data is uploaded once
        // and reused in later frames.
        faces->setUseDisplayList(false);
        faces->setUseVertexBufferObjects(true);
        faces->setVertexArray(vertices);
        faces->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
        faces->setColorArray(colour(osg::Vec4(0.55f, 0.6f, 0.65f, 1.0f)), osg::Array::BIND_OVERALL);
        faces->addPrimitiveSet(
            new osg::DrawElementsUInt(GL_TRIANGLES, node.getFaceIndices()->begin(), node.getFaceIndices()->end()));
        faces->getOrCreateStateSet()->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK),
                                                           osg::StateAttribute::ON);
        auto* edges = new osg::Geometry;
        edges->setUseDisplayList(false);
        edges->setUseVertexBufferObjects(true);
        edges->setVertexArray(vertices);
        edges->setColorArray(colour(osg::Vec4(0, 0, 0, 1)), osg::Array::BIND_OVERALL);
        edges->addPrimitiveSet(
            new osg::DrawElementsUInt(GL_LINES, node.getEdgeIndices()->begin(), node.getEdgeIndices()->end()));
        // The edge geometry has no normals, so lighting is switched off and the lines keep their
        // plain black.
        edges->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(faces);
        root->addChild(edges);
        viewer->setSceneData(root);
        viewer->realize();
        // The lambda captures this, so the RawView must live as long as the widget can call its
        // renderer.
        gl->setRenderer([this]() { viewer->frame(); });
    }

    // Takes the same steps as ProgramView::frame(), glFinish included, so that the two times
    // differ by what the viewers do. Change both together.
    void frame()
    {
        gl->makeCurrent();
        gl->getGraphicsWindow()->setDefaultFboId(gl->defaultFramebufferObject());
        viewer->frame();
        finish();
        gl->doneCurrent();
    }
};

// Shared by the three frame benchmarks and filled by setUpViews(), so the costly solid is built
// once per run.
ProgramView* programView = nullptr;
RawView* rawView = nullptr;

// Can be called at the start of every frame benchmark, also when the library runs one function
// several times to settle the iteration count. The first call builds; later calls just report
// whether the node exists, so a failed build is not tried again. After true, rawView is set as
// well.
bool setUpViews()
{
    if (programView)
        return programView->node != nullptr;
    programView = new ProgramView;
    QElapsedTimer clock;
    clock.start();
    // The smoke run of the test suite only checks that the program runs.
    programView->build(benchsmoke::active() ? 500 : 12500);
    if (!programView->node)
        return false;
    // Three indices make a triangle and two an edge segment. For 12500 tips, 25,000 side faces of
    // two triangles and two caps of 24,998 give 99,996 triangles. The time covers the whole of
    // build(), window and document included.
    std::fprintf(stderr, "star solid: %u triangles, %zu edge segments, built in %lld ms\n",
                 unsigned(programView->node->getFaceIndices()->size() / 3),
                 size_t(programView->node->getEdgeIndices()->size() / 2), static_cast<long long>(clock.elapsed()));
    // Untimed frames let Qt deliver the show and resize events and let first-use work such as
    // buffer uploads happen before anything is measured.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        programView->frame();
    }
    // Built only now, after the program's view has drawn, because it copies that view's camera and
    // the node's arrays.
    rawView = new RawView;
    rawView->build(*programView->node, programView->widget->getOsgView(), programView->widget->getGLWidget());
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        rawView->frame();
    }
    // Both must draw the solid over about the same pixels.
    const QRgb clear = QColor::fromRgbF(0.91, 0.918, 0.929).rgb();
    // Counts pixels that differ from the background. The mask drops the alpha byte, so only red,
    // green and blue are compared.
    auto covered = [clear](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xffffff) != (clear & 0xffffff) ? 1 : 0;
        return count;
    };
    const QImage programImage = programView->widget->getOsgGLWidget()->grabFramebuffer();
    const QImage rawImage = rawView->gl->grabFramebuffer();
    // The counts are printed for the reader to compare; a difference does not make the set-up
    // fail.
    std::fprintf(stderr, "pixels drawn: program view %d, raw view %d\n", covered(programImage), covered(rawImage));
    return true;
}

void BM_ProgramViewFrame(benchmark::State& state)
{
    if (!setUpViews()) {
        state.SkipWithError("the solid was not built");
        return;
    }
    // Set-up is finished before this loop starts, and only the loop is timed.
    for (auto _ : state)
        programView->frame();
    state.counters["triangles"] = double(programView->node->getFaceIndices()->size() / 3);
}

void BM_RawOsgFrame(benchmark::State& state)
{
    if (!setUpViews()) {
        state.SkipWithError("the solid was not built");
        return;
    }
    for (auto _ : state)
        rawView->frame();
    state.counters["triangles"] = double(programView->node->getFaceIndices()->size() / 3);
}

// Both frames in turn, so that a busy machine slows both alike: the time is
// the program's frame, "raw_ms" the bare viewer's, "ratio" program / raw.
void BM_FramePair(benchmark::State& state)
{
    if (!setUpViews()) {
        state.SkipWithError("the solid was not built");
        return;
    }
    double program = 0.0;
    double raw = 0.0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        programView->frame();
        // SetIterationTime() expects seconds, hence nanoseconds times 1e-9.
        const double programTime = clock.nsecsElapsed() * 1e-9;
        clock.start();
        rawView->frame();
        const double rawTime = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(programTime);
        program += programTime;
        raw += rawTime;
    }
    // Both figures come from sums over all iterations. With 100 iterations, 0.6 s for the program
    // and 0.4 s raw, raw_ms is 4 and ratio is 1.5.
    state.counters["raw_ms"] = 1e3 * raw / state.iterations();
    state.counters["ratio"] = program / raw;
}

// A prism over a 198-gon: 198 side faces and two caps.
TopoDS_Shape twoHundredFaces()
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < 198; ++i) {
        const double angle = 2 * M_PI * i / 198;
        // The factor on y lies between 0.8 and 1.2 and makes the outline uneven: i = 11 is 20
        // degrees, the factor is about 1.173 and the point about (47.0, 20.1, 0). All points keep
        // z = 0, so the wire is planar and can bound a flat face.
        polygon.Add(gp_Pnt(50 * std::cos(angle), 50 * std::sin(angle) * (1 + 0.2 * std::sin(3 * angle)), 0));
    }
    polygon.Close();
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygon.Wire());
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 40)).Shape();
}

void BM_NodeTessellation(benchmark::State& state)
{
    const TopoDS_Shape shape = twoHundredFaces();
    SolidElementNode node{xjdb::ElementId(1)};
    for (auto _ : state) {
        state.PauseTiming();
        // Meshing stores its triangles in the shape itself. Without this removal, later iterations
        // would find a finished mesh and measure almost nothing; the timer is paused so the
        // removal does not count.
        BRepTools::Clean(shape);
        state.ResumeTiming();
        // The node is reused across iterations, so its previous data is cleared first, within the
        // measured time.
        node.resetVertices();
        node.tessellate(shape);
        benchmark::DoNotOptimize(node.getVertices()->size());
    }
    state.counters["triangles"] = double(node.getFaceIndices()->size() / 3);
}

void BM_RawMeshTessellation(benchmark::State& state)
{
    const TopoDS_Shape shape = twoHundredFaces();
    size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BRepTools::Clean(shape);
        state.ResumeTiming();
        Bnd_Box box;
        BRepBndLib::Add(shape, box, true);
        // Get() widens the box by its gap, so the gap is set to zero and the deflection follows
        // from the bare extents.
        box.SetGap(0.0);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        // The constructor does the meshing and leaves the result in the shape, so the temporary
        // object can go. The flags ask for an absolute deflection, an angular limit of 0.5 radians
        // and parallel meshing.
        BRepMesh_IncrementalMesh(shape, meshDeflection(x0, y0, z0, x1, y1, z1), false, 0.5, true);
        std::vector<float> nodes;
        std::vector<unsigned> indices;
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), location);
            if (mesh.IsNull())
                continue;
            // Each face numbers its nodes from 1, so indices are shifted by the nodes already
            // copied. After a first face with 4 nodes, base is 12 / 3 = 4 and triangle (1, 2, 3)
            // becomes 4, 5, 6.
            const unsigned base = static_cast<unsigned>(nodes.size() / 3);
            for (int i = 1; i <= mesh->NbNodes(); ++i) {
                const gp_Pnt p = mesh->Node(i);
                nodes.insert(nodes.end(), {float(p.X()), float(p.Y()), float(p.Z())});
            }
            for (int t = 1; t <= mesh->NbTriangles(); ++t) {
                int a, b, c;
                mesh->Triangle(t).Get(a, b, c);
                indices.insert(indices.end(), {base + a - 1, base + b - 1, base + c - 1});
            }
        }
        triangles = indices.size() / 3;
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["triangles"] = double(triangles);
}

BENCHMARK(BM_ProgramViewFrame)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));
BENCHMARK(BM_RawOsgFrame)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));
// Manual time makes the reported figure the program's frame alone; the loop's own time would
// include the raw frame.
BENCHMARK(BM_FramePair)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(4.0))->UseManualTime();
BENCHMARK(BM_NodeTessellation)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));
BENCHMARK(BM_RawMeshTessellation)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));

}  // namespace

int main(int argc, char** argv)
{
    // Installs Open CASCADE's signal handling with floating-point exceptions left off.
    OSD::SetSignal(Standard_False);
    // Must exist before any widget is made. It also removes the options Qt recognises from argc
    // and argv before the benchmark library parses the rest.
    QApplication application(argc, argv);
    if (!Application::instance()->initialize()) {
        std::fprintf(stderr, "the framework did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
