#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class CharController;
class Wardrobe;

/// One tile of the shop's grid: the look's swatch, name and state (a price with a coin, a lock
/// when it cannot be paid yet, "OWNED", or a tick when worn), and a frame when it is selected.
class LookTile : public Pelk::Component {
    PELK_COMPONENT(LookTile)
  public:
    Pelk::Ref<Pelk::UiImage> face;
    Pelk::Ref<Pelk::UiImage> swatch;
    Pelk::Ref<Pelk::UiImage> frame;
    Pelk::Ref<Pelk::UiText> label;
    Pelk::Ref<Pelk::UiText> state;
    Pelk::Ref<Pelk::SceneObject> coin;
    Pelk::Ref<Pelk::SceneObject> lock;
    Pelk::Ref<Pelk::SceneObject> check;

    void Reflect(Pelk::FieldVisitor& v) override;
};

/// The shop of looks on the main menu: a grid of looks (outfits and headwear) bought with coins,
/// prices rising through the list, and a preview of the selected look on a character that turns
/// above the card. Buying takes the coins and marks the look owned in one store update (never one
/// without the other, also with two copies of the game on one store), and puts it on; the worn
/// look dresses every character of the next row over the wardrobe's own draws (its skin, hair and
/// everything it draws stay; nothing of the bodies changes). It stores "look_owned_ID" per look
/// and "look_worn" (the worn look's id, 0 for none). Its buttons call "LookShop.Open", ".Close",
/// ".Select" (the tile's number) and ".Act" (buy, wear or take off the selected look).
class LookShop : public Pelk::Component {
    PELK_COMPONENT(LookShop)
  public:
    static inline Pelk::EngineRef<LookShop> I;
    static constexpr const char* KEY_LOOK_OWNED = "look_owned_";
    static constexpr const char* KEY_LOOK_WORN = "look_worn";

    struct Look {
        /// Stable across versions: the stored keys use it. 1 and up.
        int id = 0;
        std::string name;
        int price = 0;
        /// Shirt and shoes, and trousers; none keeps the wardrobe's.
        Pelk::AssetRef<Pelk::Material> top;
        Pelk::AssetRef<Pelk::Material> trousers;
        /// Headwear worn on the head bone; none: no headwear.
        Pelk::AssetRef<Pelk::Mesh> hat;
        Pelk::AssetRef<Pelk::Material> hatMaterial;
        /// Hides the wardrobe's hair style under the headwear.
        bool hidesHair = false;
        /// The tile's swatch colour.
        Pelk::Color swatch{1, 1, 1, 1};

        void Reflect(Pelk::FieldVisitor& v);
    };
    enum class State { Locked, Affordable, Owned, Worn };

    std::vector<Look> looks;
    Pelk::Ref<Pelk::UiGroup> group;
    std::vector<Pelk::Ref<LookTile>> tiles;
    /// The selected look's name over the action button.
    Pelk::Ref<Pelk::UiText> title;
    /// The action button: "BUY", "WEAR", "TAKE OFF", or the price still missing.
    Pelk::Ref<Pelk::UiImage> actionFace;
    Pelk::Ref<Pelk::UiText> actionLabel;
    Pelk::Ref<Pelk::SceneObject> actionCoin;
    /// A line under the action that says why nothing was bought.
    Pelk::Ref<Pelk::UiText> note;
    /// The balance on the card, and where the bought coins fly from.
    Pelk::Ref<Pelk::UiText> balance;
    /// A hidden coin picture that the fly-out copies.
    Pelk::Ref<Pelk::SceneObject> flyingCoin;
    /// The character whose animated form the preview copies.
    Pelk::Ref<CharController> character;
    /// Where the preview stands: a viewport point and metres from the camera.
    Pelk::Vector3 previewAt{0.5f, 0.79f, 9.0f};
    /// Degrees a second the preview turns.
    float turnSpeed = 70.0f;
    Pelk::Color lockedColor{0.4f, 0.43f, 0.53f, 1};
    Pelk::Color affordableColor{0.88f, 0.55f, 0.05f, 1};
    Pelk::Color ownedColor{0.29f, 0.5f, 0.85f, 1};
    Pelk::Color wornColor{0.13f, 0.62f, 0.38f, 1};
    float fadeTime = 0.2f;

    void Open();
    void Close();
    /// Shows the look at list index `index` on the preview and in the action button.
    void Select(int index);
    /// Buys the selected look when it can be paid, wears an owned one, takes off the worn one; a
    /// look that cannot be paid says so.
    void Act();
    /// Buys the look at `index`: true when this call took the coins and marked it owned (it is then
    /// worn); false, changing nothing, when it was owned already or the balance is short.
    bool Buy(int index);
    /// Puts on the owned look at `index` (or takes it off when it is worn).
    void Wear(int index);

    [[nodiscard]] State StateOf(int index) const;
    [[nodiscard]] int selected() const { return _selected; }
    [[nodiscard]] bool shown() const { return _shown; }
    /// The worn look, nullptr for none.
    [[nodiscard]] const Look* Worn() const;
    /// Dresses a character that the wardrobe has just drawn in the worn look (nothing without a shop).
    static void DressWorn(Wardrobe& wardrobe);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    /// The parts a look changes: shirts and shoes, trousers, heads (for headwear) and hair styles.
    struct Parts {
        std::vector<Pelk::SkinnedMeshRenderer*> tops;
        std::vector<Pelk::SkinnedMeshRenderer*> trousers;
        std::vector<Pelk::Transform*> heads;
        std::vector<Pelk::SceneObject*> hairs;
    };
    static void Apply(const Look& look, const Parts& parts);
    void Refresh();
    void MakePreview();
    void PlacePreview();
    void HideRow(bool hide);
    Pelk::FrameTask FlyCoins(Pelk::Vector3 to);

    int _selected = 0;
    int _worn = 0;
    bool _shown = false;
    float _turn = 0.0f;
    Pelk::Ref<Pelk::SceneObject> _preview;
    /// The waiting row's parts and counters, hidden behind the card while the shop is up.
    std::vector<Pelk::Ref<Pelk::Component>> _hiddenRow;
};
