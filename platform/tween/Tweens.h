#pragma once

#include <concepts>
#include <functional>

#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace Pelk {

class Object;
class Transform;
class UiGroup;
class UiImage;

/// Starting tweens, as game code calls it: every call goes to the current engine's TweenSystem
/// (see there for timing). Durations are seconds of game time; a negative or NaN one is taken as
/// 0. Without a `from` the start value is read from the target when the tween starts. The default
/// ease is out-quad.
struct Tweens {
    /// The world position of `target`.
    static Tween Move(Transform& target, Vector3 to, float duration);
    static Tween Move(Transform& target, Vector3 from, Vector3 to, float duration);
    /// The position of `target` relative to its parent.
    static Tween MoveLocal(Transform& target, Vector3 to, float duration);
    static Tween MoveLocal(Transform& target, Vector3 from, Vector3 to, float duration);
    /// The local scale of `target`.
    static Tween Scale(Transform& target, Vector3 to, float duration);
    static Tween Scale(Transform& target, Vector3 from, Vector3 to, float duration);

    /// A plain float from `from` to `to`, handed to `setter` on every advance. Give the object
    /// whose state the setter writes as `host` so the tween dies with it.
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    static Tween Float(const Object& host, float from, float to, float duration,
                       std::function<void(float)> setter);
    /// A float read with `getter` when the tween starts and written with `setter`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);

    // The widget tweens are templates only so that the engine core builds without the UI
    // widgets: they are instantiated where the caller has the widget's header. They read and write
    // the widget through its own members, so clamping stays the widget's.

    /// The alpha of a UI group, from its current alpha; dies with the group.
    template <class Group>
    requires std::same_as<Group, UiGroup>
    static Tween Fade(Group& group, float to, float duration) {
        return To([&group] { return group.alpha; }, [&group](float a) { group.SetAlpha(a); }, to, duration)
            .LinkTo(group);
    }
    /// The fill amount of a UI image, from its current fill amount; dies with the image.
    template <class Image>
    requires std::same_as<Image, UiImage>
    static Tween Fill(Image& image, float to, float duration) {
        return To([&image] { return image.fillAmount; }, [&image](float f) { image.SetFillAmount(f); }, to,
                  duration)
            .LinkTo(image);
    }

    /// Kills every tween of the current engine.
    static void KillAll();
};

}  // namespace Pelk
