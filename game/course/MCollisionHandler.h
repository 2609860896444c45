#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiActions.h"

/// Runs the operations bound to the tag of whatever touches its object: a table of rules, one per
/// tag, filled when it starts. A bumper plays its sound and its burst this way.
class MCollisionHandler : public Pelk::Component {
    PELK_COMPONENT(MCollisionHandler)
  public:
    /// One rule: the tag of the other object and the operations its contact runs, in order.
    struct CollisionRules {
        std::string _tag;
        std::vector<Pelk::UiAction> evt;

        void Reflect(Pelk::FieldVisitor& v) {
            v("_tag", _tag);
            v("evt", evt);
        }
    };

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnContact(const Pelk::Contact& contact) override;

  private:
    /// The lookup the contacts use, by tag.
    std::map<std::string, std::vector<Pelk::UiAction>> dicEvts;
    std::vector<CollisionRules> rules;
};
