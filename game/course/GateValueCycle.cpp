/*
 * Steps a gate through a list of values: each physics step adds to the elapsed time, ValueAt turns
 * the total into an entry, and the gate is told only when that entry differs from its present
 * value.
 */
#include "game/course/GateValueCycle.h"

#include <cmath>

#include "game/course/Gate.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"

using namespace Pelk;

void GateValueCycle::Reflect(FieldVisitor& v) {
    v("gate", gate);
    v("values", values);
    v("period", period);
}

int GateValueCycle::ValueAt(double seconds) const {
    if (values.empty()) return gate ? gate->value : 0;
    if (period <= 0.0f) return values.front();
    const auto step = static_cast<long long>(std::floor(seconds / period));
    const auto n = static_cast<long long>(values.size());
    // The second modulo keeps negative steps in range: with three values, step 4 gives index 1 and
    // step -1 gives index 2.
    return values[static_cast<std::size_t>(((step % n) + n) % n)];
}

void GateValueCycle::Show(int value) {
    if (gate) gate->SetValue(value);
}

void GateValueCycle::OnStart() {
    Show(ValueAt(0.0));
}

void GateValueCycle::OnPhysicsStep() {
    _elapsed += Time::fixedDeltaTime();
    int value = ValueAt(_elapsed);
    if (gate && gate->value != value) Show(value);
}
