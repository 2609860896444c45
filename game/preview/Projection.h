#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

class Ball;

/// Shows where a cannon ball will fly: a private "Simulation" scene with its own physics world
/// holds invisible copies of the obstacles below `_obstaclesParent`, and each call drops a ghost
/// ball into it, steps it and draws the ghost's positions as a line. The copies of obstacles that
/// are not marked static follow their obstacles every frame.
class Projection : public Pelk::Component {
    PELK_COMPONENT(Projection)
  public:
    ~Projection() override;

    /// Simulates a ghost of `ballTemplate` launched from `pos` by the impulse `velocity` and
    /// writes its position after each of `_maxPhysicsFrameIterations` fixed steps into the line.
    /// The main world is not touched; the ghost is out of the private world when this returns.
    void SimulateTrajectory(const Ball& ballTemplate, Pelk::Vector3 pos, Pelk::Vector3 velocity);

    [[nodiscard]] Pelk::Scene* simulationScene() const { return _simulationScene; }
    [[nodiscard]] Pelk::PhysicsWorld* physicsScene() const { return _physicsScene; }
    /// Obstacle → its copy, for the obstacles that move.
    [[nodiscard]] const std::vector<std::pair<Pelk::Ref<Pelk::Transform>, Pelk::Ref<Pelk::Transform>>>&
    spawnedObjects() const {
        return _spawnedObjects;
    }
    [[nodiscard]] Pelk::LineRenderer* line() const { return _line.Get(); }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    void CreatePhysicsScene();
    /// The ghost for `ballTemplate`, made on first use and kept out of the world between calls,
    /// so that a preview a frame makes no new objects.
    Ball& GhostFor(const Ball& ballTemplate, Pelk::Vector3 pos);

    Pelk::Ref<Pelk::LineRenderer> _line;
    int _maxPhysicsFrameIterations = 100;
    Pelk::Ref<Pelk::Transform> _obstaclesParent;
    Pelk::Scene* _simulationScene = nullptr;
    Pelk::PhysicsWorld* _physicsScene = nullptr;
    std::vector<std::pair<Pelk::Ref<Pelk::Transform>, Pelk::Ref<Pelk::Transform>>> _spawnedObjects;

    // Held weakly: a template that goes never passes for a new one made where it was.
    Pelk::Ref<const Ball> _ghostTemplate;
    Pelk::Ref<Ball> _ghost;
};
