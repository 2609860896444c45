/*
 * Runs a shop card on which the player picks, buys and wears outfits for the characters. Select
 * rebuilds the preview and redraws the card; Act turns the selected look's state into a purchase,
 * a change of clothes or a refusal. Ownership and coins are read from the store each time, while
 * the worn id is cached in _worn and written back when it changes. The preview and the real
 * characters both go through Apply, fed with a Parts list that each gathers in its own way.
 * Opening hides the waiting row, and closing or destruction shows it again.
 */
#include "game/screens/LookShop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/course/Wardrobe.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/GameFeel.h"
#include "game/screens/SoundBoard.h"
#include "game/screens/UIManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTweens.h"

using namespace Pelk;

namespace {

// The menu's own controls step aside while the shop is up, and come back after it.
void ShowMenu(bool show, float seconds) {
    UIManager* ui = UIManager::I.Get();
    UiGroup* menu = ui ? ui->GetPanel().mainMenu.Get() : nullptr;
    // Does nothing unless the main menu is the active panel, so closing the shop cannot bring the
    // menu back over another panel.
    if (!menu || ui->GetActivePanel() != menu) return;
    menu->interactable = menu->blocksRaycasts = show;
    Tweens::Fade(*menu, show ? 1.0f : 0.0f, seconds);
}

std::string OwnedKey(int id) {
    return LookShop::KEY_LOOK_OWNED + std::to_string(id);
}

// A key that was never written reads as 0, so a look counts as owned only when exactly 1 is
// stored.
bool Owns(int id) {
    return Prefs::GetInt(OwnedKey(id), 0) == 1;
}

// The name every piece of headwear goes by under a head bone: one per head, replaced by the next.
constexpr const char* kHeadwear = "Headwear";

// What each bone of the character's animated form wears, by name: the preview has no wardrobe.
bool IsTop(const std::string& n) {
    // The names are compared whole and must match the objects that carry the renderers; a renamed
    // bone would keep its own material in the preview.
    return n == "mixamorig:Spine" || n == "mixamorig:LeftArm" || n == "mixamorig:RightArm" || n == "Shoe";
}
bool IsTrousers(const std::string& n) {
    return n == "mixamorig:Hips" || n == "mixamorig:LeftUpLeg" || n == "mixamorig:LeftLeg" ||
           n == "mixamorig:RightUpLeg" || n == "mixamorig:RightLeg";
}

}  // namespace

void LookTile::Reflect(FieldVisitor& v) {
    v("face", face);
    v("swatch", swatch);
    v("frame", frame);
    v("label", label);
    v("state", state);
    v("coin", coin);
    v("lock", lock);
    v("check", check);
}

void LookShop::Look::Reflect(FieldVisitor& v) {
    v("id", id);
    v("name", name);
    v("price", price);
    v("top", top);
    v("trousers", trousers);
    v("hat", hat);
    v("hatMaterial", hatMaterial);
    v("hidesHair", hidesHair);
    v("swatch", swatch);
}

void LookShop::Reflect(FieldVisitor& v) {
    v("looks", looks);
    v("group", group);
    v("tiles", tiles);
    v("title", title);
    v("actionFace", actionFace);
    v("actionLabel", actionLabel);
    v("actionCoin", actionCoin);
    v("note", note);
    v("balance", balance);
    v("flyingCoin", flyingCoin);
    v("character", character);
    v("previewAt", previewAt);
    v("turnSpeed", turnSpeed);
    v("lockedColor", lockedColor);
    v("affordableColor", affordableColor);
    v("ownedColor", ownedColor);
    v("wornColor", wornColor);
    v("fadeTime", fadeTime);
}

void LookShop::OnCreate() {
    I = this;
    // Read once a scene: every character of the row asks for it as it is dressed.
    _worn = Prefs::GetInt(KEY_LOOK_WORN, 0);
    // A worn look must have been bought: a damaged or edited store dresses nobody for free.
    if (_worn != 0 && !Owns(_worn)) _worn = 0;
}

