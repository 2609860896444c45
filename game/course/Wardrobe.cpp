/*
 * Gives a character a random look from lists filled in by the scene. Reflect loads the lists and
 * checks their lengths, which the two drawing operations then rely on when they index. OnStart
 * draws materials first, then hair and beard, and lets the shop's look go on last so that it
 * covers the random one.
 */
#include "game/course/Wardrobe.h"

#include <stdexcept>
#include <string>

#include "game/screens/LookShop.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace Pelk;

namespace {

// Throws when a list is shorter than the count, naming the field, both sizes and the reason; a
// longer list passes, and its extra entries may go unused.
template <class List>
void NeedAtLeast(const char* name, const List& list, std::size_t count, const std::string& why) {
    if (list.size() < count)
        throw std::invalid_argument("Wardrobe field \"" + std::string(name) + "\" holds " +
                                    std::to_string(list.size()) + " entries; it needs at least " +
                                    std::to_string(count) + " (" + why + ")");
}

// The upper bound is left out: Draw(3) gives 0, 1 or 2, so a list's size can be passed directly
// and the result used as an index.
int Draw(int count) {
    return Random::RangeInt(0, count);
}

}  // namespace

void Wardrobe::Reflect(FieldVisitor& v) {
    v("bodyEyeMetarials", bodyEyeMetarials);
    v("clothesMetarials", clothesMetarials);
    v("body", body);
    v("eyes", eyes);
    v("hairs", hairs);
    v("bears", bears);
    v("jeans", jeans);
    v("tShirt", tShirt);
    v("shoes", shoes);
    v("hairsA", hairsA);
    v("hairsB", hairsB);
    v("bearsA", bearsA);
    v("bearsB", bearsB);
    // The length checks come after the visits because they measure what the visitor has just
    // loaded; a visitor that does not want assets skips them.
    if (!v.WantsAssets()) return;
    // The operations index these lists without looking: a short one is a fault of the file.
    const std::string perBody = "as many as body";
    NeedAtLeast("eyes", eyes, body.size(), perBody);
    NeedAtLeast("jeans", jeans, body.size(), perBody);
    NeedAtLeast("tShirt", tShirt, body.size(), perBody);
    NeedAtLeast("shoes", shoes, body.size(), perBody);
    NeedAtLeast("bears", bears, hairs.size(), "as many as hairs");
    // Three is the floor because the trousers use a fixed Draw(3), while the top draws from the
    // whole list, however long.
    NeedAtLeast("clothesMetarials", clothesMetarials, 3, "the trousers choose among the first three");
    NeedAtLeast("bodyEyeMetarials", bodyEyeMetarials, 1, "skin, eyes and hair choose from it");
    const std::string styles = "one per style";
    NeedAtLeast("hairsA", hairsA, 3, styles);
    NeedAtLeast("hairsB", hairsB, 3, styles);
    NeedAtLeast("bearsA", bearsA, 3, styles);
    NeedAtLeast("bearsB", bearsB, 3, styles);
}

void Wardrobe::OnStart() {
    ChangeMaterals();
    ChangeHairAndBears();
    // The look bought in the shop goes over what was drawn, drawing nothing itself.
    LookShop::DressWorn(*this);
}

void Wardrobe::ChangeMaterals() {
    const int looks = static_cast<int>(bodyEyeMetarials.size());
    // Each colour is drawn once, before the loops, so all the renderers of one kind match. Skin,
    // eyes and hair are separate draws from the same list and can come out equal.
    const AssetRef<Material> skin = bodyEyeMetarials[static_cast<std::size_t>(Draw(looks))];
    const AssetRef<Material> eye = bodyEyeMetarials[static_cast<std::size_t>(Draw(looks))];
    const AssetRef<Material> hair = bodyEyeMetarials[static_cast<std::size_t>(Draw(looks))];
    const AssetRef<Material> trousers = clothesMetarials[static_cast<std::size_t>(Draw(3))];
    const AssetRef<Material> top =
        clothesMetarials[static_cast<std::size_t>(Draw(static_cast<int>(clothesMetarials.size())))];
    // The size of body bounds the index into all five lists, which is why Reflect insists that the
    // other four are at least as long.
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i]->SetMaterial(skin);
        eyes[i]->SetMaterial(eye);
        jeans[i]->SetMaterial(trousers);
        tShirt[i]->SetMaterial(top);
        shoes[i]->SetMaterial(top);
    }
    for (std::size_t i = 0; i < hairs.size(); ++i) {
        hairs[i]->SetMaterial(hair);
        bears[i]->SetMaterial(hair);
    }
}

void Wardrobe::ChangeHairAndBears() {
    const auto style = static_cast<std::size_t>(Draw(3));
    const auto beard = static_cast<std::size_t>(Draw(4));
    Debug::Log("B:" + std::to_string(beard) + ", H:" + std::to_string(style));
    // Styles are only switched on here, never off, so the others must already be hidden for a
    // single one to show.
    hairsA[style]->SetActive(true);
    hairsB[style]->SetActive(true);
    // A draw of 3 is no beard.
    if (beard != 3) {
        bearsA[beard]->SetActive(true);
        bearsB[beard]->SetActive(true);
    }
}
