/*
 * Describes collision shapes to the physics world. Each subclass gives its unscaled measures
 * through LocalShape, and Shape applies the object's world scale and adds the centre and a pointer
 * back to the collider. Enter and Exit enlist the collider with a world and withdraw it again, and
 * Refresh marks its object as changed. Reflect exposes the fields to a visitor, after which the
 * shapes with measures may be validated.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Pelk {

namespace {

bool Positive(float f) {
    // The isfinite test also turns away infinity, which would pass a plain comparison with 0.
    return std::isfinite(f) && f > 0.0f;
}

}  // namespace

Collider::~Collider() {
    // The subclass part is already destroyed at this point, so nothing reached from here may ask
    // for Shape(), which needs the subclass's LocalShape.
    Leave();
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    // A body that is not in a world counts as no body at all.
    return rb && rb->world() ? rb : nullptr;
}

void Collider::Refresh() {
    // Does nothing outside a world. The whole object is marked, not just this collider.
    if (world()) world()->MarkDirty(object());
}

ShapeDesc Collider::Shape() const {
    ShapeDesc s = LocalShape();
    Vector3 sc = transform().lossyScale();
    Vector3 a{std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
    // The centre takes the signed scale so that mirroring moves it across, while the measures use
    // absolute values. With a scale of -2 on x, a centre at 1 moves to -2 and a width of 1 becomes
    // 2.
    s.center = Vector3::Scale(center, sc);
    switch (s.kind) {
        case ShapeKind::Box:
            s.size = Vector3::Scale(s.size, a);
            break;
        case ShapeKind::Sphere:
            // A sphere has to stay round, so the largest axis decides: scale (1, 3, 2) turns
            // radius 0.5 into 1.5.
            s.radius *= std::max({a.x, a.y, a.z});
            break;
        case ShapeKind::Capsule: {
            // The clamp keeps the index into the scale valid even when direction has not been
            // validated.
            int d = std::clamp(s.direction, 0, 2);
            s.height *= a[d];
            // The two axes across the capsule share one radius. For direction 1 and scale (2, 3,
            // 4), the height grows by 3 and the radius by max(4, 2) = 4.
            s.radius *= std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
            break;
        }
        case ShapeKind::Plane:
            break;
    }
    // The description points back at this collider, so that pointer is good only while the
    // collider lives.
    s.user = const_cast<Collider*>(this);
    return s;
}

void Collider::Reflect(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("center", center);
    v("friction", friction);
    v("bounciness", bounciness);
}

void Collider::Enter(PhysicsWorld& w) {
    w.Enlist(*this);
}

void Collider::Exit(PhysicsWorld& w) {
    w.Withdraw(*this);
}

void BoxCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v("size", size, FieldBounds{kMinBodyMeasure, kMaxBodyMeasure});
    // Runs after the fields were visited, so it checks the values the visitor leaves behind, and
    // only for visitors that want assets.
    if (v.WantsAssets()) Validate();
}
ShapeDesc BoxCollider::LocalShape() const {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.size = size;
    return s;
}
void BoxCollider::Validate() const {
    if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z))
        throw std::invalid_argument("a box collider's size must be above 0 on every axis");
}

void SphereCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v("radius", radius, FieldBounds{kMinBodyMeasure, kMaxBodyMeasure});
    if (v.WantsAssets()) Validate();
}
ShapeDesc SphereCollider::LocalShape() const {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    return s;
}
void SphereCollider::Validate() const {
    if (!Positive(radius)) throw std::invalid_argument("a sphere collider's radius must be above 0");
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v("radius", radius, FieldBounds{kMinBodyMeasure, kMaxBodyMeasure});
    v("height", height, FieldBounds{kMinBodyMeasure, kMaxBodyMeasure});
    v("direction", direction);
    if (v.WantsAssets()) Validate();
}
ShapeDesc CapsuleCollider::LocalShape() const {
    ShapeDesc s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}
void CapsuleCollider::Validate() const {
    if (!Positive(radius) || !Positive(height))
        throw std::invalid_argument("a capsule collider's radius and height must be above 0");
    // Direction is an axis index: 0 for x, 1 for y, 2 for z. Shape would clamp a wrong one
    // silently; here it is reported.
    if (direction < 0 || direction > 2)
        throw std::invalid_argument("a capsule collider's direction must be 0, 1 or 2");
}

void PlaneCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
}
ShapeDesc PlaneCollider::LocalShape() const {
    ShapeDesc s;
    s.kind = ShapeKind::Plane;
    // Up in the object's own frame; scale affects only the plane's centre.
    s.normal = Vector3::up();
    return s;
}

}  // namespace Pelk
