#pragma once

#include <vector>

#include "game/flow/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/TemplateRef.h"
#include "platform/core/Transform.h"

class Level;

/// Picks the level template for the saved level, copies it into the scene and arms the game when
/// it starts; then initialises touch input, which brings up the main menu.
class LevelHandler : public Singleton<LevelHandler> {
    PELK_COMPONENT(LevelHandler)
  public:
    /// The level created in this scene, or nullptr.
    [[nodiscard]] Level* GetLevel() const;
    /// Copies the test level when one is set, else the entry of `allLevels` at the saved level
    /// modulo the list's size, under `pool`, and sets `canStart`. With neither, creates nothing.
    void CreateLevel();

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    /// When set, created instead of the list's entry, whatever the saved level.
    Pelk::Ref<Level> testLevel;
    /// Parent under which the level is created.
    Pelk::Ref<Pelk::Transform> pool;
    /// The level list, in play order; each level's template is built when it is first played.
    std::vector<Pelk::TemplateRef<Level>> allLevels;
    Pelk::Ref<Level> crntLevel;
};
