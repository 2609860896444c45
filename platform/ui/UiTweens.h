#pragma once

#include "platform/fwd.h"
#include "platform/tween/Tweens.h"

namespace Pelk {

// The UI widgets' tweens. They read and write the widget through its own members, so clamping
// stays the widget's.
namespace Tweens {
/// The alpha of a UI group, from its current alpha; dies with the group.
Tween Fade(UiGroup& group, float to, float duration);
/// The fill amount of a UI image, from its current fill amount; dies with the image.
Tween Fill(UiImage& image, float to, float duration);
}  // namespace Tweens

}  // namespace Pelk