void LookShop::OnStart() {
    if (UiGroup* g = group.Get()) {
        g->SetAlpha(0.0f);
        g->interactable = g->blocksRaycasts = false;
    }
    // Worn returns an address inside looks, so the pointer difference is the list index: the third
    // look gives 2. With nothing worn the selection stays at 0.
    if (const Look* worn = Worn()) _selected = static_cast<int>(worn - looks.data());
}

// Id 0 stands for no look, and an id that is no longer in the list also gives nullptr. The pointer
// goes into looks, so it must not be kept across a change of that list.
const LookShop::Look* LookShop::Worn() const {
    for (const Look& look : looks)
        if (look.id == _worn && _worn != 0) return &look;
    return nullptr;
}

LookShop::State LookShop::StateOf(int index) const {
    const Look& look = looks.at(static_cast<std::size_t>(index));
    // Ownership is tested before the price, so a bought look never falls back to Locked when coins
    // run low. For the rest the price is inclusive: 100 coins make a look of 100 Affordable, 99
    // leave it Locked.
    if (Owns(look.id)) return look.id == _worn ? State::Worn : State::Owned;
    return SaveLoadManager::GetCoin() >= look.price ? State::Affordable : State::Locked;
}

// Changes only what the look names: an empty material keeps the present one, and without a hat the
// heads are left alone. Each head in the list gets its own headwear object, so a character with
// two forms gets two.
void LookShop::Apply(const Look& look, const Parts& parts) {
    if (look.top)
        for (SkinnedMeshRenderer* r : parts.tops) r->SetMaterial(look.top);
    if (look.trousers)
        for (SkinnedMeshRenderer* r : parts.trousers) r->SetMaterial(look.trousers);
    if (look.hidesHair)
        for (SceneObject* hair : parts.hairs) hair->SetActive(false);
    if (!look.hat) return;
    for (Transform* head : parts.heads) {
        SceneObject& hat = head->object().scene()->CreateObject(kHeadwear);
        hat.transform().SetParent(head, false);
        auto& renderer = hat.AddComponent<SkinnedMeshRenderer>();
        // The headwear follows the first shirt or shoe's shadow setting and casts none when there
        // is no such part. This is why the preview switches its shadows off before it calls Apply.
        renderer.castShadows = !parts.tops.empty() && parts.tops.front()->castShadows;
        renderer.mesh = look.hat;
        renderer.SetMaterial(look.hatMaterial);
    }
}

void LookShop::DressWorn(Wardrobe& wardrobe) {
    const LookShop* shop = I.Get();
    const Look* look = shop ? shop->Worn() : nullptr;
    if (!look) return;
    Parts parts;
    for (const auto& list : {&wardrobe.tShirt, &wardrobe.shoes})
        for (const auto& r : *list)
            if (r) parts.tops.push_back(r.Get());
    for (const auto& r : wardrobe.jeans)
        if (r) parts.trousers.push_back(r.Get());
    // The hair styles hang on the head bones of both forms.
    for (const auto& list : {&wardrobe.hairsA, &wardrobe.hairsB}) {
        for (const auto& hair : *list)
            if (hair) parts.hairs.push_back(hair.Get());
        // The head bone is found as the parent of the form's first hair style. A form with an
        // empty list, or an empty first entry, adds no head and so gets no headwear.
        if (!list->empty() && list->front())
            if (Transform* head = list->front()->transform().parent()) parts.heads.push_back(head);
    }
    Apply(*look, parts);
}

void LookShop::Open() {
    if (_shown) return;
    GameFeel::OnPress();
    // Must be set before Select below, since MakePreview builds nothing while the shop is not
    // shown.
    _shown = true;
    if (UiGroup* g = group.Get()) {
        g->interactable = g->blocksRaycasts = true;
        Tweens::Fade(*g, 1.0f, fadeTime).LinkTo(*this);
    }
    ShowMenu(false, fadeTime);
    HideRow(true);
    Select(_selected);
}

