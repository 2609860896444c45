/*
 * Turns frame time into whole sample frames, then either advances the mixer or appends its mix to
 * a sink that the caller owns.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace Pelk {

void SilentAudioDevice::OnFrameEnd(float seconds) {
    // Whole sample frames per frame, carrying the fraction so that time does not drift.
    _pendingFrames += static_cast<double>(seconds) * AudioClip::kSampleRate;
    // The small addition lets a sum such as 799.9999999 count as 800, so rounding delays no sample
    // frame.
    double whole = std::floor(_pendingFrames + 1e-6);
    _pendingFrames -= whole;
    // Rounding up that way can leave a tiny negative remainder.
    if (_pendingFrames < 0.0) _pendingFrames = 0.0;
    const int frames = static_cast<int>(whole);
    if (!_sink) {
        _mixer.Advance(frames);
        return;
    }
    const std::size_t at = _sink->size();
    _sink->resize(at + 2u * static_cast<std::size_t>(frames));
    _mixer.Mix(_sink->data() + at, frames);
}

void SilentAudioDevice::RenderInto(std::vector<float>* sink) {
    _sink = sink;
    _mixer.SetAudible(sink != nullptr);
}

}  // namespace Pelk
