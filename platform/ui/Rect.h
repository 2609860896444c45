#pragma once

#include "platform/math/Vector2.h"

namespace Pelk {

/// An axis-aligned rectangle: its lower-left corner and its size. On the screen the unit is a
/// pixel and y goes up from the bottom edge.
struct Rect {
    ///@{
    /// The lower-left corner and the size, in pixels (or the canvas's units).
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    ///@}

    constexpr Rect() = default;
    /// A rectangle of this lower-left corner and size.
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    ///@{
    /// Its left, bottom, right and top edges.
    [[nodiscard]] constexpr float xMin() const { return x; }
    [[nodiscard]] constexpr float yMin() const { return y; }
    [[nodiscard]] constexpr float xMax() const { return x + width; }
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    ///@}
    ///@{
    /// Its lower-left corner, upper-right corner, size and centre.
    [[nodiscard]] constexpr Vector2 min() const { return {x, y}; }
    [[nodiscard]] constexpr Vector2 max() const { return {x + width, y + height}; }
    [[nodiscard]] constexpr Vector2 size() const { return {width, height}; }
    [[nodiscard]] constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    ///@}
    /// Edges included, so a press on the border of a button still lands on it.
    [[nodiscard]] constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    /// Whether corner and size are exactly equal.
    constexpr bool operator==(const Rect&) const = default;

    /// The rectangle from lower-left corner `lo` to upper-right corner `hi`.
    static constexpr Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

}  // namespace Pelk