void LookShop::Close() {
    if (!_shown) return;
    GameFeel::OnPress();
    _shown = false;
    if (UiGroup* g = group.Get()) {
        g->interactable = g->blocksRaycasts = false;
        Tweens::Fade(*g, 0.0f, fadeTime).LinkTo(*this);
    }
    ShowMenu(true, fadeTime);
    HideRow(false);
    if (SceneObject* p = _preview.Get()) Destroy(*p);
    // Cleared so that nothing places or replaces the destroyed copy; the next Open builds a new
    // one through Select.
    _preview = nullptr;
}

void LookShop::HideRow(bool hide) {
    // Only their drawing: the row stands behind the card, and the turning character takes its place
    // (and its draws).
    if (!hide) {
        // The entries are checked because a character of the row may have been destroyed while its
        // parts were hidden.
        for (const Ref<Component>& c : _hiddenRow)
            if (c) c->SetEnabled(true);
        _hiddenRow.clear();
        return;
    }
    const LevelHandler* handler = LevelHandler::I.Get();
    const Level* level = handler ? handler->GetLevel() : nullptr;
    if (!level) return;
    std::vector<Component*> parts;
    std::vector<Renderer*> renderers;
    std::vector<TextLabel*> counters;
    for (const auto& c : level->lsChars) {
        if (!c) continue;
        c->object().GetComponentsInChildren(renderers);
        c->object().GetComponentsInChildren(counters);
    }
    parts.insert(parts.end(), renderers.begin(), renderers.end());
    parts.insert(parts.end(), counters.begin(), counters.end());
    for (Component* part : parts) {
        // Only parts that were enabled are switched off and remembered, so those already off stay
        // off when the row returns. It also keeps a part that is met twice from being listed
        // twice.
        if (!part->enabled()) continue;
        part->SetEnabled(false);
        _hiddenRow.emplace_back(part);
    }
}

void LookShop::Select(int index) {
    // An empty list must leave here: the upper bound below would be -1, under the lower bound of
    // 0, which std::clamp does not allow. With 6 looks, an index of 9 becomes 5 and -1 becomes 0.
    if (looks.empty()) return;
    _selected = std::clamp(index, 0, static_cast<int>(looks.size()) - 1);
    if (UiText* n = note.Get()) n->SetText("");
    MakePreview();
    Refresh();
}

void LookShop::MakePreview() {
    // Each selection starts from a new copy of the character, so the last look's materials,
    // headwear and hidden hair go with the old one and need no undoing.
    if (SceneObject* old = _preview.Get()) Destroy(*old);
    _preview = nullptr;
    const CharController* model = character.Get();
    if (!_shown || !model || !model->animatedChar) return;
    // The animated form alone: renderers on bones, no body, no wardrobe and so no draw.
    SceneObject& copy = Instantiate(*model->animatedChar);
    copy.SetActive(true);
    _preview = &copy;
    Parts parts;
    std::vector<SkinnedMeshRenderer*> renderers;
    copy.GetComponentsInChildren(renderers, true);
    for (SkinnedMeshRenderer* r : renderers) {
        // It stands in the air before the camera: a shadow would fall far off, unseen, and cost draws.
        r->castShadows = false;
        const std::string& name = r->object().name;
        if (IsTop(name)) parts.tops.push_back(r);
        if (IsTrousers(name)) parts.trousers.push_back(r);
        if (name == "mixamorig:Head") parts.heads.push_back(&r->transform());
        if (name == "Hair 0") {
            // The hair is turned on before Apply runs, so that a look with hidesHair can turn it
            // off again.
            r->object().SetActive(true);
            parts.hairs.push_back(&r->object());
        }
    }
    Apply(looks[static_cast<std::size_t>(_selected)], parts);
    PlacePreview();
}

// Recomputed from the main camera on each call, so the preview keeps its place on the screen when
// the camera moves. previewAt.x and y choose the ray, and z is the distance along it.
void LookShop::PlacePreview() {
    SceneObject* p = _preview.Get();
    const Camera* camera = Camera::main();
    if (!p || !camera) return;
    const Ray ray = camera->ViewportPointToRay({previewAt.x, previewAt.y, 0.0f});
    // Stood below the ray's point by half its height, so that the point falls on its middle.
    const Vector3 at = ray.origin + ray.direction * previewAt.z;
    p->transform().SetPosition({at.x, at.y - 0.97f, at.z});
    // Facing the camera, then turning.
    const Vector3 back = camera->transform().position() - at;
    // The yaw comes from the flat direction to the camera, plus half a turn. With the camera 9
    // away along negative z, atan2(0, -9) gives 180, and 180 more makes 360, the same as no turn.
    const float facing = std::atan2(back.x, back.z) * Mathf::Rad2Deg + 180.0f;
    p->transform().SetEulerAngles({0.0f, facing + _turn, 0.0f});
}

