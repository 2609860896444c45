/*
 * Builds each tween from a getter and a setter that hold the widget by reference, so the link to
 * that widget must end the tween with it.
 */
#include "platform/ui/UiTweens.h"

#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"

namespace Pelk {

Tween Tweens::Fade(UiGroup& group, float to, float duration) {
    return To([&group] { return group.alpha; }, [&group](float a) { group.SetAlpha(a); }, to, duration)
        .LinkTo(group);
}

Tween Tweens::Fill(UiImage& image, float to, float duration) {
    return To([&image] { return image.fillAmount; }, [&image](float f) { image.SetFillAmount(f); }, to,
              duration)
        .LinkTo(image);
}

}  // namespace Pelk
