/*
 * Finds the layout beside a graphic on each call, storing no pointer.
 */
#include "platform/ui/UiGraphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectLayout.h"

namespace Pelk {

RectLayout* UiGraphic::rectLayout() const {
    return GetComponent<RectLayout>();
}

}  // namespace Pelk
