// Recorded input files: any text either gives a recording (or an older timeline), which plays, or
// is refused with its line.

#include <stdexcept>

#include "fuzz/FuzzEngine.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pelk::Recording recording;
    try {
        recording = Pelk::Recording::Parse(Fuzzing::Text(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    (void)recording.Write();
    std::unique_ptr<Pelk::InputSource> input = Pelk::MakeInputSource(recording);
    std::vector<Pelk::InputEvent> out;
    for (int frame = 0; frame < 300; ++frame) input->Poll(frame / 60.0, out);
    input->Poll(1e300, out);
    return 0;
}
