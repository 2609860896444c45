#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class RagdollChar;

/// Shows where a thrown ragdoll will fly: a private "Smilation" scene with its own physics world
/// holds invisible copies of the obstacles below `_obstaclesParent`, made once when it starts and
/// never moved, and each call steps a ghost ragdoll there.
class ProjectionLine : public Pelk::Component {
    PELK_COMPONENT(ProjectionLine)
  public:
    ~ProjectionLine() override;

    /// Simulates a ghost of `ragdollChar` (a template) placed at `pos` whose hips take `velocity`
    /// as an impulse, and writes the ghost root's position after each of `_maxPhysicsIteration`
    /// fixed steps into the line.
    void SimulateTranjectiory(const RagdollChar& ragdollChar, Pelk::Vector3 pos, Pelk::Vector3 velocity);

    /// A throw as the launcher makes it, for a guide that follows the hips.
    struct Throw {
        /// Where the ghost's root goes, with no rotation.
        Pelk::Vector3 pos;
        /// Poses the ghost (active, not yet stepped) as the thrown character will be.
        std::function<void(Pelk::SceneObject& ghost)> pose;
        /// Steps the ghost lies unpushed before the push. The ghost as it lies then is kept: a
        /// later throw of the same template from the same place (and so the same pose) starts
        /// from it instead of stepping those again.
        int settleSteps = 0;
        /// Gives the ghost its push.
        std::function<void(Pelk::SceneObject& ghost)> push;
        /// Steps recorded after the push.
        int steps = 0;
    };
    /// Simulates a ghost of `ghostTemplate` thrown as `how` says and writes the position of its
    /// first body (the hips) after each recorded step into `hips`. The ghost is out of the private
    /// world when this returns.
    void SimulateThrow(const Pelk::SceneObject& ghostTemplate, const Throw& how,
                       std::vector<Pelk::Vector3>& hips);

    [[nodiscard]] Pelk::Scene* simulationScene() const { return _simulationScene; }
    [[nodiscard]] Pelk::PhysicsWorld* physicsScene() const { return _physicsScene; }
    [[nodiscard]] Pelk::LineRenderer* line() const { return _line.Get(); }
    /// Builds the private world now from copies of the listed obstacles (for a course made after
    /// the scene started); nothing when it is already built.
    void Build(const std::vector<Pelk::Transform*>& obstacles);
    [[nodiscard]] bool built() const { return _physicsScene != nullptr; }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroyed() override;

  private:
    void CreatePysicsScene();
    /// The private scene and its physics world, still empty.
    void OpenWorld();
    Pelk::SceneObject& GhostFor(const Pelk::SceneObject& ghostTemplate, Pelk::Vector3 pos);

    Pelk::Scene* _simulationScene = nullptr;
    Pelk::PhysicsWorld* _physicsScene = nullptr;
    Pelk::Ref<Pelk::Transform> _obstaclesParent;
    Pelk::Ref<Pelk::LineRenderer> _line;
    int _maxPhysicsIteration = 100;

    // Held weakly: a template that goes never passes for a new one made where it was.
    Pelk::Ref<const Pelk::SceneObject> _ghostTemplate;
    Pelk::Ref<Pelk::SceneObject> _ghost;
    /// The ghost's bodies as they lay after the settle steps of the last throw.
    struct Lying {
        Pelk::Vector3 position;
        Pelk::Quaternion rotation;
        Pelk::Vector3 velocity;
        Pelk::Vector3 angularVelocity;
    };
    std::vector<Lying> _settled;
    /// The ghost's bodies, gathered again each throw into storage kept between throws.
    std::vector<Pelk::Rigidbody*> _bodies;
    Pelk::Vector3 _settledAt;
    int _settledSteps = -1;
};