void LookShop::OnFrame() {
    if (!_shown) return;
    // Unscaled time keeps the character turning while game time is stopped. The fmod keeps the
    // angle small: 359 plus 70 degrees a second for 0.05 s is 362.5, kept as 2.5.
    _turn = std::fmod(_turn + turnSpeed * Time::unscaledDeltaTime(), 360.0f);
    PlacePreview();
}

void LookShop::OnDestroyed() {
    // Covers a shop destroyed while still open, when Close has not run: the row's parts would
    // otherwise stay disabled. After a normal Close the list is empty and this does nothing.
    HideRow(false);
    if (SceneObject* p = _preview.Get()) Destroy(*p);
}

void LookShop::Refresh() {
    const int coins = SaveLoadManager::GetCoin();
    if (UiText* b = balance.Get()) b->SetText(std::to_string(coins));
    // Stops at the shorter of the two lists, so a spare tile keeps the content it had and a look
    // without a tile is not drawn.
    for (std::size_t k = 0; k < tiles.size() && k < looks.size(); ++k) {
        LookTile* tile = tiles[k].Get();
        if (!tile) continue;
        const Look& look = looks[k];
        const State state = StateOf(static_cast<int>(k));
        if (UiText* t = tile->label.Get()) t->SetText(look.name);
        if (UiImage* s = tile->swatch.Get()) s->color = look.swatch;
        if (UiImage* f = tile->frame.Get()) f->SetEnabled(static_cast<int>(k) == _selected);
        // An Affordable tile gets lockedColor here first and is repainted just below.
        if (UiImage* f = tile->face.Get())
            f->color = state == State::Worn ? wornColor : (state == State::Owned ? ownedColor : lockedColor);
        if (state == State::Affordable)
            if (UiImage* f = tile->face.Get()) f->color = affordableColor;
        const bool forSale = state == State::Locked || state == State::Affordable;
        if (SceneObject* c = tile->coin.Get()) c->SetActive(forSale);
        if (SceneObject* l = tile->lock.Get()) l->SetActive(state == State::Locked);
        if (SceneObject* c = tile->check.Get()) c->SetActive(state == State::Worn);
        if (UiText* t = tile->state.Get())
            t->SetText(forSale ? std::to_string(look.price) : (state == State::Worn ? "WORN" : "OWNED"));
    }
    if (looks.empty()) return;
    const Look& look = looks[static_cast<std::size_t>(_selected)];
    const State state = StateOf(_selected);
    if (UiText* t = title.Get()) t->SetText(look.name);
    std::string label;
    Color face = lockedColor;
    switch (state) {
        case State::Locked:
            // Locked means the balance is below the price, so the difference is at least 1: a
            // price of 300 with 220 coins reads "NEED 80".
            label = "NEED " + std::to_string(look.price - coins);
            break;
        case State::Affordable:
            label = "BUY " + std::to_string(look.price);
            face = affordableColor;
            break;
        case State::Owned:
            label = "WEAR";
            face = ownedColor;
            break;
        case State::Worn:
            label = "TAKE OFF";
            face = wornColor;
            break;
    }
    if (UiText* a = actionLabel.Get()) a->SetText(label);
    if (UiImage* f = actionFace.Get()) f->color = face;
    if (SceneObject* c = actionCoin.Get()) c->SetActive(state == State::Locked || state == State::Affordable);
}

