#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class CharController;

/// A point for the camera rig to follow: it moves with the character launched last, part of the
/// way from where it stands at the start (`weight` 0 keeps it there, 1 puts it on the character),
/// and stays put until the first launch.
class FlightFocus : public Pelk::Component {
    PELK_COMPONENT(FlightFocus)
  public:
    /// How far towards the flying character the point goes, per axis.
    Pelk::Vector3 weight{0.6f, 0.5f, 0.75f};
    /// The point never goes lower than this world height.
    float minHeight = -1.0f;

    void Reflect(Pelk::FieldVisitor& v) override {
        v("weight", weight);
        v("minHeight", minHeight);
    }
    void OnStart() override;
    void OnFrame() override;

  private:
    Pelk::Vector3 _home;
    // The level's characters, gathered once: a level makes its row when it starts, never later.
    std::vector<Pelk::Ref<CharController>> _row;
    Pelk::Ref<CharController> _followed;
    int _launched = 0;
};
