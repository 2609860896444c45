#include "game/launch/RagdollChar.h"
#include "game/preview/ProjectionLine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/launch/CharacterFixture.h"
#include "tests/game/launch/FieldSetter.h"

namespace GameTesting {
namespace {

using ProjectionLineTest = CharacterTest;

TEST_F(ProjectionLineTest, TheLineRecordsTheGhostsRootForEachStepAndTheGhostGoesAtTheEndOfTheFrame) {
    SceneObject& course = scene().CreateObject("Course");
    SceneObject& floor = scene().CreateObject("Floor");
    floor.transform().SetParent(&course.transform());
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.isStatic = true;
    floor.AddComponent<MeshRenderer>();
    floor.AddComponent<BoxCollider>().size = {20, 1, 20};
    SceneObject& preview = scene().CreateObject("Preview");
    preview.AddComponent<LineRenderer>();
    auto& projection = preview.AddComponent<ProjectionLine>();
    FieldSetter::Set(projection, "_line", &preview);
    FieldSetter::Set(projection, "_obstaclesParent", &course);

    // A ragdoll template: a root that only follows (no body of its own) and its hips.
    SceneObject& ghost = templates.CreateObject("Ghost");
    ghost.AddComponent<MeshRenderer>();
    auto& ragdoll = ghost.AddComponent<RagdollChar>();
    SceneObject& hips = templates.CreateObject("Hips");
    hips.transform().SetParent(&ghost.transform(), false);
    hips.AddComponent<SphereCollider>().radius = 0.2f;
    hips.AddComponent<Rigidbody>();
    FieldSetter::Set(ragdoll, "_hips", &hips);
    Steps(1);

    ASSERT_NE(projection.simulationScene(), nullptr);
    EXPECT_EQ(projection.simulationScene()->name(), "Smilation");
    projection.physicsScene()->Flush();
    const int copies = projection.physicsScene()->actorCount();
    EXPECT_EQ(copies, 1);
    LineRenderer& line = *projection.line();
    for (int steps : {100, 0, 12}) {
        SCOPED_TRACE(steps);
        FieldSetter::Set(projection, "_maxPhysicsIteration", steps);
        std::int64_t before = projection.physicsScene()->stepCount();
        projection.SimulateTranjectiory(ragdoll, {1, 2, 0}, {0, 3, 4});
        ASSERT_EQ(line.positionCount(), steps);
        EXPECT_EQ(projection.physicsScene()->stepCount() - before, steps);
        // The root, not the hips: it stays where it was put.
        for (Vector3 p : line.positions()) EXPECT_EQ(p, Vector3(1, 2, 0));
        // The ghost was launched as a character is: its hips carry the push (gravity pulls on y only).
        // It is on its way out, so its parts are looked at directly.
        auto first = [](const SceneObject& o, auto* kind) -> decltype(kind) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<decltype(kind)>(c.get())) return t;
            return nullptr;
        };
        Rigidbody* body = nullptr;
        for (auto& root : projection.simulationScene()->roots())
            if (first(*root, static_cast<RagdollChar*>(nullptr)))
                for (auto& child : root->children()) body = first(*child, static_cast<Rigidbody*>(nullptr));
        ASSERT_NE(body, nullptr);
        if (steps > 0) {
            EXPECT_GT(body->position().z, 0.5f);
        }
        // Still in the air after a few steps: the push is all there is along z.
        if (steps == 12) {
            EXPECT_NEAR(body->velocity().z, 4.0f / body->mass, 1e-3f);
        }
        Steps(1);
        EXPECT_EQ(projection.simulationScene()->roots().size(), 1u);
        EXPECT_EQ(projection.physicsScene()->actorCount(), copies);
    }
    EXPECT_FALSE(projection.simulationScene()->roots()[0]->GetComponent<MeshRenderer>()->enabled());
}

}  // namespace
}  // namespace GameTesting
