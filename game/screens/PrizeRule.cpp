/*
 * Works out which prize the saved level is filling and how far. The pass counts, laid end to end,
 * form a track that the level walks round; GetCurrentRule finds the level's place on it, stepping
 * over taken prizes, and writes the result into the entry it returns.
 */
#include "game/screens/PrizeRule.h"

#include <stdexcept>
#include <string>

#include "game/flow/SaveLoadManager.h"

void PrizeRule::Reflect(Pelk::FieldVisitor& v) {
    v("rules", rules);
    // The track divides by each pass count: refuse a file that would make it divide by zero.
    if (v.WantsAssets())
        for (std::size_t k = 0; k < rules.size(); ++k)
            if (rules[k].requiredPassCount < 1)
                throw std::invalid_argument(
                    "rules/" + std::to_string(k) +
                    "/requiredPassCount: a prize fills over at least 1 level, found " +
                    std::to_string(rules[k].requiredPassCount));
}

int PrizeRule::GetMaxPrizeLevel() const {
    int sum = 0;
    for (const Prize& p : rules) sum += p.requiredPassCount;
    return sum;
}

int PrizeRule::GetUnusedMaxPrizeLevel() const {
    int sum = 0;
    for (std::size_t k = 0; k < rules.size(); ++k)
        if (!SaveLoadManager::HasPrizeTaken(static_cast<int>(k))) sum += rules[k].requiredPassCount;
    return sum;
}

PrizeRule::Prize* PrizeRule::GetCurrentRule() {
    const int maxLevel = GetMaxPrizeLevel();
    const int level = SaveLoadManager::GetLevel();
    // The zero check avoids a modulo by zero for an empty list, which then falls through to
    // nullptr.
    int pos = maxLevel == 0 ? level : level % maxLevel;
    // Starts at -1 so that total is the last position an entry covers. With counts 4 and 4, level
    // 5 passes the first entry (last position 3) and stops at the second (7), giving (0 + 5 - 7 +
    // 4) / 4 = 0.5.
    int total = -1;
    int tba = 0;
    for (std::size_t k = 0; k < rules.size(); ++k) {
        Prize& prize = rules[k];
        const int r = prize.requiredPassCount;
        total += r;
        bool current = false;
        if (SaveLoadManager::HasPrizeTaken(static_cast<int>(k))) {
            // Taken prizes drop out of the track from its second pass on.
            if (level >= maxLevel) tba += r;
            continue;
        }
        if (tba + pos <= total) {
            current = true;
        } else if (const int unused = GetUnusedMaxPrizeLevel(); level > maxLevel && unused <= pos) {
            // Wraps again over the untaken prizes alone. With counts 4 and 4, the first taken and
            // level 13, pos is 5 and tba 4; 9 is past 7, so pos becomes 5 % 4 = 1, and 5 fits.
            if (unused != 0) pos %= unused;
            current = tba + pos <= total;
        }
        if (!current) continue;
        prize.lvl = pos;
        prize.tba = tba;
        prize.total = total;
        prize.percentage = static_cast<float>(tba + pos - total + r) / static_cast<float>(r);
        return &prize;
    }
    return nullptr;
}

int PrizeRule::IndexOf(const Prize& prize) const {
    // Pointer arithmetic: the argument must be an element of rules itself, since a copy would give
    // a meaningless index.
    return static_cast<int>(&prize - rules.data());
}
