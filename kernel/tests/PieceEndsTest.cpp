// The ends of a running edge read from its pieces, against a plain count of
// each vertex in an ordered map, on pieces drawn at random.
#include <gtest/gtest.h>

#include "PieceKeys.h"

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using xj3d::detail::arrangement::pieceEnds;

// The count the ends are defined by: every vertex a piece holds once, a
// closed piece's one vertex twice; the ends are those counted once, in
// increasing order.
std::vector<int> countedEnds(const std::vector<std::vector<int>>& edgeVertices, const std::vector<int>& cells)
{
    std::map<int, int> atVertex;
    for (int c : cells) {
        for (int v : edgeVertices[c])
            atVertex[v] += edgeVertices[c].size() == 1 ? 2 : 1;
    }
    std::vector<int> ends;
    for (const auto& [v, count] : atVertex) {
        if (count == 1)
            ends.push_back(v);
    }
    return ends;
}

// The cases run: XJ3D_PIECE_ENDS_CASES where set (a long run), else a few
// thousand.
int caseCount()
{
    const char* set = std::getenv("XJ3D_PIECE_ENDS_CASES");
    return set && std::atoi(set) > 0 ? std::atoi(set) : 4000;
}

TEST(PieceEndsTest, TheEndsAreTheVerticesOnePieceAloneHolds)
{
    // Hand cases: an open chain of three pieces, a closed chain of two, a
    // closed piece alone, a piece whose two vertices are one, no piece.
    const std::vector<std::vector<int>> vertices{{4, 7}, {7, 2}, {2, 9}, {5, 6}, {6, 5}, {3}, {8, 8}};
    EXPECT_EQ(pieceEnds(vertices, {0, 1, 2}), (std::vector<int>{4, 9}));
    EXPECT_EQ(pieceEnds(vertices, {2, 0, 1}), (std::vector<int>{4, 9}));
    EXPECT_EQ(pieceEnds(vertices, {0}), (std::vector<int>{4, 7}));
    EXPECT_TRUE(pieceEnds(vertices, {3, 4}).empty());
    EXPECT_TRUE(pieceEnds(vertices, {5}).empty());
    EXPECT_TRUE(pieceEnds(vertices, {6}).empty());
    EXPECT_TRUE(pieceEnds(vertices, {}).empty());
}

TEST(PieceEndsTest, AgreesWithACountOfEachVertexOnPiecesDrawnAtRandom)
{
    constexpr uint32_t kSeed = 20261218;
    const int cases = caseCount();
    for (int n = 0; n < cases; ++n) {
        std::mt19937 rng(kSeed + static_cast<uint32_t>(n));
        // Pieces of up to 60 vertices: most open (two vertices), some closed
        // (one), a few with their two vertices one, a few with none; the
        // cells read in any order, now and then one twice.
        const int vertexCount = 1 + static_cast<int>(rng() % 60);
        const int pieceCount = 1 + static_cast<int>(rng() % 80);
        std::vector<std::vector<int>> edgeVertices(pieceCount);
        for (std::vector<int>& piece : edgeVertices) {
            const uint32_t kind = rng() % 20;
            const int a = static_cast<int>(rng() % vertexCount);
            const int b = static_cast<int>(rng() % vertexCount);
            if (kind < 15)
                piece = {a, b};
            else if (kind < 18)
                piece = {a};
            else if (kind < 19)
                piece = {a, a};
        }
        std::vector<int> cells;
        const int cellCount = static_cast<int>(rng() % (pieceCount + 1));
        for (int i = 0; i < cellCount; ++i)
            cells.push_back(static_cast<int>(rng() % pieceCount));
        ASSERT_EQ(pieceEnds(edgeVertices, cells), countedEnds(edgeVertices, cells))
            << "seed " << kSeed + static_cast<uint32_t>(n);
    }
}

}  // namespace
