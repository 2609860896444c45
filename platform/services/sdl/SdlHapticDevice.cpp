#include <SDL.h>

#include "platform/services/HapticEngine.h"

namespace Pelk {

namespace {

struct Rumble {
    float strength;  // 0 to 1
    Uint32 ms;
};

// How each kind feels as a rumble: impacts are short, results a little longer.
constexpr Rumble kRumbles[] = {
    {0.25f, 15},   // selection
    {0.55f, 60},   // success
    {0.70f, 90},   // warning
    {0.90f, 140},  // failure
    {0.35f, 20},   // light impact
    {0.60f, 30},   // medium impact
    {1.00f, 45},   // heavy impact
    {0.80f, 15},   // rigid impact
    {0.45f, 50},   // soft impact
};

class SdlHapticDevice : public HapticDevice {
  public:
    explicit SdlHapticDevice(SDL_Haptic* haptic) : _haptic(haptic) {}
    ~SdlHapticDevice() override {
        SDL_HapticClose(_haptic);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    [[nodiscard]] bool IsSupported() const override { return true; }
    void Play(const HapticRequest& request) override {
        auto index = static_cast<std::int32_t>(request.kind);
        // None, and values the table does not know, play nothing.
        if (index < 0 || index >= static_cast<std::int32_t>(std::size(kRumbles))) return;
        const Rumble& r = kRumbles[index];
        SDL_HapticRumblePlay(_haptic, r.strength, r.ms);
    }

  private:
    SDL_Haptic* _haptic;
};

}  // namespace

std::unique_ptr<HapticDevice> HapticEngine::OpenSdlDevice() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            return std::make_unique<SdlHapticDevice>(h);
        SDL_HapticClose(h);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

}  // namespace Pelk
