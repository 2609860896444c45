#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

/// A template named by a field, built the first time it is asked for rather than when the field
/// is loaded: a list of thirty levels names thirty templates, a run plays one. Stored as a
/// reference to a template is, `{"template": "Level1"}`. The asset store keeps what it built, so
/// every later Get is a look-up.
template <class T>
struct TemplateRef {
    /// The template's name (assets/templates/NAME.json); empty names none.
    std::string name;

    /// The template's T (its object's first of the type), built now if it was not; nullptr when
    /// the name is empty or the template holds no T. A template that cannot be loaded throws the
    /// store's AssetError, which names the file.
    [[nodiscard]] T* Get(AssetStore& store) const {
        if (name.empty()) return nullptr;
        SceneObject& built = store.Template(name);
        if constexpr (std::is_same_v<T, SceneObject>)
            return &built;
        else
            return built.GetComponent<T>();
    }
    /// As above, from the current engine's assets.
    [[nodiscard]] T* Get() const { return Get(*EngineContext::Current().assets); }
    /// Whether it names a template (built or not).
    explicit operator bool() const { return !name.empty(); }

    /// Its one stored field, the name, under "template" as a template reference is written.
    void Reflect(FieldVisitor& v) { v("template", name); }
};

}  // namespace Pelk
