/*
 * Keeps a 3D label on the UI module's list while it is enabled, and serves its glyphs from a
 * layout made at size 1.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiModule.h"

namespace Pelk {

Vector3 TextLabel::anchorPosition() const {
    return transform().position() + worldOffset;
}

const std::vector<UiGlyph>& TextLabel::LaidOutUnit(Rect& bounds) const {
    // The layout runs at size 1 without wrapping, so fontSize is no part of this key; any new
    // layout input must join it, or old glyphs come back.
    if (!_laid || _laidText != text || _laidAlignment != alignment) {
        _glyphs.clear();
        _bounds =
            TextLayout::Layout(FontMetrics::Default(), text, {}, {1.0f, alignment, false, 1.0f}, _glyphs)
                .bounds;
        _laidText = text;
        _laidAlignment = alignment;
        _laid = true;
    }
    bounds = _bounds;
    return _glyphs;
}

void TextLabel::OnEnable() {
    UiModule::Of(Engine::Of(*this)).AddLabel(*this);
}

void TextLabel::OnDisable() {
    Engine* engine = Engine::Find(*this);
    if (auto* ui = engine ? engine->Module<UiModule>() : nullptr) ui->RemoveLabel(*this);
}

}  // namespace Pelk
