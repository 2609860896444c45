#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// Keeps its object at the world position of `target` while a level is being played; it stays
/// where it is otherwise, and takes no rotation. The camera rig rides on one.
class TargetFollow : public Pelk::Component {
    PELK_COMPONENT(TargetFollow)
  public:
    Pelk::Ref<Pelk::Transform> target;
    /// The camera the rig carries, for the scene's own reference; nothing here reads it.
    Pelk::Ref<Pelk::Transform> currentCamera;

    void Reflect(Pelk::FieldVisitor& v) override {
        v("target", target);
        v("currentCamera", currentCamera);
    }
    void OnFrame() override;
};
