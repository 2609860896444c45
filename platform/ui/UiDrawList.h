#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiImage.h"

namespace Pelk {

/// What the UI needs of the camera to place 3D text labels on the screen.
struct CameraView {
    ///@{
    /// The camera's pose in the world.
    Vector3 position;
    Quaternion rotation;
    ///@}
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    /// The near clip plane's distance, in metres: labels nearer than it are not drawn.
    float nearClip = 0.1f;
    ///@{
    /// The screen's size in pixels.
    int screenWidth = 0;
    int screenHeight = 0;
    ///@}
};

/// A corner of an image's triangles: a screen position in pixels from the bottom-left, the
/// picture coordinate (0 to 1, v up from the picture's bottom row) and the final colour.
struct UiVertex {
    /// Screen position in pixels from the bottom-left.
    Vector2 position;
    /// Picture coordinate, 0 to 1, v up.
    Vector2 uv;
    /// The final colour (tints and group alpha applied).
    Color color;
};

/// One glyph of a laid-out text: its code point and its pen position on the baseline, in pixels.
struct UiGlyph {
    /// The character (a Unicode code point).
    char32_t codepoint = 0;
    /// The pen position on the baseline, in pixels.
    Vector2 origin;
};

/// One widget to draw, after layout. Items come in draw order (back to front): 3D labels first,
/// farthest first, then each canvas in sorting order, parents before children.
struct UiDrawItem {
    /// What the item is: a canvas image, a canvas text, or a 3D label.
    enum class Kind : std::uint8_t { Image, Text, Label };
    /// What the item is.
    Kind kind = Kind::Image;
    /// The widget's object, for tests and the inspector.
    const SceneObject* object = nullptr;
    /// The widget's rectangle on the screen in pixels (for labels: the text block's bounds).
    Rect screenRect;
    /// Widget colour times the button tint times every group's alpha.
    Color color;

    /// @name Images
    ///@{

    /// The image's picture (nullptr: plain colour) and its fill, as UiImage holds them; the
    /// triangles already cover only what is visible (the fill) and carry the slices.
    const Sprite* sprite = nullptr;
    UiImage::Type imageType = UiImage::Type::Simple;
    UiImage::FillMethod fillMethod = UiImage::FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    ///@}
    ///@{
    /// A triangle list: vertices [firstVertex, firstVertex + vertexCount) of UiDrawList::vertices.
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    ///@}

    // Texts and labels.
    /// UTF-8, pointing into the widget: valid until the widget's text changes.
    std::string_view text;
    /// The font's pixel size on the screen (FontMetrics: lowest descender to highest ascender).
    float pixelSize = 0.0f;
    /// Where the text block sits in screenRect.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    ///@{
    /// Glyphs [firstGlyph, firstGlyph + glyphCount) of UiDrawList::glyphs.
    std::uint32_t firstGlyph = 0;
    std::uint32_t glyphCount = 0;
    ///@}
    /// Labels: distance in front of the camera (0 for canvas widgets).
    float depth = 0.0f;
    /// Labels: the colour of the drop shadow drawn under the glyphs (transparent for none).
    Color shadow{0.0f, 0.0f, 0.0f, 0.0f};
    /// Labels: the colour of the plate drawn behind the text block (transparent for none).
    Color backing{0.0f, 0.0f, 0.0f, 0.0f};
    /// Labels: takes part in spreading labels apart (UiModule::SpreadLabels).
    bool spread = true;
    /// Labels: the label, when it gives way to others (TextLabel::yield) instead of moving.
    const TextLabel* yielding = nullptr;
};

/// Everything the UI draws this frame, in order.
struct UiDrawList {
    /// The widgets, back to front.
    std::vector<UiDrawItem> items;
    /// The images' triangle corners, which items refer to by range.
    std::vector<UiVertex> vertices;
    /// The texts' glyphs, which items refer to by range.
    std::vector<UiGlyph> glyphs;

    /// Empties the lists for the next frame, keeping their storage.
    void Clear() {
        items.clear();
        vertices.clear();
        glyphs.clear();
    }
};

}  // namespace Pelk
