/*
 * Keeps a scene's bodies, colliders and joints matched with actors in a physics backend, and
 * carries poses and contacts between the two. A change to an object only marks it dirty; Flush
 * later rebuilds its actors, sorts the bodies and then builds joints, which need finished actors.
 * A step flushes, pushes poses set by code, checks speeds, runs the backend, writes new poses back
 * and last hands events to components. Ray casts flush and push first too. The world holds plain
 * pointers to its components, so each must be withdrawn before it goes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Assert.h"
#include "platform/core/Assets.h"
#include "platform/core/Faults.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace Pelk {

namespace {

// Keeps the order of what remains, so taking a body out leaves the others parents first. An item
// that is not in the list changes nothing.
template <class List, class T>
void Erase(List& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Counts the ancestors: a root has depth 0, its child 1, its grandchild 2.
int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++d;
    return d;
}

}  // namespace

SceneObject& Contact::object() const {
    return collider->object();
}
SceneObject* RaycastHit::object() const {
    return collider ? &collider->object() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings, Log* log)
    : _world(CreatePhysicsBackend(settings)), _log(log) {
    // The sink keeps the plain log pointer, so the log must outlive the backend. With no log, no
    // sink is set.
    if (log) _world->SetLogSink([log](std::string_view line) { log->Warning(line); });
}

PhysicsWorld::~PhysicsWorld() {
    // Components that are still here outlive the world only while their scene goes: let go of them.
    for (Rigidbody* rb : _bodies) rb->_world = nullptr, rb->_actor = {};
    for (Collider* c : _statics) c->_world = nullptr, c->_actor = {}, c->_inBody = false;
    for (Joint* j : _joints) j->_world = nullptr, j->_joint = {};
}

// The cast gives nullptr both for a scene without physics and for one whose physics is of another
// type.
PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    return dynamic_cast<PhysicsWorld*>(scene.physics());
}

PhysicsSettings PhysicsWorld::FromProject(const ProjectSettings& p) {
    PhysicsSettings s;
    s.gravity = p.gravity;
    s.collisionMasks = p.collisionMasks;
    s.queriesHitTriggers = p.queriesHitTriggers;
    s.solverIterations = p.solverIterations;
    s.bounceThreshold = p.bounceThreshold;
    return s;
}

int PhysicsWorld::actorCount() const {
    return _world->actorCount();
}
std::int64_t PhysicsWorld::stepCount() const {
    return _world->stepCount();
}
Vector3 PhysicsWorld::gravity() const {
    return _world->settings().gravity;
}
void PhysicsWorld::SetGravity(Vector3 g) {
    _world->SetGravity(g);
}
const PhysicsSettings& PhysicsWorld::settings() const {
    return _world->settings();
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    _world->SetQueriesHitTriggers(hit);
}
void PhysicsWorld::SetCollidersMovedBetweenRuns(bool between) {
    _world->SetCollidersMovedBetweenRuns(between);
}

void PhysicsWorld::SetFreeFlight(bool on) {
    _world->SetFreeFlight(on);
}

// Gives nullptr for an object with no enlisted body or collider, since Unlist removes an entry
// once both its lists are empty.
PhysicsWorld::Members* PhysicsWorld::MembersOf(const SceneObject& obj) {
    auto it = _members.find(&obj);
    return it == _members.end() ? nullptr : &it->second;
}

// No actor is made here. Enabling a body and three colliders on one object marks that object once,
// and the next Flush builds everything in one go.
void PhysicsWorld::Enlist(Rigidbody& rb) {
    rb._world = this;
    _bodies.push_back(&rb);
    _members[&rb.object()].bodies.push_back(&rb);
    _bodiesDirty = true;
    MarkDirty(rb.object());
}

// Every collider goes into _statics, also one that ends up as a shape of a body; its _inBody flag
// tells the two apart.
void PhysicsWorld::Enlist(Collider& c) {
    c._world = this;
    _statics.push_back(&c);
    _members[&c.object()].colliders.push_back(&c);
    MarkDirty(c.object());
}

void PhysicsWorld::Enlist(Joint& j) {
    j._world = this;
    _joints.push_back(&j);
    _jointsDirty = true;
}

// The actors are dropped while the body is still in the object's member list, because DropActors
// finds them through that list. Unlisting first would leave the body's actor behind in the
// backend.
void PhysicsWorld::Withdraw(Rigidbody& rb) {
    DropActors(rb.object());
    Erase(_bodies, &rb);
    Unlist(rb.object(), &rb, nullptr);
    _bodiesDirty = true;
    rb._world = nullptr;
    // Its colliders stay, now static.
    MarkDirty(rb.object());
}

void PhysicsWorld::Withdraw(Collider& c) {
    // A shape inside a body's compound cannot be taken out alone, as shapes are read only when the
    // actor is created. The whole object's actors go, and the next Flush builds the body again
    // from the colliders that are left.
    if (c._inBody) {
        DropActors(c.object());
    } else if (c._actor.valid()) {
        _world->DestroyActor(c._actor);
    }
    c._actor = {};
    c._inBody = false;
    Erase(_statics, &c);
    Unlist(c.object(), nullptr, &c);
    c._world = nullptr;
    MarkDirty(c.object());
}

void PhysicsWorld::Withdraw(Joint& j) {
    // A joint goes with either of its bodies: the body may have gone first.
    if (_world->Exists(j._joint)) _world->DestroyJoint(j._joint);
    j._joint = {};
    Erase(_joints, &j);
    j._world = nullptr;
}

// Takes out the body, the collider or both; a null argument is skipped. Entries are keyed by
// address, so an emptied one must go, or a later object at the same address would find it.
void PhysicsWorld::Unlist(const SceneObject& obj, Rigidbody* rb, Collider* c) {
    auto it = _members.find(&obj);
    if (it == _members.end()) return;
    if (rb) Erase(it->second.bodies, rb);
    if (c) Erase(it->second.colliders, c);
    if (it->second.bodies.empty() && it->second.colliders.empty()) _members.erase(it);
}

// _dirtyIndex holds each object's place in _dirty, so a repeated mark costs one lookup and adds no
// second entry. For a reused address the index is pointed at the new entry, and Flush skips the
// old one because its reference is null.
void PhysicsWorld::MarkDirty(SceneObject& obj) {
    auto [it, added] = _dirtyIndex.try_emplace(&obj, _dirty.size());
    // An entry whose object has gone may name a new object at the same address.
    if (!added && _dirty[it->second].Get() == &obj) return;
    it->second = _dirty.size();
    _dirty.emplace_back(&obj);
}

// Destroys the actors of everything on the object but keeps the components enlisted, and marks the
// object so the next Flush builds them again.
void PhysicsWorld::DropActors(SceneObject& obj) {
    Members* members = MembersOf(obj);
    if (!members) {
        MarkDirty(obj);
        return;
    }
    for (Rigidbody* rb : members->bodies) {
        if (!rb->_actor.valid()) continue;
        // The velocities must be read before the actor goes. Rebuild gives them to the new actor,
        // so a falling body keeps falling when, say, a collider is added to it.
        rb->_velocity = _world->GetVelocity(rb->_actor);
        rb->_angularVelocity = _world->GetAngularVelocity(rb->_actor);
        _world->DestroyActor(rb->_actor);
        rb->_actor = {};
        // The backend drops a joint together with either of its bodies, so the joints on this one
        // have to be made again.
        _jointsDirty = true;
    }
    for (Collider* c : members->colliders) {
        if (c->_actor.valid()) _world->DestroyActor(c->_actor);
        c->_actor = {};
        c->_inBody = false;
    }
    MarkDirty(obj);
}

// Turns an object's components into actors. With an active body, up to eight solid colliders
// become one compound actor, and each trigger becomes a kinematic actor that follows it. Without
// one, each collider becomes its own static actor. Two boxes and a trigger on a body thus make two
// actors; the same three without a body make three.
void PhysicsWorld::Rebuild(SceneObject& obj) {
    DropActors(obj);
    // The old actors are gone by now, so an inactive object has none in the world.
    if (!obj.activeInHierarchy()) return;
    Members* members = MembersOf(obj);
    if (!members) return;
    Rigidbody* rb = nullptr;
    // If several bodies are active on the object, the last one listed gets the actor.
    for (Rigidbody* b : members->bodies)
        if (b->isActiveAndEnabled()) rb = b;
    ShapeDesc solids[8];
    Collider* solidColliders[8];
    int solidCount = 0;
    Transform& t = obj.transform();
    ActorDesc d;
    d.position = t.position();
    d.rotation = t.rotation();
    d.layer = obj.layer();
    d.name = obj.name;
    for (Collider* c : members->colliders) {
        if (!c->isActiveAndEnabled()) continue;
        ShapeDesc s = c->Shape();
        if (rb && !c->isTrigger && solidCount < 8) {
            // A compound actor has a single friction and bounciness, taken from its first solid
            // collider; those of the others are not used.
            if (solidCount == 0) {
                d.friction = c->friction;
                d.bounciness = c->bounciness;
            }
            solidColliders[solidCount] = c;
            solids[solidCount++] = s;
            continue;
        }
        // A collider of its own: static, or a trigger volume riding on the body.
        ActorDesc own = d;
        own.kind = rb ? ActorKind::Kinematic : ActorKind::Static;
        own.isTrigger = c->isTrigger;
        own.friction = c->friction;
        own.bounciness = c->bounciness;
        own.shapes = {&s, 1};
        own.user = c;
        c->_actor = _world->CreateActor(own);
        // What the world was just given is noted here, so PushMoves sends a layer or pose again
        // only after it differs from this.
        c->_layerInWorld = d.layer;
        c->_standsAlone = own.kind == ActorKind::Static;
        c->_syncedPosition = d.position;
        c->_syncedRotation = d.rotation;
        c->_syncedChanges = t.changeCount();
    }
    if (rb && solidCount > 0) {
        d.kind = rb->isKinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
        d.mass = rb->mass;
        d.useGravity = rb->useGravity;
        d.linearDamping = rb->drag;
        d.angularDamping = rb->angularDrag;
        // The span points at arrays on this stack frame, which is enough because CreateActor reads
        // the shapes only during the call.
        d.shapes = {solids, static_cast<std::size_t>(solidCount)};
        d.user = rb;
        rb->_actor = _world->CreateActor(d);
        rb->_layerInWorld = d.layer;
        rb->_kinematicInWorld = rb->isKinematic;
        // The starting pose counts as the first good one, so a body thrown out in its very first
        // step has a place to go back to.
        rb->_syncedPosition = rb->_goodPosition = d.position;
        rb->_syncedRotation = rb->_goodRotation = d.rotation;
        rb->_syncedChanges = t.changeCount();
        // If the backend refused the actor, the colliders must not be marked as part of it, and
        // there is nothing to give a velocity to.
        if (rb->_actor.valid()) {
            for (int i = 0; i < solidCount; ++i) solidColliders[i]->_inBody = true;
            if (!rb->isKinematic) {
                _world->SetVelocity(rb->_actor, rb->_velocity);
                _world->SetAngularVelocity(rb->_actor, rb->_angularVelocity);
            }
        }
    }
    // This comes after the body's actor is made, since following needs its new handle and not the
    // one DropActors cleared.
    if (rb)
        for (Collider* c : members->colliders)
            if (c->_actor.valid()) _world->SetFollow(c->_actor, rb->_actor);
    _jointsDirty = true;
}

// Works out each body's depth, puts the list in order and stores for each body the index of its
// nearest ancestor with a body, or -1. These indexes point into _bodies, so any change to that
// list must set _bodiesDirty. Depths 0, 2, 1 become 0, 1, 2, and bodies of equal depth keep their
// order.
void PhysicsWorld::SortBodies() {
    for (Rigidbody* rb : _bodies) rb->_depth = Depth(rb->object());
    // Parents before children: a child's world pose is written under its parent's new one. Most
    // lists are in order already (a body that comes back goes last); a sort would take heap memory.
    auto shallower = [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; };
    if (!std::is_sorted(_bodies.begin(), _bodies.end(), shallower))
        std::stable_sort(_bodies.begin(), _bodies.end(), shallower);
    // Filled only after the sort, as it stores places in the sorted list. With two bodies on one
    // object, the first one's place is kept.
    _bodyIndex.clear();
    for (std::size_t i = 0; i < _bodies.size(); ++i)
        _bodyIndex.try_emplace(&_bodies[i]->object(), static_cast<int>(i));
    // Each body's nearest ancestor with a body; ancestors sort first, being shallower.
    for (Rigidbody* rb : _bodies) {
        rb->_parentBody = -1;
        for (const SceneObject* p = rb->object().parentObject(); p && rb->_parentBody < 0;
             p = p->parentObject()) {
            auto it = _bodyIndex.find(p);
            if (it != _bodyIndex.end()) rb->_parentBody = it->second;
        }
    }
    _bodiesDirty = false;
}

// Makes the joints that are enabled and not yet in the backend. One whose own or connected body
// has no actor in this world is passed over, and is tried again when a rebuild next sets
// _jointsDirty.
void PhysicsWorld::BuildJoints() {
    _jointsDirty = false;
    for (Joint* j : _joints) {
        if (_world->Exists(j->_joint) || !j->isActiveAndEnabled()) continue;
        j->_joint = {};
        Rigidbody* own = j->GetComponent<Rigidbody>();
        if (!own || own->_world != this || !own->_actor.valid()) continue;
        Rigidbody* other = j->connectedBody.Get();
        if (other && (other->_world != this || !other->_actor.valid())) continue;
        JointDesc d;
        j->Describe(d);
        Transform& ta = own->transform();
        d.a = own->_actor;
        // Anchors are given unscaled, while the backend works in world units: an anchor of (0,
        // 0.5, 0) on an object scaled by 2 becomes (0, 1, 0).
        d.anchorA = Vector3::Scale(j->anchor, ta.lossyScale());
        d.disableCollision = !j->enableCollision;
        if (other) {
            Transform& tb = other->transform();
            d.b = other->_actor;
            if (j->autoConfigureConnectedAnchor) {
                // Takes A's anchor to world space and from there into B's frame, so the joint
                // starts with no gap. With A at the origin, B at (0, 3, 0), no rotation and
                // anchorA (0, 1, 0), anchorB is (0, -2, 0).
                Vector3 world = ta.position() + ta.rotation() * d.anchorA;
                d.anchorB = Quaternion::Inverse(tb.rotation()) * (world - tb.position());
            } else {
                d.anchorB = Vector3::Scale(j->connectedAnchor, tb.lossyScale());
            }
        }
        j->_joint = _world->CreateJoint(d);
    }
}

// Brings the backend up to date with the components. Rebuilding sets both the other flags, so
// bodies are sorted and joints made after it within the same call. With nothing marked it costs
// three tests.
void PhysicsWorld::Flush() {
    if (!_dirty.empty()) {
        // Rebuilding may mark the same objects again; those marks are already served.
        for (std::size_t i = 0; i < _dirty.size(); ++i)
            if (SceneObject* o = _dirty[i].Get()) Rebuild(*o);
        _dirty.clear();
        _dirtyIndex.clear();
        _bodiesDirty = true;
    }
    if (_bodiesDirty) SortBodies();
    if (_jointsDirty) BuildJoints();
}

void PhysicsWorld::PushMoves() {
    // Every step: what the world was last given is kept on the members, and a pose is compared only
    // when its transform has changed since, so that finding nothing to push costs little.
    for (Rigidbody* rb : _bodies) {
        if (!rb->_actor.valid()) continue;
        SceneObject& o = rb->object();
        if (o.layer() != rb->_layerInWorld) {
            _world->SetLayer(rb->_actor, o.layer());
            rb->_layerInWorld = o.layer();
        }
        // The flag may be written directly (a held wheel released by clearing it).
        if (rb->isKinematic != rb->_kinematicInWorld) rb->SetKinematic(rb->isKinematic);
        // A dynamic body's pose belongs to the solver, so its transform is not read here.
        if (!rb->_kinematicInWorld) continue;
        Transform& t = o.transform();
        if (t.changeCount() == rb->_syncedChanges) continue;
        rb->_syncedChanges = t.changeCount();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        // The change count can rise without a new pose, for example when an object is moved and
        // put back, and then nothing is sent.
        if (p == rb->_syncedPosition && q == rb->_syncedRotation) continue;
        rb->_syncedPosition = p;
        rb->_syncedRotation = q;
        _world->SetPose(rb->_actor, p, q);
    }
    for (Collider* c : _statics) {
        if (!c->_actor.valid()) continue;
        SceneObject& o = c->object();
        if (o.layer() != c->_layerInWorld) {
            _world->SetLayer(c->_actor, o.layer());
            c->_layerInWorld = o.layer();
        }
        // Objects marked static never move; triggers on a body ride with it.
        if (o.isStatic || !c->_standsAlone) continue;
        Transform& t = o.transform();
        if (t.changeCount() == c->_syncedChanges) continue;
        c->_syncedChanges = t.changeCount();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (p == c->_syncedPosition && q == c->_syncedRotation) continue;
        c->_syncedPosition = p;
        c->_syncedRotation = q;
        _world->SetPose(c->_actor, p, q);
    }
}

// Writes the backend's poses to the transforms. _written marks the bodies written in this pass:
// moving a parent's transform carries its children along, so a child body must be written again
// even if it sleeps. The pass relies on the order and indexes from SortBodies.
void PhysicsWorld::SyncPoses() {
    _written.resize(_bodies.size());
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody* rb = _bodies[i];
        _written[i] = 0;
        // Parents come first, so a parent's mark is this step's.
        bool parentMoved = rb->_parentBody >= 0 && _written[static_cast<std::size_t>(rb->_parentBody)];
        // A sleeping body has not moved, unless a body above it in the hierarchy carried it along.
        Vector3 p;
        Quaternion q;
        if (!_world->GetDynamicPose(rb->_actor, parentMoved, p, q)) continue;
        // A pose is kept as good only if the speed is sane too; otherwise a body about to fly off
        // would be put back on its way out.
        if (SanePose(p, q) && SaneSpeed(_world->GetVelocity(rb->_actor))) {
            rb->_goodPosition = p;
            rb->_goodRotation = q;
        } else {
            // Reset corrects only the backend, so the good pose is passed on to the transform
            // below.
            Reset(*rb, p);
            p = rb->_goodPosition;
            q = rb->_goodRotation;
        }
        rb->transform().SetPositionAndRotation(p, q);
        _written[i] = 1;
    }
}

// The distance limit holds for each axis on its own. The rotation is tested only for being finite,
// not for having length one.
bool PhysicsWorld::SanePose(Vector3 p, Quaternion q) {
    auto within = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxDistance; };
    return within(p.x) && within(p.y) && within(p.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
           std::isfinite(q.z) && std::isfinite(q.w);
}

// A body that would cross the world in a second is thrown, not moving: the solver cannot step it
// (Bullet freezes a body whose sweep is that long).
bool PhysicsWorld::SaneSpeed(Vector3 v) {
    // Comparing squares avoids a square root. The limit is kMaxDistance in metres per second, and
    // exactly that speed still passes.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           v.sqrMagnitude() <= kMaxDistance * kMaxDistance;
}

// Catches a velocity that code has set too high before the solver sees it. Kinematic bodies are
// left out, as code moves them. The transform is written here because Reset does not touch it.
void PhysicsWorld::CheckPushes() {
    for (Rigidbody* rb : _bodies) {
        if (!rb->_actor.valid() || rb->_kinematicInWorld) continue;
        Vector3 v = _world->GetVelocity(rb->_actor);
        if (SaneSpeed(v)) continue;
        Reset(*rb, rb->_goodPosition);
        rb->transform().SetPositionAndRotation(rb->_goodPosition, rb->_goodRotation);
    }
}

// A body the solver threw out of the world (an absurd push, a broken joint chain) goes back to
// where it last was sane and stops there, so it cannot drag the rest of the world with it.
void PhysicsWorld::Reset(Rigidbody& rb, Vector3 badPosition) {
    // Read before the velocity is cleared, for the log line.
    float speed = _world->GetVelocity(rb._actor).magnitude();
    _world->SetPose(rb._actor, rb._goodPosition, rb._goodRotation);
    _world->SetVelocity(rb._actor, Vector3::zero());
    _world->SetAngularVelocity(rb._actor, Vector3::zero());
    ++_resets;
    // Each body is reported once, however often it is put back, while the counters go on rising.
    // The count goes up even without a log, because it stands first in the test. A very long name
    // cuts the line off at the buffer's end.
    if (rb._resets++ == 0 && _log) {
        char line[256];
        std::snprintf(
            line, sizeof line,
            "physics: '%s' left the world (at %g, %g, %g, moving at %g m/s); put back at its last good "
            "pose and stopped",
            rb.object().name.c_str(), badPosition.x, badPosition.y, badPosition.z, speed);
        _log->Warning(line);
    }
}

namespace {

// A null contact means a trigger entry.
void Deliver(SceneObject& to, const Contact* contact, Collider* other) {
    auto& list = to.components();
    // Indexes: a handler may add components.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        // Asked again for each component, since an earlier handler may have destroyed the other
        // collider; the remaining components are then not called.
        if (!other->alive()) return;
        const ComponentType& type = c->componentType();
        if (contact && type.Implements(ComponentEvent::Contact))
            Guarded(*c, "OnContact", [c, contact] { c->OnContact(*contact); });
        if (!contact && type.Implements(ComponentEvent::Trigger))
            Guarded(*c, "OnTriggerEntered", [c, other] { c->OnTriggerEntered(*other); });
    }
}

// Builds the contact as one side sees it. If a rests and b falls at (0, -3, 0), the event holds
// (0, -3, 0); a is given (0, 3, 0) and b (0, -3, 0), each its own velocity minus the other's.
// Normals are turned in the same way, so each side's points towards itself.
Contact MakeContact(const WorldEvent& e, bool forA, Collider* self, Collider* other) {
    Contact c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    // The event holds b's velocity relative to a's.
    c.relativeVelocity = forA ? -e.relativeVelocity : e.relativeVelocity;
    c.contactCount = e.pointCount;
    for (int i = 0; i < e.pointCount; ++i) {
        const WorldContactPoint& w = e.points[static_cast<std::size_t>(i)];
        ContactPoint& p = c.points[static_cast<std::size_t>(i)];
        p.point = w.point;
        p.normal = forA ? w.normal : -w.normal;
        p.separation = w.separation;
        p.thisCollider = self;
        p.otherCollider = other;
    }
    return c;
}

}  // namespace

void PhysicsWorld::Dispatch() {
    const auto& events = _world->events();
    if (events.empty()) return;
    // Handlers may change the world while events are being delivered, so they are read from a
    // copy.
    _eventCopy.assign(events.begin(), events.end());
    _deliveries.clear();
    for (std::size_t i = 0; i < _eventCopy.size(); ++i) {
        const WorldEvent& e = _eventCopy[i];
        if (e.pointCount == 0) continue;
        auto* a = static_cast<Collider*>(e.points[0].userA);
        auto* b = static_cast<Collider*>(e.points[0].userB);
        if (!a || !b) continue;
        // All colliders are put into checked references before the first handler runs. A handler
        // can destroy a collider that a later event names, and that event's plain pointer would
        // then dangle, whereas the reference gives null.
        _deliveries.push_back({e.kind == WorldEventKind::Trigger, a, b, {}, {}, i});
    }
    for (const Delivery& d : _deliveries) {
        Collider* a = d.a.Get();
        Collider* b = d.b.Get();
        if (!a || !b) continue;
        const WorldEvent& e = _eventCopy[d.event];
        if (d.trigger) {
            Deliver(a->object(), nullptr, b);
            if (a->alive() && b->alive()) Deliver(b->object(), nullptr, a);
        } else {
            Contact forA = MakeContact(e, true, a, b);
            Deliver(a->object(), &forA, b);
            // The handlers on a's side may have destroyed either collider, so b's contact is built
            // only after this check.
            if (!a->alive() || !b->alive()) continue;
            Contact forB = MakeContact(e, false, b, a);
            Deliver(b->object(), &forB, a);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    // A step inside a step would send the outer one's events again and rebuild what they name.
    PELK_ASSERT(!_locked, "a physics world stepped from inside its own step");
    if (_locked) return;
    _locked = true;
    // The destructor releases the lock on every way out, also when an exception leaves the step.
    struct Unlock {
        bool& locked;
        ~Unlock() { locked = false; }
    } unlock{_locked};
    Flush();
    // This follows Flush so that the actors exist, and comes before the backend's step so that
    // bodies meet kinematic and static ones where code has put them.
    PushMoves();
    // Pushes from code since the last step, then the step's own results.
    CheckPushes();
    _world->Step(dt);
    SyncPoses();
    // Handlers run last and see the poses of this step. What they enable or disable is only
    // marked, and is built by the next step or ray cast.
    Dispatch();
}

// Flushing and pushing first lets the ray meet colliders enabled or moved since the last step. On
// a miss, hit is left as it was, so it must not be read after false.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
    Flush();
    PushMoves();
    WorldHit w;
    if (!_world->Raycast(origin, direction, maxDistance, layerMask, w)) return false;
    hit.point = w.point;
    hit.normal = w.normal;
    hit.distance = w.distance;
    hit.collider = static_cast<Collider*>(w.shapeUser);
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 std::uint32_t layerMask) {
    Flush();
    PushMoves();
    std::vector<RaycastHit> out;
    // _hits is a member, so its memory can be used again by the next call. The results keep the
    // backend's order.
    _world->RaycastAll(origin, direction, maxDistance, layerMask, _hits);
    out.reserve(_hits.size());
    for (const WorldHit& w : _hits) {
        RaycastHit h;
        h.point = w.point;
        h.normal = w.normal;
        h.distance = w.distance;
        h.collider = static_cast<Collider*>(w.shapeUser);
        h.rigidbody = h.collider ? h.collider->attachedRigidbody() : nullptr;
        out.push_back(h);
    }
    return out;
}

}  // namespace Pelk
