#include "platform/audio/SilentAudioDevice.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace Pelk {

void SilentAudioDevice::OnFrameEnd(float seconds) {
    // Whole sample frames per frame, carrying the fraction so that time does not drift.
    _pendingFrames += static_cast<double>(seconds) * AudioClip::kSampleRate;
    double whole = std::floor(_pendingFrames + 1e-6);
    _pendingFrames -= whole;
    if (_pendingFrames < 0.0) _pendingFrames = 0.0;
    _mixer.Advance(static_cast<int>(whole));
}

}  // namespace Pelk
