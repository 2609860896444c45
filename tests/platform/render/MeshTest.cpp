/*
 * Checks mesh geometry from several sides: the built-in shapes, the lists a mesh accepts, meshes
 * parsed from JSON, and the private copy a renderer makes before its mesh is changed. The geometry
 * tests work on meshes directly, while the file and renderer tests run on the engine fixture.
 * Renderers of the same built-in shape share one mesh, so the last test changes colours only
 * through a renderer's own copy.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

using Testing::EngineTest;

struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    Vector3 min;
    Vector3 max;
    // True when the surface encloses the origin, so that outward can also be judged from there.
    // The flat shapes pass through the origin and have no inside.
    bool closed;
};

TEST(MeshTest, BuiltInShapesHaveTheirSizesAndOutwardClockwiseFaces) {
    const PrimitiveCase cases[] = {
        {PrimitiveType::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {PrimitiveType::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {PrimitiveType::Plane, "plane", {-5, 0, -5}, {5, 0, 5}, false},
        {PrimitiveType::Quad, "quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Mesh::Primitive(c.type);
        // These must hold before the loops below: an empty triangle list would pass the winding
        // check without testing anything, and the normals are read with vertex indices.
        ASSERT_FALSE(m->triangles().empty());
        ASSERT_EQ(m->normals().size(), m->vertexCount());
        ASSERT_EQ(m->uv().size(), m->vertexCount());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->boundsMin()[k], c.min[k], 1e-4f);
            EXPECT_NEAR(m->boundsMax()[k], c.max[k], 1e-4f);
        }
        const auto& v = m->vertices();
        const auto& n = m->normals();
        const auto& t = m->triangles();
        int wrong = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            Vector3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
            // Clockwise seen from outside in a left-handed frame: (b - a) × (c - a) points out.
            Vector3 face = Vector3::Cross(b - a, cc - a);
            // The three normals are summed, not averaged, because only the sign matters. Zero
            // counts as wrong too, which catches triangles with no area.
            if (Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0.0f) ++wrong;
            // For a closed shape around the origin, the triangle's centre is itself an outward
            // direction, so this catches normals and winding that are flipped together. On the
            // plane the centre has y = 0 and the face points along y, giving 0, so flat shapes
            // must skip it.
            if (c.closed && Vector3::Dot(face, (a + b + cc) / 3.0f) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->normals()[0], Vector3::up());
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->normals()[0], Vector3::back());
}

TEST(MeshTest, ListsThatStopMatchingTheVerticesAreRefused) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_THROW(m.SetColors({Color::red()}), std::invalid_argument);
    // Two indices make no whole triangle; in the next call, index 3 is one past the last of three
    // vertices.
    EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::invalid_argument);
    m.SetTriangles({0, 1, 2});
    m.SetColors({Color::red(), Color::red(), Color::red()});
    std::uint64_t before = m.version();
    // Fewer vertices: colours no longer fit and go; triangles that lost a corner go too.
    m.SetVertices({{0, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(m.colors().empty());
    EXPECT_TRUE(m.triangles().empty());
    EXPECT_NE(m.version(), before);
}

class MeshAssetTest : public EngineTest {};

TEST_F(MeshAssetTest, MeshFilesLoadWithColoursAndNameTheirErrors) {
    auto m = Mesh::FromJson(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2],
                                "colors": [[1,0,0],[0,1,0,0.5],[0,0,1,1]]})",
                            "meshes/tri.json");
    ASSERT_EQ(m->colors().size(), 3u);
    EXPECT_EQ(m->colors()[1], Color(0, 1, 0, 0.5f));
    // Normals come from the clockwise winding: this triangle faces -z.
    EXPECT_NEAR(m->normals()[0].z, -1.0f, 1e-6f);

    struct Bad {
        const char* json;
        const char* where;
    };
    // Each path points at the smallest broken part: index 5 with one vertex is reported at its own
    // place, /triangles/2, while a colour list of the wrong length is reported as a whole.
    const Bad bad[] = {
        {R"({"triangles": []})", "/vertices"},
        {R"({"vertices": [[0,0]]})", "/vertices/0"},
        {R"({"vertices": [[0,0,0]], "triangles": [0, 0, 5]})", "/triangles/2"},
        {R"({"vertices": [[0,0,0],[1,0,0]], "colors": [[1,1,1]]})", "/colors"},
        {R"({"vertices": [[0,0,"x"]]})", "/vertices/0/2"},
    };
    for (const auto& b : bad) {
        try {
            Mesh::FromJson(b.json, "meshes/bad.json");
            ADD_FAILURE() << "no error for " << b.json;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("meshes/bad.json: ") + b.where),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(Mesh::LoadAsset("builtin/sphere"), Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_THROW(Mesh::LoadAsset("builtin/teapot"), AssetError);
}

TEST_F(MeshAssetTest, ARenderersOwnMeshChangesLeaveOtherUsersAlone) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& b = scene().CreateObject("B");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.SetMesh(PrimitiveType::Box);
    rb.SetMesh(PrimitiveType::Box);
    EXPECT_EQ(ra.drawnMesh(), rb.drawnMesh());

    Mesh* own = ra.OwnMesh();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ra.OwnMesh(), own) << "one copy, made once";
    // The list needs one colour per vertex, or SetColors would throw.
    own->SetColors(std::vector<Color>(own->vertexCount(), Color::red()));
    EXPECT_EQ(ra.drawnMesh(), own);
    EXPECT_EQ(rb.drawnMesh(), Mesh::Primitive(PrimitiveType::Box).get());
    EXPECT_TRUE(Mesh::Primitive(PrimitiveType::Box)->colors().empty());

    // A new shared mesh replaces the copy of the old one.
    ra.SetMesh(PrimitiveType::Sphere);
    EXPECT_EQ(ra.drawnMesh(), Mesh::Primitive(PrimitiveType::Sphere).get());
    // With no mesh set there is nothing to copy, so the result is null.
    MeshRenderer& empty = scene().CreateObject("C").AddComponent<MeshRenderer>();
    EXPECT_EQ(empty.OwnMesh(), nullptr);
}

}  // namespace
}  // namespace Pelk
