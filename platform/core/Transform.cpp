/*
 * Stores each transform as local values and works out world values on demand. Setters change the
 * local side and mark the subtree dirty; the world getters call Refresh, which brings the parents
 * up to date first and caches the result. The tree itself lives in the owning scene objects, so
 * parent, child and sibling calls go through their lists. Reparenting moves ownership between
 * those lists, then updates scene, pose and active state in that order.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

namespace detail {
// A transform is a member of its object, so it shares that object's life block.
const std::shared_ptr<LifeBlock>& LifeOf(const Transform* t) {
    return t->object().lifeBlock();
}
}  // namespace detail

namespace {
// A zero divisor gives 0 on that axis, which keeps infinities and NaN out of local values when a
// parent is scaled flat.
Vector3 Divide(Vector3 a, Vector3 b) {
    auto safe = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

void Transform::MarkDirty() {
    // Counted before the early return, so a second change with no read in between still shows.
    ++_changes;
    if (_dirty) return;
    // A clean transform has clean parents, so only this subtree needs marking.
    _dirty = true;
    for (auto& child : _owner->_children) child->_transform.MarkDirty();
}

void Transform::Refresh() const {
    if (!_dirty) return;
    if (Transform* p = parent()) {
        // The parent's cached values are used directly below, so they must be current. With a
        // parent at x = 10, scale 2 and no rotation, local x = 1 lands at 10 + 2 * 1 = 12.
        p->Refresh();
        _worldRotation = p->_worldRotation * _localRotation;
        _worldScale = Vector3::Scale(p->_worldScale, _localScale);
        _worldPosition =
            p->_worldPosition + p->_worldRotation * Vector3::Scale(p->_worldScale, _localPosition);
    } else {
        _worldRotation = _localRotation;
        _worldScale = _localScale;
        _worldPosition = _localPosition;
    }
    _dirty = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Kept at unit length, because Refresh multiplies rotations down the tree and any error in
    // length would build up.
    _localRotation = q.normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    Refresh();
    return _worldPosition;
}
Quaternion Transform::rotation() const {
    Refresh();
    return _worldRotation;
}
Vector3 Transform::lossyScale() const {
    Refresh();
    return _worldScale;
}

void Transform::SetPosition(Vector3 p) {
    if (Transform* par = parent()) {
        // World values are stored as the local ones that reproduce them: under an unrotated parent
        // at x = 10 with scale 2, world x = 12 becomes local (12 - 10) / 2 = 1.
        _localPosition = par->InverseTransformPoint(p);
    } else {
        _localPosition = p;
    }
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    if (Transform* par = parent()) {
        // World rotation is parent * local, so the parent's inverse goes on the left; the other
        // order would give a different turn.
        _localRotation = (Quaternion::Inverse(par->rotation()) * q).normalized();
    } else {
        _localRotation = q.normalized();
    }
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // As SetPosition then SetRotation, with one look at the parent and one mark.
    if (Transform* par = parent()) {
        _localPosition = par->InverseTransformPoint(p);
        _localRotation = (Quaternion::Inverse(par->rotation()) * q).normalized();
    } else {
        _localPosition = p;
        _localRotation = q.normalized();
    }
    MarkDirty();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Refresh();
    return _worldPosition + _worldRotation * Vector3::Scale(_worldScale, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Refresh();
    // Undoes TransformPoint in reverse order: offset, then rotation, then scale. On an axis with
    // zero scale the original value is lost and comes back as 0.
    return Divide(Quaternion::Inverse(_worldRotation) * (p - _worldPosition), _worldScale);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    return _owner->_parent ? &_owner->_parent->_transform : nullptr;
}

std::size_t Transform::childCount() const {
    return _owner->_children.size();
}

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= _owner->_children.size())
        throw std::out_of_range("child index " + std::to_string(index) + " of '" + _owner->name + "' with " +
                                std::to_string(_owner->_children.size()) + " children");
    return _owner->_children[index]->_transform;
}

// Walks down one name per slash: "a/b" takes the child a, then its child b. The first child with a
// matching name wins and later namesakes are not tried. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : at->_owner->_children)
            if (child->name == part) {
                next = &child->_transform;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

std::size_t Transform::GetSiblingIndex() const {
    if (SceneObject* p = _owner->_parent) {
        auto& list = p->_children;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == _owner) return i;
    } else if (Scene* s = _owner->_scene) {
        auto& list = s->_roots;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == _owner) return i;
    }
    // Also the answer for an object with neither parent nor scene.
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    auto move = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.get() == _owner; });
        if (it == list.end()) return;
        auto self = std::move(*it);
        list.erase(it);
        // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C.
        // Anything too large means the end.
        index = std::min(index, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    };
    if (SceneObject* p = _owner->_parent) {
        move(p->_children);
    } else if (Scene* s = _owner->_scene) {
        move(s->_roots);
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

// A transform counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(*this))
        throw std::invalid_argument("cannot parent '" + _owner->name + "' under its own descendant '" +
                                    newParent->_owner->name + "'");
    // Read before the links change; afterwards a refresh would work from the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<SceneObject> self;
    // The unique_ptr is held in a local while the object is in neither list, so erasing its slot
    // does not destroy it.
    if (SceneObject* p = _owner->_parent) {
        auto& list = p->_children;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.get() == _owner; });
        self = std::move(*it);
        list.erase(it);
    } else if (Scene* s = _owner->_scene) {
        self = s->Release(*_owner);
    } else {
        throw std::logic_error("'" + _owner->name + "' has no owner to move it from");
    }

    Scene* oldScene = _owner->_scene;
    // Moving to the top level keeps the object in its current scene, as one of the roots.
    Scene* newScene = newParent ? newParent->_owner->_scene : oldScene;
    if (newParent) {
        _owner->_parent = newParent->_owner;
        newParent->_owner->_children.push_back(std::move(self));
    } else {
        _owner->_parent = nullptr;
        oldScene->_roots.push_back(std::move(self));
    }
    // Must come before RefreshActive, which finds the lifetime to notify through the scene.
    _owner->AssignScene(newScene);

    if (worldPositionStays) {
        // With the flag already set, the two setters below stop at this transform rather than
        // walking the subtree each time; one full marking follows.
        _dirty = true;
        SetPosition(wp);
        SetRotation(wr);
        Transform* p = parent();
        Vector3 parentScale = p ? p->lossyScale() : Vector3::one();
        // Scale is restored per axis: world 4 under a parent of 2 gives local 2.
        _localScale = Divide(ws, parentScale);
    }
    // A plain MarkDirty would return at once if the flag is set, leaving children with world
    // values from the old parent.
    MarkDirtyForce();
    // Done last, so life events see the new parent, scene and pose.
    _owner->RefreshActive(_owner->_parent ? _owner->_parent->_activeInHierarchy
                                          : (_owner->_scene && _owner->_scene->live()));
}

void Transform::MarkDirtyForce() {
    // Clearing the flag makes MarkDirty go on to the children; it still stops at those already
    // dirty.
    _dirty = false;
    MarkDirty();
}

}  // namespace Pelk
