#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

namespace Pelk {

/// The life of the objects of one engine: placing copies in a scene, the creation, enable and
/// disable notices as objects switch on and off, the queue of pending starts, the lists of
/// components that take frame events, and destroys carried out at the end of the frame.
class Lifetime {
  public:
    /// Ends hosted tasks through `tasks` and times delayed destroys by `clock`; both outlive it.
    Lifetime(TaskScheduler& tasks, const FrameClock& clock);
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    /// Copies an object tree (a template or a live object) and places the copy as Place does.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent, Scene& scene,
                             const Vector3* position, const Quaternion* rotation);
    /// Puts a new object tree under `parent`, or at the roots of `scene`, then switches it on
    /// (so every field of every copy is in place before the first creation event runs).
    SceneObject& Place(std::unique_ptr<SceneObject> obj, Transform* parent, Scene& scene,
                       const Vector3* position, const Quaternion* rotation);
    /// Marks an object tree to go at the end of the frame, or `delay` seconds of game time later.
    void Destroy(SceneObject& obj, float delay = 0.0f);
    /// Marks one component to go at the end of the frame; its object stays.
    void Destroy(Component& c);
    /// Destroys now. During a walk of frame events the frame lists are locked: the object goes at
    /// the end of the frame instead (and a validate build stops).
    void DestroyImmediate(SceneObject& obj);
    /// Destroys every object of a scene now (the scene is about to go).
    void DestroyAll(Scene& scene);
    /// Moves a root object (with everything below it) into another scene.
    void MoveToScene(SceneObject& obj, Scene& scene);
    /// Marks a scene that was built while not live as live; `steppedByLoop` for the one whose
    /// physics the frame loop steps.
    void MarkLive(Scene& scene, bool steppedByLoop);
    /// Switches on the roots of a scene just marked live: every component is created (and
    /// enabled) before any starts.
    void ActivateRoots(Scene& scene);

    /// A component became active and enabled: runs its creation and enable events and queues its
    /// start (SceneObject and Component call it as they switch on).
    void NotifyActivated(Component& c);
    /// A component stopped being active and enabled: runs its disable event, and ends its tasks
    /// when its object went inactive.
    void NotifyDeactivated(Component& c);
    /// Queues a component's start for the next RunStarts, once.
    void QueueStart(Component& c);

    /// Runs the pending starts; starts may create objects whose components start in the same pass.
    void RunStarts();
    /// Sends one frame event to the components that take it, in the order they started.
    void RunFrameEvent(ComponentEvent event);
    /// Carries out the destroys that are due.
    void RunDestroys();
    /// Destroys waiting to be carried out, now or after their delay: what each frame's end walks.
    [[nodiscard]] std::size_t pendingDestroys() const { return _pendingDestroys.size(); }

  private:
    void DestroyNow(SceneObject& obj);
    void DestroyComponentNow(Component& c);
    void CompactLists();
    std::vector<Component*>& ListOf(ComponentEvent event);

    TaskScheduler& _tasks;
    const FrameClock& _clock;

    // Components that implement an event, in the order they started. Entries of destroyed
    // components are cleared to null during a frame and compacted at its end.
    std::vector<Component*> _frameList;
    std::vector<Component*> _lateList;
    std::vector<Component*> _physicsList;
    /// Set while RunFrameEvent walks a list.
    bool _walking = false;
    std::vector<Ref<Component>> _startQueue;
    // Storage for RunStarts' batch, kept between frames.
    std::vector<Ref<Component>> _startBatch;
    struct PendingDestroy {
        Ref<SceneObject> obj;
        Ref<Component> comp;
        double at = 0.0;
    };
    std::vector<PendingDestroy> _pendingDestroys;
    // Storage for RunDestroys' list of those due, kept between frames.
    std::vector<PendingDestroy> _due;
};

}  // namespace Pelk
