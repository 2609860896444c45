/*
 * Builds a small ragdoll by hand and checks two things: the push given to Init becomes velocity of
 * the hips after one physics step, and SelectRenderers lists the renderers of the root and the
 * hips but leaves out the one on an inactive object.
 */
#include "game/launch/RagdollChar.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/game/launch/CharacterFixture.h"
#include "tests/game/launch/FieldSetter.h"

namespace GameTesting {
namespace {

using RagdollCharTest = CharacterTest;

TEST_F(RagdollCharTest, InitPushesTheHipsAndTheRendererListHoldsTheShownParts) {
    SceneObject& root = scene().CreateObject("Ragdoll");
    auto& ragdoll = root.AddComponent<RagdollChar>();
    root.AddComponent<SkinnedMeshRenderer>();
    SceneObject& hips = scene().CreateObject("mixamorig:Hips");
    hips.transform().SetParent(&root.transform());
    hips.AddComponent<SphereCollider>();
    auto& body = hips.AddComponent<Rigidbody>();
    body.mass = 2.0f;
    body.useGravity = false;
    hips.AddComponent<SkinnedMeshRenderer>();
    SceneObject& hidden = scene().CreateObject("Cape");
    hidden.transform().SetParent(&hips.transform());
    hidden.AddComponent<SkinnedMeshRenderer>();
    hidden.SetActive(false);
    FieldSetter::Set(ragdoll, "_hips", &hips);
    Steps(1);

    // The push acts as an impulse: 6 over a mass of 2 gives the 3 checked below, and with gravity
    // off nothing else changes the speed.
    ragdoll.Init({0, 0, 6});
    Steps(1);
    EXPECT_NEAR(body.velocity().z, 3.0f, 1e-3f);

    ragdoll.SelectRenderers();
    ASSERT_EQ(ragdoll.renderers().size(), 2u);
    EXPECT_EQ(ragdoll.renderers()[0].Get(), root.GetComponent<SkinnedMeshRenderer>());
    EXPECT_EQ(ragdoll.renderers()[1].Get(), hips.GetComponent<SkinnedMeshRenderer>());
}

}  // namespace
}  // namespace GameTesting
