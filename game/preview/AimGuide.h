#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class CharController;
class ProjectionLine;

/// While the player holds and drags, shows the path that the next character's hips would fly, for
/// its first second or so (to about where it comes down): a dotted arc of light and dark dashes, simulated by
/// a ProjectionLine among copies of the level's obstacles with the push the launcher would give. The project
/// switch "aimGuide" turns it off.
class AimGuide : public Pelk::Component {
    PELK_COMPONENT(AimGuide)
  public:
    ~AimGuide() override;

    /// Seconds of flight shown.
    float seconds = 1.1f;
    /// Dashes the arc is drawn with: light and dark in turn.
    int dashes = 11;
    float width = 0.26f;
    Pelk::Color color{1.0f, 1.0f, 1.0f, 0.95f};
    Pelk::Color darkColor{0.08f, 0.12f, 0.3f, 0.9f};
    /// Physics steps a launched ragdoll lies before its push (the launcher's 0.1 s).
    int settleSteps = 5;

    /// The hips' path after the push, one point a physics step, as last simulated.
    [[nodiscard]] const std::vector<Pelk::Vector3>& path() const { return _path; }
    /// The dashes are on screen.
    [[nodiscard]] bool shown() const { return _shown; }
    [[nodiscard]] const std::vector<Pelk::Ref<Pelk::LineRenderer>>& dashLines() const { return _dashLines; }
    /// Simulations run so far (an unchanged aim reuses the last one).
    [[nodiscard]] int simulations() const { return _simulations; }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateFrame() override;

  private:
    void Show(bool show);
    bool Prepare();
    void Simulate(const CharController& next, Pelk::Vector3 at, Pelk::Vector3 push);
    void Draw();

    Pelk::Ref<ProjectionLine> _projectionLine;
    /// Obstacles of the scene itself (the launch pad, the ground); the level's come with it.
    std::vector<Pelk::Ref<Pelk::Transform>> _sceneObstacles;

    bool _off = false;
    bool _shown = false;
    std::unique_ptr<Pelk::Scene> _templates;
    Pelk::SceneObject* _ghost = nullptr;
    std::vector<Pelk::Ref<Pelk::LineRenderer>> _dashLines;
    std::vector<Pelk::Vector3> _path;
    Pelk::Vector3 _lastAt;
    Pelk::Vector3 _lastPush;
    /// The engine's random numbers as they stood at the last simulation: the next throw's tumble.
    Pelk::Random _lastRandom;
    bool _haveLast = false;
    int _simulations = 0;
};
