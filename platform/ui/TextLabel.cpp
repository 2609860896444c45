#include "platform/ui/TextLabel.h"

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiModule.h"

namespace Pelk {

Vector3 TextLabel::anchorPosition() const {
    return transform().position() + worldOffset;
}

void TextLabel::OnEnable() {
    UiModule::Of(Engine::Current()).AddLabel(*this);
}

void TextLabel::OnDisable() {
    if (!Engine::HasCurrent()) return;
    if (auto* ui = Engine::Current().Module<UiModule>()) ui->RemoveLabel(*this);
}

}  // namespace Pelk
