#include "platform/ui/UiGraphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Pelk {

RectTransform* UiGraphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

}  // namespace Pelk
