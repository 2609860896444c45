#include "platform/core/Scene.h"

#include <algorithm>
#include <iterator>

namespace Pelk {

Scene::Scene(std::string name, bool live, EngineContext* context)
    : _name(std::move(name)), _context(context), _live(live) {}

Scene::~Scene() {
    // Objects before the physics world: their bodies leave it as they go.
    _roots.clear();
    _physics.reset();
}

SceneObject& Scene::CreateObject(std::string name) {
    return Adopt(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> obj) {
    SceneObject& ref = *obj;
    ref._parent = nullptr;
    _roots.push_back(std::move(obj));
    ref.AssignScene(this);
    ref.RefreshActive(_live);
    return ref;
}

SceneObject* Scene::Find(const std::string& name) const {
    for (auto& r : _roots)
        if (r->name == name && !r->destroyPending()) return r.get();
    return nullptr;
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& root) {
    // From the back: a scene going away hands back its roots last first, which keeps that linear.
    auto rit = std::find_if(_roots.rbegin(), _roots.rend(), [&](auto& o) { return o.get() == &root; });
    if (rit == _roots.rend()) return nullptr;
    auto it = std::next(rit).base();
    auto owned = std::move(*it);
    _roots.erase(it);
    return owned;
}

}  // namespace Pelk
