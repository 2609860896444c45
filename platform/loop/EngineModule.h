#pragma once

#include "platform/fwd.h"

namespace Pelk {

/// A subsystem that hooks into the frame loop (physics, drawing, audio, device services).
/// Hooks run in the order the modules were added.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    /// A scene was made; `wantsPhysics` says whether it should get a physics world.
    virtual void OnSceneCreated(Scene&, bool /*wantsPhysics*/) {}
    /// A scene is about to go; its objects are already destroyed.
    virtual void OnSceneDestroyed(Scene&) {}
    /// The start of a frame (a game tick), before anything of it runs: drawing keeps the poses the
    /// tick starts from, to show frames that fall between two ticks.
    virtual void OnTickStart() {}
    /// Right after input is sampled, before anything else of the frame (the UI takes its presses).
    virtual void OnInputSampled() {}
    /// One fixed step of the loop-stepped scene, after the physics-step events.
    virtual void OnFixedStep(Scene&, float /*dt*/) {}
    /// After late-frame events: transform sync for drawing, labels.
    virtual void OnLateFrame() {}
    /// Draws the frame (headless engines have no drawing module but an offscreen one).
    virtual void OnDraw() {}
    /// The very end of the frame, after deferred destroys.
    virtual void OnFrameEnd() {}
};

}  // namespace Pelk
