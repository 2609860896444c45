#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/fwd.h"
#include "platform/render/Material.h"

/// Dresses a character at random when it starts: skin, eyes, hair and clothes from two lists of
/// materials, one of three hair styles and one of three beards or none. Each call of its two
/// operations draws anew. The index-matched lists cover both forms of the character.
class Wardrobe : public Pelk::Component {
    PELK_COMPONENT(Wardrobe)
  public:
    /// Skin, eye and hair colours.
    std::vector<Pelk::AssetRef<Pelk::Material>> bodyEyeMetarials;
    /// Clothes; the trousers take one of the first three only.
    std::vector<Pelk::AssetRef<Pelk::Material>> clothesMetarials;
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> body;
    /// Index-matched to `body`, as are `jeans`, `tShirt` and `shoes`.
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> eyes;
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> hairs;
    /// Index-matched to `hairs`.
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> bears;
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> jeans;
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> tShirt;
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> shoes;
    /// Hair styles by index (0 to 2), one set per form; all start hidden.
    std::vector<Pelk::Ref<Pelk::SceneObject>> hairsA;
    std::vector<Pelk::Ref<Pelk::SceneObject>> hairsB;
    /// Beards by index (0 to 2), one set per form; all start hidden.
    std::vector<Pelk::Ref<Pelk::SceneObject>> bearsA;
    std::vector<Pelk::Ref<Pelk::SceneObject>> bearsB;

    /// Draws skin, eye and hair colours, trousers and a top (shirt and shoes alike) and puts them on.
    void ChangeMaterals();
    /// Draws a hair style and a beard (one draw in four: none), logs them and shows them.
    void ChangeHairAndBears();

    /// When loading, lists shorter than the operations index are an error naming the list.
    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
};
