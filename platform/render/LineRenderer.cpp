/*
 * Manages the point list of a line: resizing it, and reading or writing single points behind a
 * bounds check.
 */
#include "platform/render/LineRenderer.h"

#include <stdexcept>
#include <string>

namespace Pelk {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list; growing keeps the existing points and shrinking drops
    // them from the end.
    _positions.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " +
                                std::to_string(positionCount()));
    _positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " +
                                std::to_string(positionCount()));
    return _positions[static_cast<std::size_t>(index)];
}

}  // namespace Pelk
