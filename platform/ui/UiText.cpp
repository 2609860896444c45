#include "platform/ui/UiText.h"

#include "platform/ui/FontMetrics.h"

namespace Pelk {

float UiText::preferredWidth() const {
    return FontMetrics::Default().MeasureWidth(text, fontSize);
}

}  // namespace Pelk
