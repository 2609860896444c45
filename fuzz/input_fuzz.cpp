// Recorded input files: any text either gives a timeline of events, which plays, or is refused
// with its line.

#include <stdexcept>

#include "fuzz/FuzzEngine.h"
#include "platform/input/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Pelk::InputEvent> events;
    try {
        events = Pelk::ScriptedInput::Parse(Fuzzing::Text(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    Pelk::ScriptedInput input(std::move(events));
    std::vector<Pelk::InputEvent> out;
    for (double t = 0.0; t < 4.0; t += 0.5) input.Poll(t, out);
    input.Poll(1e300, out);
    return 0;
}
