#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/Culture.h"
#include "platform/services/HapticEngine.h"
#include "platform/services/PrefsStore.h"

namespace Pelk {

/// The device services of one engine: the preferences store, the analytics outbox and haptics,
/// and the current culture while the engine lives. InstallServices adds it; game code reaches it
/// through Prefs, Analytics and Haptics.
class DeviceServices : public EngineModule {
  public:
    /// From the engine's options: in-memory preferences and analytics when `inMemoryPrefs`, else
    /// files in the user data directory; SDL haptics unless headless; the culture from `locale` or
    /// the environment.
    explicit DeviceServices(Engine& engine);
    /// From ready parts (tests); the current culture is left as it is.
    DeviceServices(std::unique_ptr<PrefsStore> prefs, std::unique_ptr<AnalyticsOutbox> analytics,
                   std::unique_ptr<HapticEngine> haptics);
    /// Puts back the culture that was current before this engine set its own.
    ~DeviceServices() override;

    ///@{
    /// A service of the engine, owned by this module while it lives.
    [[nodiscard]] PrefsStore& prefs() { return *_prefs; }
    [[nodiscard]] AnalyticsOutbox& analytics() { return *_analytics; }
    [[nodiscard]] HapticEngine& haptics() { return *_haptics; }
    ///@}

    /// The services of the current engine; throws std::logic_error when none are installed.
    [[nodiscard]] static DeviceServices& Current();
    /// `configured` when given, else $XDG_DATA_HOME/pelk-launch, else ~/.local/share/pelk-launch;
    /// empty when there is no home either.
    [[nodiscard]] static std::string UserDataDir(const std::string& configured);

  private:
    std::unique_ptr<PrefsStore> _prefs;
    std::unique_ptr<AnalyticsOutbox> _analytics;
    std::unique_ptr<HapticEngine> _haptics;
    std::optional<Culture> _previousCulture;
};

}  // namespace Pelk