bool LookShop::Buy(int index) {
    const Look& look = looks.at(static_cast<std::size_t>(index));
    // A negative price counts as 0, so the subtraction below can never add coins.
    const int price = std::max(0, look.price);
    // One transaction: the coins go and the look is marked together, or nothing happens.
    if (!Prefs::UpdateOnceIfAtLeast(OwnedKey(look.id), SaveLoadManager::KEY_COIN, price,
                                    [price](int coins) { return coins - price; }))
        return false;
    // Putting the look on is a separate write and comes after the purchase has gone through, so a
    // refused purchase leaves the worn look as it was.
    Prefs::SetInt(KEY_LOOK_WORN, look.id);
    _worn = look.id;
    CoinCounter::ShowStored();
    return true;
}

void LookShop::Wear(int index) {
    const Look& look = looks.at(static_cast<std::size_t>(index));
    if (!Owns(look.id)) return;
    // Works as a switch: with look 3 worn, choosing 3 again stores 0, while choosing 5 replaces it
    // with 5. The preview needs no change, as it shows the selected look whether worn or not.
    _worn = _worn == look.id ? 0 : look.id;
    Prefs::SetInt(KEY_LOOK_WORN, _worn);
}

void LookShop::Act() {
    if (looks.empty()) return;
    switch (StateOf(_selected)) {
        case State::Locked:
            GameFeel::OnPress();
            if (UiText* n = note.Get()) n->SetText("NOT ENOUGH COINS \u00b7 WIN LEVELS TO EARN MORE");
            if (UiText* b = balance.Get()) {
                Transform& t = b->transform();
                Tweens::Scale(t, Vector3::one() * 1.25f, 0.1f)
                    .LinkTo(*this)
                    .OnComplete([ref = Ref<UiText>(b)] {
                        // The callback runs when the first tween ends, so it holds a Ref and
                        // checks it in case the text is gone by then.
                        if (ref) Tweens::Scale(ref->transform(), Vector3::one(), 0.15f);
                    });
            }
            SoundBoard::Play(SoundBoard::Sound::Thud, 0.5f);
            // Leaves without Refresh because neither coins nor ownership changed.
            return;
        case State::Affordable:
            // Buy can still refuse if the store changed since the state was read. Then there is no
            // sound and no coins fly, and the Refresh at the end shows the state as it now is.
            if (Buy(_selected)) {
                SoundBoard::Play(SoundBoard::Sound::PrizeFull);
                if (Camera* camera = Camera::main(); camera && _preview)
                    StartTask(FlyCoins(camera->WorldToScreenPoint(_preview->transform().position())));
                if (UiText* n = note.Get()) n->SetText("");
            }
            break;
        // Owned and Worn share this path because Wear itself decides between putting on and taking
        // off.
        default:
            GameFeel::OnPress();
            Wear(_selected);
            break;
    }
    Refresh();
}

FrameTask LookShop::FlyCoins(Vector3 to) {
    SceneObject* model = flyingCoin.Get();
    UiText* from = balance.Get();
    if (!model || !from) co_return;
    const Vector3 start = from->transform().position();
    // The given point is the preview's origin, which stands 0.97 below its middle, so the aim is
    // raised toward the body.
    to.y += 120.0f;
    // A small spray of coins from the balance to the character, each a little later than the last.
    for (int k = 0; k < 6; ++k) {
        SceneObject& coin = Instantiate(*model, model->transform().parent());
        coin.SetActive(true);
        coin.transform().SetPosition(start);
        // The six aims form two rows of three: k % 3 shifts x by -40, 0 or 40, and k / 3 adds 0 or
        // 30 to y. Coin 4 lands at (0, 30) from the target.
        const Vector3 aim{to.x + static_cast<float>((k % 3) - 1) * 40.0f,
                          to.y + static_cast<float>(k / 3) * 30.0f, 0.0f};
        Tweens::Move(coin.transform(), aim, 0.45f).SetEase(Ease::InQuad);
        // The flight takes 0.45 s, so each coin is removed 0.05 s after it arrives.
        Destroy(coin, 0.5f);
        SoundBoard::Play(SoundBoard::Sound::Coin, 0.5f, 1.0f + 0.06f * static_cast<float>(k));
        co_await WaitSeconds{0.06f};
    }
}
