#include "platform/Install.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LabelShield.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiText.h"

namespace Pelk {

void UiModule::RegisterComponentTypes() {
    ComponentType::Register<Canvas>();
    ComponentType::Register<CanvasScaler>();
    ComponentType::Register<RectLayout>();
    ComponentType::Register<UiGroup>();
    ComponentType::Register<UiImage>();
    ComponentType::Register<UiText>();
    ComponentType::Register<UiButton>();
    ComponentType::Register<TextLabel>();
    ComponentType::Register<LabelShield>();
}

namespace {

// Operations of the engine's own components that scenes can bind to buttons, such as a click
// sound: {"target": {"ref": "clickSound"}, "method": "AudioSource.PlayOneShot"}.
void RegisterPlatformActions() {
    UiActions::Register<AudioSource>("AudioSource.Play",
                                     [](AudioSource& s, const UiActions::Arg&) { s.Play(); });
    UiActions::Register<AudioSource>("AudioSource.PlayOneShot",
                                     [](AudioSource& s, const UiActions::Arg&) { s.PlayOneShot(s.clip); });
    UiActions::Register<AudioSource>("AudioSource.Stop",
                                     [](AudioSource& s, const UiActions::Arg&) { s.Stop(); });
}

}  // namespace

void InstallUi(Engine& engine) {
    UiModule::RegisterComponentTypes();
    RegisterPlatformActions();
    UiModule::Of(engine);
    // Buttons play their click sounds through audio sources.
    InstallAudio(engine);
}

}  // namespace Pelk
