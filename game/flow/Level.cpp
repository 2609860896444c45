/*
 * Builds the row of waiting characters from a template at start and presents its first entry on
 * request. CreateChar fills `lsChars`, and CharSelect hands the front entry to the touch handler
 * without removing it.
 */
#include "game/flow/Level.h"

#include "game/launch/CharController.h"
#include "game/launch/TouchHandler.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/loop/Objects.h"
#include "platform/tween/Tweens.h"
#include "toolkit/extentions/vector/VectorExtentions.h"

using Pelk::Extentions::Vector::VectorExtentions;

void Level::OnStart() {
    CreateChar();
}

void Level::CreateChar() {
    for (int i = 0; i < charCount; ++i) {
        CharController& c = Pelk::Instantiate(*charTemplate, &transform());
        Pelk::Vector3 start = startPos->position();
        // With start.x at 1, entry 3 stands at 1 - 2 * 3 = -5.
        c.transform().SetPosition(VectorExtentions::WithX(start, start.x - 2.0f * static_cast<float>(i)));
        lsChars.push_back(&c);
    }
}

void Level::CharSelect() {
    if (lsChars.empty()) return;
    CharController& c = *lsChars.front();
    TouchHandler::I->currentChar = &c;
    Pelk::Transform& t = c.transform();
    t.SetPosition(selectCharPos->position());
    // The scale is read before it is zeroed, because the tween needs it as its end value.
    Pelk::Vector3 s = t.localScale();
    t.SetLocalScale(Pelk::Vector3::zero());
    Pelk::Tweens::Scale(t, Pelk::Vector3::zero(), s, 0.5f).SetEase(Pelk::Ease::InBounce);
}

void Level::Reflect(Pelk::FieldVisitor& v) {
    v("charCount", charCount, Pelk::FieldBounds{0, kMaxCharCount});
    v("charTemplate", charTemplate);
    v("lsChars", lsChars);
    v("startPos", startPos);
    v("selectCharPos", selectCharPos);
}

int Level::LongestRow(Pelk::AssetStore& assets) {
    // Starting `row` at -1 lets a level with no characters count; 1 is returned when no template
    // qualifies.
    int best = 1, row = -1;
    // The search ends at the first missing number. Rows of 4, 7 and 7 give 2, as only a longer row
    // replaces the best.
    for (int i = 1; assets.HasTemplate("Level" + std::to_string(i)); ++i) {
        auto* lv = assets.Template("Level" + std::to_string(i)).GetComponent<Level>();
        if (lv && lv->charCount > row) {
            row = lv->charCount;
            best = i;
        }
    }
    return best;
}
