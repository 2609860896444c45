/*
 * Turns a constant table of body parts into scene objects linked by joints. BuildRagdoll walks the
 * table once, and each row gives an object its place, collider, mass and, when it has a parent,
 * its joint. The vector it fills serves two ends: later rows look up their parent in it by table
 * index, and the caller receives it at the end. This works only while a parent's row stands before
 * the rows of its children.
 */
#pragma once

#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

// An 11-body ragdoll for physics tests and benchmarks, built from components.
namespace Pelk::Testing {

/// An 11-part ragdoll laid out as a bone hierarchy (hips at the root), each part with a body, a
/// collider and, but for the hips, a joint to its parent part.
struct RagdollPart {
    const char* name;
    // Row index in kRagdoll, or -1 for the root, which gets no joint and leaves joint and axis at
    // zero.
    int parent;
    Vector3 position;  // world, standing at the origin
    ShapeKind shape;
    Vector3 size;  // box extents, or (radius, height, direction)
    float mass;
    bool hinge;
    Vector3 joint;  // world position of the joint with the parent
    Vector3 axis;   // twist or hinge axis, in the part's frame
};

inline const RagdollPart kRagdoll[] = {
    {"Hips", -1, {0, 1.0f, 0}, ShapeKind::Box, {0.3f, 0.2f, 0.2f}, 3.0f, false, {}, {}},
    {"Chest", 0, {0, 1.3f, 0}, ShapeKind::Box, {0.32f, 0.3f, 0.2f}, 3.0f, false, {0, 1.12f, 0}, {0, 1, 0}},
    {"Head", 1, {0, 1.62f, 0}, ShapeKind::Sphere, {0.11f, 0, 0}, 1.0f, false, {0, 1.48f, 0}, {0, 1, 0}},
    {"ArmL",
     1,
     {-0.33f, 1.4f, 0},
     ShapeKind::Capsule,
     {0.05f, 0.3f, 0},
     1.0f,
     false,
     {-0.18f, 1.4f, 0},
     {-1, 0, 0}},
    {"ForearmL",
     3,
     {-0.63f, 1.4f, 0},
     ShapeKind::Capsule,
     {0.045f, 0.3f, 0},
     0.8f,
     true,
     {-0.48f, 1.4f, 0},
     {0, 1, 0}},
    {"ArmR",
     1,
     {0.33f, 1.4f, 0},
     ShapeKind::Capsule,
     {0.05f, 0.3f, 0},
     1.0f,
     false,
     {0.18f, 1.4f, 0},
     {1, 0, 0}},
    {"ForearmR",
     5,
     {0.63f, 1.4f, 0},
     ShapeKind::Capsule,
     {0.045f, 0.3f, 0},
     0.8f,
     true,
     {0.48f, 1.4f, 0},
     {0, 1, 0}},
    {"LegL",
     0,
     {-0.1f, 0.68f, 0},
     ShapeKind::Capsule,
     {0.07f, 0.42f, 1},
     1.5f,
     false,
     {-0.1f, 0.9f, 0},
     {0, -1, 0}},
    {"ShinL",
     7,
     {-0.1f, 0.26f, 0},
     ShapeKind::Capsule,
     {0.06f, 0.4f, 1},
     1.2f,
     true,
     {-0.1f, 0.47f, 0},
     {1, 0, 0}},
    {"LegR",
     0,
     {0.1f, 0.68f, 0},
     ShapeKind::Capsule,
     {0.07f, 0.42f, 1},
     1.5f,
     false,
     {0.1f, 0.9f, 0},
     {0, -1, 0}},
    {"ShinR",
     9,
     {0.1f, 0.26f, 0},
     ShapeKind::Capsule,
     {0.06f, 0.4f, 1},
     1.2f,
     true,
     {0.1f, 0.47f, 0},
     {1, 0, 0}},
};

// The pointers come back in table order, so index 0 is the hips. They refer to objects created by
// the scene, and `at` shifts the whole figure.
inline std::vector<SceneObject*> BuildRagdoll(Scene& scene, Vector3 at) {
    std::vector<SceneObject*> parts;
    for (const RagdollPart& p : kRagdoll) {
        SceneObject& o = scene.CreateObject(p.name);
        o.transform().SetPosition(at + p.position);
        if (p.parent >= 0) o.transform().SetParent(&parts[static_cast<std::size_t>(p.parent)]->transform());
        switch (p.shape) {
            case ShapeKind::Box:
                o.AddComponent<BoxCollider>().size = p.size;
                break;
            case ShapeKind::Sphere:
                o.AddComponent<SphereCollider>().radius = p.size.x;
                break;
            // Every remaining kind is built as a capsule. Its direction travels as a float in
            // size.z and is cast back: 0 for the arm parts, 1 for the leg parts.
            default: {
                auto& c = o.AddComponent<CapsuleCollider>();
                c.radius = p.size.x;
                c.height = p.size.y;
                c.direction = static_cast<int>(p.size.z);
            }
        }
        o.AddComponent<Rigidbody>().mass = p.mass;
        if (p.parent >= 0) {
            Rigidbody* parent = parts[static_cast<std::size_t>(p.parent)]->GetComponent<Rigidbody>();
            Joint* j;
            if (p.hinge) {
                auto& h = o.AddComponent<HingeJoint>();
                h.minLimit = 0;
                h.maxLimit = 120;
                j = &h;
            } else {
                auto& c = o.AddComponent<CharacterJoint>();
                // For unit axes the length of the cross product is the sine of their angle, so
                // forward is taken while the twist axis is more than 30 degrees off its line.
                // Otherwise right is used, which keeps swing and twist axes from coinciding.
                c.swingAxis = Vector3::Cross(p.axis, Vector3::forward()).magnitude() > 0.5f
                                  ? Vector3::forward()
                                  : Vector3::right();
                j = &c;
            }
            j->connectedBody = parent;
            // The offset from the part's centre, in which `at` cancels out: ArmL gets -0.18 -
            // (-0.33) = 0.15 along x. No rotation is set here, so the world difference also serves
            // as the local one.
            j->anchor = at + p.joint - (at + p.position);
            j->axis = p.axis;
        }
        parts.push_back(&o);
    }
    return parts;
}

}  // namespace Pelk::Testing
