#include "BlendSpine.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <numeric>
#include <vector>

namespace xj3d::detail {

bool facesJoinInFans(const TopoDS_Shape& shape)
{
    // Each use of an edge by a face, sorted by edge: an edge's distinct
    // faces follow one another.
    struct Use {
        const void* edge;
        const void* face;
    };
    std::vector<Use> uses;
    std::vector<TopoDS_Shape> usedEdges;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const void* face = f.Current().TShape().get();
        for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
            uses.push_back({e.Current().TShape().get(), face});
            usedEdges.push_back(e.Current());
        }
    }
    std::vector<size_t> order(uses.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return uses[a].edge != uses[b].edge ? uses[a].edge < uses[b].edge : uses[a].face < uses[b].face;
    });
    // An edge's faces (the second null on a seam or a free edge), and the
    // edges at each vertex.
    struct EdgeFaces {
        const void* faces[2];
    };
    struct End {
        const void* vertex;
        size_t edge;
    };
    std::vector<EdgeFaces> edges;
    std::vector<End> ends;
    for (size_t k = 0; k < order.size();) {
        const Use& use = uses[order[k]];
        EdgeFaces faces{{use.face, nullptr}};
        size_t next = k + 1;
        for (; next < order.size() && uses[order[next]].edge == use.edge; ++next) {
            const void* face = uses[order[next]].face;
            if (face == uses[order[next - 1]].face)
                continue;
            if (faces.faces[1])
                return false;
            faces.faces[1] = face;
        }
        for (TopoDS_Iterator v(usedEdges[order[k]]); v.More(); v.Next())
            ends.push_back({v.Value().TShape().get(), edges.size()});
        edges.push_back(faces);
        k = next;
    }
    std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.vertex < b.vertex; });
    // The faces round each vertex, joined where an edge at the vertex
    // bounds two of them: one group, or the vertex does not make one fan.
    std::vector<const void*> faces;
    std::vector<size_t> parent;
    const auto indexOf = [&](const void* face) {
        const auto found = std::find(faces.begin(), faces.end(), face);
        if (found != faces.end())
            return static_cast<size_t>(found - faces.begin());
        faces.push_back(face);
        parent.push_back(parent.size());
        return faces.size() - 1;
    };
    const auto rootOf = [&](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t k = 0; k < ends.size();) {
        faces.clear();
        parent.clear();
        size_t next = k;
        for (; next < ends.size() && ends[next].vertex == ends[k].vertex; ++next) {
            const EdgeFaces& edge = edges[ends[next].edge];
            const size_t first = indexOf(edge.faces[0]);
            if (edge.faces[1])
                parent[rootOf(first)] = rootOf(indexOf(edge.faces[1]));
        }
        const size_t root = rootOf(0);
        for (size_t i = 1; i < faces.size(); ++i) {
            if (rootOf(i) != root)
                return false;
        }
        k = next;
    }
    return true;
}

namespace {

// Whether `work`, run in a child process, ends within `seconds`; a child
// still running then is killed. True where no child could be made.
bool endsInChild(const std::function<void()>& work, double seconds)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return true;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return true;
    }
    if (child == 0) {
        // Only the end matters: the write end closes as the child exits.
        close(pipeEnds[0]);
        try {
            OCC_CATCH_SIGNALS
            work();
        } catch (...) {
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool ended = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd end{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&end, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            ended = true;
            break;
        }
        if (ready < 0 && errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    // A process forked meanwhile by another thread can hold the write end
    // open after the child has ended.
    if (!ended && waitpid(child, nullptr, WNOHANG) == child)
        return true;
    if (!ended)
        kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ended;
}

}  // namespace

bool blendTakesItsEdges(const TopoDS_Shape& input, const std::function<void()>& addEdges, double seconds)
{
    return facesJoinInFans(input) || endsInChild(addEdges, seconds);
}

}  // namespace xj3d::detail
