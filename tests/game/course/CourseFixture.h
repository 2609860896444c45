#pragma once

#include "game/course/Gate.h"
#include "tests/game/launch/CharacterFixture.h"

namespace GameTesting {

/// The character fixture with the course's building blocks: gates and the parts that enter them.
class CourseTest : public CharacterTest {
  protected:
    /// A gate's trigger volume with its sign, under a holder that a moving gate moves.
    Gate& MakeGate(Gate::opType type, int value) {
        SceneObject& holder = scene().CreateObject("GateHolder");
        SceneObject& obj = scene().CreateObject("Gate");
        obj.transform().SetParent(&holder.transform());
        obj.AddComponent<BoxCollider>().isTrigger = true;
        SceneObject& sign = scene().CreateObject("Sign");
        sign.transform().SetParent(&obj.transform());
        auto& label = sign.AddComponent<TextLabel>();
        label.text = "sign";
        auto& gate = obj.AddComponent<Gate>();
        gate.type = type;
        gate.value = value;
        gate.text = &label;
        return gate;
    }
    /// A body part of a launched character, as it enters a gate or a zone.
    static Collider& Part(CharController& c, const char* path = "mixamorig:Hips") {
        return *c.ragdollChar->transform().Find(path)->object().GetComponent<Collider>();
    }
};

}  // namespace GameTesting
