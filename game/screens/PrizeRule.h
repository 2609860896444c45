#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Sprite.h"

/// The prize track: an ordered list of prizes, each filling over a number of completed levels.
/// It is a data asset, kept as a template file with this component at its root
/// (assets/templates/<name>.json) and referenced from the scene as {"template": "<name>"}.
/// A prize's `requiredPassCount` below 1 is an error when the file is loaded.
class PrizeRule : public Pelk::Component {
    PELK_COMPONENT(PrizeRule)
  public:
    struct Prize {
        /// Completed levels over which this prize fills (at least 1).
        int requiredPassCount = 4;
        Pelk::AssetRef<Pelk::Sprite> sprite;
        /// Progress of this prize, 1.0 meaning full; written by GetCurrentRule.
        float percentage = 0.0f;
        // Working values of GetCurrentRule: the running sum of pass counts through this entry
        // minus 1, the position within the track, and the pass counts of skipped taken prizes.
        int total = 0;
        int lvl = 0;
        int tba = 0;

        void Reflect(Pelk::FieldVisitor& v) {
            v("requiredPassCount", requiredPassCount);
            v("sprite", sprite);
        }
    };

    /// The current prize for the saved level and the prize-taken flags, with its `percentage` (and
    /// working values) written; nullptr when the list is empty or every prize is taken.
    [[nodiscard]] Prize* GetCurrentRule();
    /// The list index of an entry returned by GetCurrentRule.
    [[nodiscard]] int IndexOf(const Prize& prize) const;

    [[nodiscard]] const std::vector<Prize>& GetRules() const { return rules; }

    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    /// Sum of every entry's pass count.
    [[nodiscard]] int GetMaxPrizeLevel() const;
    /// Sum of the pass counts of the entries not taken.
    [[nodiscard]] int GetUnusedMaxPrizeLevel() const;

    std::vector<Prize> rules;
};
