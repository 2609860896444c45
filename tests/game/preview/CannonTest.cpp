/*
 * Plays the cannon scene through key events and checks how the barrel, body and wheels turn, how a
 * shot starts, and what a ball does when it touches something. A test pushes a key, runs frames so
 * the scene reacts, then reads transforms or counts the named roots. The last two tests use no
 * keys: one hands contacts straight to a ball, the other builds a ball from JSON text that must be
 * refused.
 */
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/loop/Objects.h"
#include "platform/physics/Contact.h"
#include "platform/render/ParticleBurst.h"
#include "tests/game/preview/PreviewFixture.h"

namespace PreviewTesting {
namespace {

using CannonTest = CannonSceneTest;

float AngleBetween(Quaternion a, Quaternion b) {
    return Quaternion::Angle(a, b);
}

TEST_F(CannonTest, HoldingAKeyForOneSecondTurnsByTheRotateSpeed) {
    struct Case {
        std::vector<int> keys;
        Vector3 barrel, cannon, left, right;
    };
    // Turns are in degrees after one second. With both keys of a pair held, S wins over W and A
    // wins over D. The wheels turn against each other, by 30 degrees for A but 45 for D.
    const std::vector<Case> cases = {
        {{Keys::S}, {30, 0, 0}, {}, {}, {}},
        {{Keys::W}, {-30, 0, 0}, {}, {}, {}},
        {{Keys::W, Keys::S}, {30, 0, 0}, {}, {}, {}},
        {{Keys::A}, {}, {0, -30, 0}, {0, 0, 30}, {0, 0, -30}},
        {{Keys::D}, {}, {0, 30, 0}, {0, 0, -45}, {0, 0, 45}},
        {{Keys::A, Keys::D}, {}, {0, -30, 0}, {0, 0, 30}, {0, 0, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " first " << c.keys[0]);
        // Loading again puts every case back at the scene's own pose. The transforms are looked up
        // after the load because they belong to the scene just loaded.
        engine.LoadSceneNow("Cannon");
        Frames(1);
        Transform& barrel = Find("Cannon/Barrel Pivot").transform();
        Transform& body = Find("Cannon").transform();
        Transform& left = Find("Cannon/Left Wheel").transform();
        Transform& right = Find("Cannon/Right Wheel").transform();
        Quaternion b0 = barrel.localRotation(), c0 = body.localRotation(), l0 = left.localRotation(),
                   r0 = right.localRotation();
        for (int k : c.keys) Key(k, true);
        Frames(60, 1.0f / 60.0f);
        for (int k : c.keys) Key(k, false);
        // This frame sees the release and must add no turn: 0.02 s more at 30 degrees a second
        // would be 0.6 degrees, far beyond the 0.01 allowed below.
        Frames(1);
        // The first frame sees the keys: 60 frames of 1/60 s each turn.
        EXPECT_LT(AngleBetween(barrel.localRotation(), b0 * Quaternion::Euler(c.barrel)), 0.01f);
        EXPECT_LT(AngleBetween(body.localRotation(), c0 * Quaternion::Euler(c.cannon)), 0.01f);
        EXPECT_LT(AngleBetween(left.localRotation(), l0 * Quaternion::Euler(c.left)), 0.01f);
        EXPECT_LT(AngleBetween(right.localRotation(), r0 * Quaternion::Euler(c.right)), 0.01f);
    }
}

TEST_F(CannonTest, OneSpacePressFiresOneBallAlongTheMuzzleWithTheForceAsImpulse) {
    Frames(2);
    // S goes down together with Space so that the muzzle moves in the firing frame; a ball
    // launched from last frame's pose would fail the checks below.
    Key(Keys::S, true);
    Key(Keys::Space, true);
    Frames(1);
    ASSERT_EQ(Roots("Cannon Ball").size(), 1u);
    Rigidbody& ball = *Roots("Cannon Ball")[0]->GetComponent<Rigidbody>();
    Transform& muzzle = Find("Cannon/Barrel Pivot/Muzzle").transform();
    // Fired after this frame's turning, from the muzzle, before any physics step moved it.
    EXPECT_LT(Vector3::Distance(ball.position(), muzzle.position()), 1e-4f);
    // An impulse changes velocity by force over mass: a force of 20 on a mass of 1.6 gives 12.5
    // m/s along the muzzle.
    Vector3 expected = muzzle.forward() * (cannon().force() / ball.mass);
    EXPECT_LT(Vector3::Distance(ball.velocity(), expected), 1e-3f);
    EXPECT_FLOAT_EQ(cannon().force(), 20.0f);
    EXPECT_TRUE(Find("Cannon/Barrel Pivot/Muzzle").GetComponent<ParticleBurst>()->isPlaying());
    EXPECT_EQ(Find("Cannon").GetComponent<AudioSource>()->voiceCount(), 1);

    // Held for a second: still the one ball.
    Frames(50);
    EXPECT_EQ(Roots("Cannon Ball").size(), 1u);
    // The release needs a frame of its own before the next press, so that the second Space counts
    // as a new press.
    Key(Keys::Space, false);
    Frames(1);
    Key(Keys::Space, true);
    Frames(1);
    EXPECT_EQ(Roots("Cannon Ball").size(), 2u);
}

TEST_F(CannonTest, ARealBallPuffsAndSoundsAtItsFirstContactAndGoesOnceAtRest) {
    Frames(2);
    Key(Keys::Space, true);
    Frames(1);
    Key(Keys::Space, false);
    SceneObject& ball = *Roots("Cannon Ball")[0];
    AudioSource& source = *ball.GetComponent<AudioSource>();
    // Gives up after 200 frames, which is 4 s; the assertion after the loop then reports that no
    // puff came.
    int frames = 0;
    while (Count("Poof") == 0 && frames++ < 200) Frames(1);
    ASSERT_EQ(Count("Poof"), 1);
    SceneObject& poof = *Roots("Poof")[0];
    // At the contact point: on the ball's surface (radius 0.2).
    Vector3 at = ball.transform().position();
    EXPECT_NEAR(Vector3::Distance(poof.transform().position(), at), 0.2f, 0.05f);
    EXPECT_LT(Quaternion::Angle(poof.transform().rotation(), Quaternion::identity()), 2.0f);
    ASSERT_TRUE(source.isPlaying());
    const std::string clip = source.playingClip()->name;
    EXPECT_TRUE(clip == "impact1" || clip == "impact2" || clip == "impact3") << clip;

    // Long play stays flat: balls and puffs remove themselves.
    Frames(30 * 50);
    // 1500 frames of 0.02 s are 30 s. The references to the ball, its source and the puff are not
    // used after that, since their objects should be gone.
    EXPECT_EQ(Roots("Cannon Ball").size(), 0u);
    EXPECT_EQ(Count("Poof"), 0);
}

TEST_F(CannonTest, WithOneImpactClipEveryContactPlaysIt) {
    Frames(1);
    Ball& ball = Instantiate(*engine.assets().Template("CannonBall").GetComponent<Ball>(), Vector3{0, 5, 3},
                             Quaternion::identity());
    // With a single path in the list, whichever clip the ball picks has to be this one.
    ClipListSetter setter("_clips", {"synth/impact2"});
    ball.Reflect(setter);
    Frames(1);
    AudioSource& source = *ball.GetComponent<AudioSource>();
    Contact contact;
    contact.contactCount = 1;
    // The ball was placed at height 5, so 4.8 is the point 0.2 below its centre, on its surface.
    contact.points[0].point = {0, 4.8f, 3};
    contact.points[0].normal = {0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        ball.OnContact(contact);
        ASSERT_TRUE(source.isPlaying());
        EXPECT_EQ(source.playingClip()->name, "impact2");
        // A new contact cuts the sound before it: one voice.
        EXPECT_EQ(source.voiceCount(), 1);
    }
    // No frame runs between the four contacts, so no puff has had time to remove itself and the
    // count is one per contact.
    EXPECT_EQ(static_cast<int>(Roots("Poof").size()), 4);
}

TEST_F(CannonTest, ABallWithNoImpactClipsIsAnAssetErrorNamingTheField) {
    // An empty list and a field left out altogether must both be refused.
    for (const char* clips : {R"("_clips": [], )", ""}) {
        const std::string text =
            std::string(R"({"objects": [{"name": "Ball", "components": [{"type": "Ball", )") + clips +
            R"("_isGhost": false}]}]})";
        try {
            engine.assets().BuildFromText(text, "ball.json", engine.activeScene());
            ADD_FAILURE() << "a ball without clips loaded: " << text;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"_clips\""), std::string::npos) << e.what();
            // The message must also say where the fault lies: the file, then the path to the first
            // component of the first object.
            EXPECT_NE(std::string(e.what()).find("ball.json: /objects/0/components/0"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace PreviewTesting
