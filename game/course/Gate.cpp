#include "game/course/Gate.h"

#include <cstdint>
#include <string>

#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/screens/GameFeel.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"
#include "toolkit/DelayedAction.h"

using namespace Pelk;

void Gate::Reflect(FieldVisitor& v) {
    v("parent", parent);
    v("text", text);
    v("type", type);
    v("isActive", isActive);
    v("isMover", isMover);
    v("value", value);
    v("startPos", startPos);
    v("endPos", endPos);
}

void Gate::OnStart() {
    if (isMover) {
        parent = transform().parent();
        parent->SetPosition(startPos->position());
        // The end points are read after the move, as they stand then. Ten units a second, start
        // to end and back, for as long as the gate lives.
        Vector3 to = endPos->position();
        Tweens::Move(*parent, to, Vector3::Distance(startPos->position(), to) / 10.0f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    SetValue(value);
    isActive = true;
}

std::string Gate::Sign() const {
    if (type == opType::Addition) return "+" + std::to_string(value);
    if (type == opType::Multiply) return "x" + std::to_string(value);
    return {};
}

void Gate::SetValue(int v) {
    value = v;
    std::string sign = Sign();
    if (text && !sign.empty()) text->SetText(sign);
}

void Gate::OnTriggerEntered(Collider& other) {
    auto* link = other.object().GetComponent<GetParent>();
    if (!link || !isActive) return;
    CharController& c = *link->parent;
    if (type == opType::Addition) {
        c.AddYear(value);
    } else if (type == opType::Multiply) {
        // year * (value - 1) wraps as 32-bit integers do, so year ends as year * value.
        std::uint32_t add = static_cast<std::uint32_t>(c.year) * (static_cast<std::uint32_t>(value) - 1u);
        c.AddYear(static_cast<int>(add));
    }
    GameFeel::OnGatePassed(*this, c);
    isActive = false;
    Toolkit::DelayedAction([this] { isActive = true; }, 0.3f).Execute(*this);
}
