#pragma once

#include "platform/core/EnumValues.h"

namespace Pelk {

/// Where a block of text sits in its rectangle (or around a label's point), and how its lines
/// line up.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
constexpr EnumValues<TextAnchor> ValuesOf(TextAnchor) {
    return {TextAnchor::UpperLeft, TextAnchor::LowerRight};
}

/// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
/// 0 bottom, 0.5 middle, 1 top.
constexpr float VerticalFraction(TextAnchor a) {
    return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace Pelk
