#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasScaler.h"

/// Adapts the canvas scaling on its own object (and, on very tall screens, the main camera's field
/// of view) to the screen's aspect ratio, once, when it starts.
class CanvasFixer : public Pelk::Component {
    PELK_COMPONENT(CanvasFixer)
  public:
    /// Below 0.56 (width / height): the camera sees 8 degrees more and the canvas scales by width;
    /// below 0.624: half way between width and height; from 0.624: by height.
    void OnStart() override;

  private:
    Pelk::Ref<Pelk::CanvasScaler> cs;
};
