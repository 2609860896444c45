#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/fwd.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

namespace Pelk {

/// The physics world of one scene. The main scene's world is stepped by the frame loop at the
/// fixed step; the worlds of additional scenes only by code, one `Step` at a time.
class PhysicsWorld final : public ScenePhysics {
  public:
    /// Layer 2 is left out of ray casts unless a mask names it.
    static constexpr std::uint32_t kIgnoreRaycastLayer = 1u << 2;
    /// The standard ray cast mask: every layer except layer 2.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;

    /// A world of these settings on the engine's backend; refused input is logged to `log` when
    /// given.
    explicit PhysicsWorld(const PhysicsSettings& settings = {}, Log* log = nullptr);
    ~PhysicsWorld() override;

    /// The world of a scene, or nullptr when it has none.
    [[nodiscard]] static PhysicsWorld* Of(const Scene& scene);
    /// Settings as the project file gives them.
    [[nodiscard]] static PhysicsSettings FromProject(const ProjectSettings& project);

    /// One step of `dt` seconds: moves made by code reach the world, the world advances, bodies
    /// write their poses to their transforms (parents first), then contact and trigger events go
    /// out to the components. The world is locked while it steps: a Step from one of its own
    /// contact handlers is refused (and stops a validate build).
    void Step(float dt);
    /// True while Step runs, its contact and trigger events included.
    [[nodiscard]] bool locked() const { return _locked; }
    /// Steps taken since the world was made.
    [[nodiscard]] std::int64_t stepCount() const;
    /// A body whose pose or speed turns non-finite, that lies beyond this distance from the origin
    /// on any axis, or moves faster than this a second, is put back to its last sane pose and
    /// stopped before the next step (logged once per body).
    static constexpr float kMaxDistance = 1e6f;
    /// How many times bodies of this world were put back so.
    [[nodiscard]] std::int64_t resetCount() const { return _resets; }
    /// Bodies, static colliders and trigger volumes in the world.
    [[nodiscard]] int actorCount() const;

    ///@{
    /// The gravity of every body that uses it, in m/s².
    [[nodiscard]] Vector3 gravity() const;
    void SetGravity(Vector3 g);
    ///@}
    /// The settings in force, with the changes made since.
    [[nodiscard]] const PhysicsSettings& settings() const;
    /// Whether ray casts hit trigger volumes from now on.
    void SetQueriesHitTriggers(bool hit);
    /// For a world whose colliders code moves between runs of many steps rather than at every step
    /// (see PhysicsBackend::SetCollidersMovedBetweenRuns).
    void SetCollidersMovedBetweenRuns(bool between);
    /// Steps of a lone body that can reach nothing skip collision detection and the solver, with
    /// the same result (see PhysicsBackend::SetFreeFlight).
    void SetFreeFlight(bool on);
    /// Steps that went so.
    [[nodiscard]] std::int64_t freeSteps() const { return _world->freeSteps(); }

    /// The nearest hit within `maxDistance` on the layers of `layerMask`. Queries see colliders
    /// where code has just moved them.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 std::uint32_t layerMask = kDefaultRaycastLayers);
    /// Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                       std::uint32_t layerMask = kDefaultRaycastLayers);

    /// The simulation underneath, for the physics components.
    [[nodiscard]] PhysicsBackend& backend() { return *_world; }

    /// @name Called by the physics components as they come and go
    ///@{

    /// A member joins or leaves the world, or an object's members changed (MarkDirty). Building
    /// waits for the next step or query, so every field set after AddComponent is seen.
    void Enlist(Rigidbody& rb);
    void Enlist(Collider& c);
    void Enlist(Joint& j);
    void Withdraw(Rigidbody& rb);
    void Withdraw(Collider& c);
    void Withdraw(Joint& j);
    void MarkDirty(SceneObject& obj);
    ///@}
    /// Builds whatever waits to be built.
    void Flush();

  private:
    void Rebuild(SceneObject& obj);
    void DropActors(SceneObject& obj);
    void Unlist(const SceneObject& obj, Rigidbody* rb, Collider* c);
    void BuildJoints();
    void SortBodies();
    void PushMoves();
    void SyncPoses();
    static bool SanePose(Vector3 p, Quaternion q);
    static bool SaneSpeed(Vector3 v);
    void CheckPushes();
    void Reset(Rigidbody& rb, Vector3 badPosition);
    void Dispatch();

    std::unique_ptr<PhysicsBackend> _world;
    Log* _log = nullptr;
    /// The bodies and colliders an object carries in this world, in the order they joined it.
    struct Members {
        using allocator_type = std::pmr::polymorphic_allocator<>;
        explicit Members(const allocator_type& a) : bodies(a), colliders(a) {}
        Members(Members&& o, const allocator_type& a)
            : bodies(std::move(o.bodies), a), colliders(std::move(o.colliders), a) {}
        std::pmr::vector<Rigidbody*> bodies;
        std::pmr::vector<Collider*> colliders;
    };
    Members* MembersOf(const SceneObject& obj);

    // The maps below take their nodes from this pool, which keeps what they give back: objects
    // that come and go every frame (a preview's ghost) cost no heap allocation once it has grown.
    std::pmr::unsynchronized_pool_resource _pool;
    std::vector<Ref<SceneObject>> _dirty;
    /// Where each object waits in _dirty.
    std::pmr::unordered_map<const SceneObject*, std::size_t> _dirtyIndex{&_pool};
    std::pmr::unordered_map<const SceneObject*, Members> _members{&_pool};
    /// The first body on each object, by its place in _bodies.
    std::pmr::unordered_map<const SceneObject*, int> _bodyIndex{&_pool};
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _statics;
    std::vector<Joint*> _joints;
    /// Whether SyncPoses wrote each body this step (a child below a moved parent moved too).
    std::vector<unsigned char> _written;
    bool _locked = false;
    bool _bodiesDirty = false;
    bool _jointsDirty = false;
    std::int64_t _resets = 0;
    std::vector<WorldHit> _hits;
    struct Delivery {
        bool trigger;
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        std::size_t event;
    };
    std::vector<Delivery> _deliveries;
    std::vector<WorldEvent> _eventCopy;
};

}  // namespace Pelk
