#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"

/// The state of a settings switch drawn plainly: a stroke across the switch's icon (or an "OFF"
/// face) shown while the stored switch (vibration, sound or screen shake) is off, and an "ON" face
/// while it is on.
class SwitchIcon : public Pelk::Component {
    PELK_COMPONENT(SwitchIcon)
  public:
    enum class Setting : int { Vibration = 0, Sound = 1, Shake = 2 };
    friend constexpr Pelk::EnumValues<Setting> ValuesOf(Setting) {
        return {Setting::Vibration, Setting::Shake};
    }

    Setting setting = Setting::Vibration;
    /// The stroke across the icon.
    Pelk::Ref<Pelk::SceneObject> strike;
    /// Shown while the setting is on (optional).
    Pelk::Ref<Pelk::SceneObject> lit;

    /// The stored switch, read now.
    [[nodiscard]] static bool IsOn(Setting setting);

    /// Shows the stroke when the setting is off.
    void Refresh();
    /// Refreshes every switch icon of the running scenes.
    static void RefreshAll();

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    /// The enabled switch icons of the engine's scenes.
    static inline Pelk::EngineValue<std::vector<Pelk::Ref<SwitchIcon>>> _live;
};
