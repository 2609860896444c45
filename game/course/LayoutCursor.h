#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Sprite.h"

/// Lays its sprites out in the scene when it starts, for viewing them side by side: a grid of 12
/// columns 1.2 apart and 4 rows 1.7 apart, filled column by column from the bottom left, 48 at most.
class LayoutCursor : public Pelk::Component {
    PELK_COMPONENT(LayoutCursor)
  public:
    std::vector<Pelk::AssetRef<Pelk::Sprite>> sprites;

    void Reflect(Pelk::FieldVisitor& v) override { v("sprites", sprites); }
    void OnStart() override;
};
