#pragma once

#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/launch/PlayerController.h"
#include "platform/Install.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/EngineTest.h"

namespace GameTesting {

using namespace Pelk;

/// A headless engine with every module and the game's component types, and a small character
/// template built in code: an animated form and a ragdoll form of three bones (hips with a spine
/// and a leg below), bodies, colliders and joints on the ragdoll, a counter label and a spark
/// effect. Frames are 0.02 s, one physics step each.
class CharacterTest : public Testing::EngineTest {
  protected:
    static constexpr float kStep = 0.02f;
    static constexpr int kPartLayer = 8;

    CharacterTest() : templates("Templates", false) {
        InstallDefaultModules(engine);
        RegisterGameComponents();
        BuildTemplates();
    }

    void Steps(int n) { Frames(n, kStep); }

    /// A copy of the character template standing at `at`, started (its ragdoll hidden) by a frame
    /// of no time, so no physics step sees the ragdoll before that.
    CharController& SpawnChar(Vector3 at) {
        SceneObject& copy = Instantiate(*charTemplate, at, Quaternion::identity());
        engine.Step(0.0f);
        return *copy.GetComponent<CharController>();
    }

    /// The launcher arm that pushes read, at a world position.
    SceneObject& Arm(Vector3 at) {
        SceneObject& player = scene().CreateObject("Player");
        SceneObject& arm = scene().CreateObject("Hammer");
        arm.transform().SetPosition(at);
        player.AddComponent<PlayerController>().hammer = &arm.transform();
        return arm;
    }

  public:
    /// The bodies of a character's ragdoll, hips first.
    static std::vector<Rigidbody*> Bodies(const CharController& c) {
        return c.ragdollChar->GetComponentsInChildren<Rigidbody>(true);
    }

  protected:
    int CountRoots(const std::string& name) {
        int n = 0;
        for (auto& root : scene().roots())
            if (root->name == name && !root->destroyPending()) ++n;
        return n;
    }

    Scene templates;
    SceneObject* charTemplate = nullptr;
    SceneObject* sparkTemplate = nullptr;

  private:
    SceneObject& Child(SceneObject& parent, const std::string& name, Vector3 local) {
        SceneObject& o = templates.CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        o.transform().SetLocalPosition(local);
        return o;
    }

    void BuildTemplates() {
        sparkTemplate = &templates.CreateObject("Spark");

        SceneObject& root = templates.CreateObject("Char");
        auto& cc = root.AddComponent<CharController>();
        cc.year = 1;
        cc.fxTemplate = sparkTemplate;

        SceneObject& body = Child(root, "Body", {});
        SceneObject& hips = Child(body, "mixamorig:Hips", {0, 1, 0});
        Child(hips, "Spine", {0, 0.5f, 0});
        Child(hips, "Leg", {0, -0.5f, 0});

        SceneObject& ragdoll = Child(root, "Ragdoll", {});
        SceneObject& rHips = Child(ragdoll, "mixamorig:Hips", {0, 1, 0});
        SceneObject& rSpine = Child(rHips, "Spine", {0, 0.5f, 0});
        SceneObject& rLeg = Child(rHips, "Leg", {0, -0.5f, 0});
        for (SceneObject* part : {&rHips, &rSpine, &rLeg}) {
            part->SetLayer(kPartLayer);
            part->AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
            part->AddComponent<Rigidbody>().mass = 2.0f;
            part->AddComponent<GetParent>().parent = &cc;
        }
        for (SceneObject* limb : {&rSpine, &rLeg})
            limb->AddComponent<CharacterJoint>().connectedBody = rHips.GetComponent<Rigidbody>();

        SceneObject& label = Child(root, "Year", {0, 2.5f, 0});
        auto& text = label.AddComponent<TextLabel>();
        text.text = "1";

        cc.animatedChar = &body;
        cc.ragdollChar = &ragdoll;
        cc.ragdollHip = rHips.GetComponent<Rigidbody>();
        cc.yearLabel = &text;
        charTemplate = &root;
    }
};

}  // namespace GameTesting
