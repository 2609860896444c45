#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/fwd.h"

namespace Pelk {

/// The life events that a component type may implement, so the frame loop only walks those that do.
enum class ComponentEvent : std::uint32_t {
    Frame = 1u << 0,
    LateFrame = 1u << 1,
    PhysicsStep = 1u << 2,
    Contact = 1u << 3,
    Trigger = 1u << 4,
};

/// What the engine knows of a component type: its name in asset files, how to make one, and the
/// life events it implements.
struct ComponentType {
    /// The name asset files give the type (its `kTypeName`), unique among registered types.
    std::string name;
    /// Makes a new component of the type, not yet attached to any object.
    std::function<std::unique_ptr<Component>()> create;
    /// The ComponentEvent bits of the events it implements.
    std::uint32_t events = 0;
    /// Whether the type overrides the hook of event `e`.
    [[nodiscard]] bool Implements(ComponentEvent e) const {
        return (events & static_cast<std::uint32_t>(e)) != 0;
    }
    /// The C++ type, so that two classes registering one name are caught.
    const std::type_info* cppType = nullptr;

    /// The registered type with this name, or nullptr.
    static const ComponentType* Find(std::string_view name);
    /// Registers T under T::kTypeName (once; later calls return the same entry).
    template <class T>
    static const ComponentType& Register();
    /// Every registered type, for the inspector and for listing errors.
    static std::vector<const ComponentType*> All();

  private:
    static const ComponentType& Add(ComponentType type);
};

/// Gives a component class its type name and registration. Use once inside the class body:
/// `PELK_COMPONENT(Gate)`.
#define PELK_COMPONENT(TypeName)                                  \
  public:                                                         \
    static constexpr const char* kTypeName = #TypeName;           \
    const ::Pelk::ComponentType& componentType() const override { \
        return ::Pelk::ComponentType::Register<TypeName>();       \
    }                                                             \
                                                                  \
  private:

/// A behaviour attached to a scene object. The engine calls the life events below; a type
/// lists its stored fields once in Reflect, which drives loading, copying and the inspector.
class Component : public Object {
  public:
    ~Component() override;

    /// The registered type of this component (written by PELK_COMPONENT).
    [[nodiscard]] virtual const ComponentType& componentType() const = 0;

    ///@{
    /// The object that owns the component, and its transform; valid once it is added to one.
    [[nodiscard]] SceneObject& object() const { return *_object; }
    [[nodiscard]] Transform& transform() const;
    ///@}
    /// The object's name.
    [[nodiscard]] const std::string& name() const;
    /// Whether the object's tag is `tag`.
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    /// Its own switch, apart from its object's activity; a new component is enabled.
    [[nodiscard]] bool enabled() const { return _enabled; }
    /// Turns the component on or off; OnEnable or OnDisable run at once when its object is live and
    /// active.
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy of a live scene.
    [[nodiscard]] bool isActiveAndEnabled() const;

    ///@{
    /// The first T found, or nullptr, searched as SceneObject's functions of the same names do.
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;
    ///@}

    /// Starts a frame task hosted by this component: its first step runs inside this call, and it
    /// ends (freed) when this component's object is destroyed or deactivated.
    void StartTask(FrameTask task);
    /// Ends every frame task hosted by this component.
    void StopAllTasks();

    /// Lists the stored fields, in declaration order.
    virtual void Reflect(FieldVisitor&) {}

    /// @name Life events
    /// Hooks the engine calls on the main thread; a type overrides those it needs, and the frame
    /// loop walks only the components whose type implements the frame, late frame, physics step,
    /// contact and trigger hooks.
    ///@{

    /// Once, when its object first becomes live and active.
    virtual void OnCreate() {}
    /// Each time it becomes active and enabled (after OnCreate the first time).
    virtual void OnEnable() {}
    /// Each time it stops being active and enabled, and before it is destroyed.
    virtual void OnDisable() {}
    /// Once, before its first frame step.
    virtual void OnStart() {}
    /// Each frame while active and enabled, after the frame's physics steps and pending starts.
    virtual void OnFrame() {}
    /// Each frame while active and enabled, after frame tasks and tweens have run.
    virtual void OnLateFrame() {}
    /// Each fixed step (Engine::fixedDeltaTime) while active and enabled, before the world steps.
    virtual void OnPhysicsStep() {}
    /// A collider of its object began touching another, during the physics step that found it.
    virtual void OnContact(const Contact&) {}
    /// Another collider (the argument) entered one of its object's triggers.
    virtual void OnTriggerEntered(Collider&) {}
    /// Once, when it or its object is destroyed (at the end of the frame of the Destroy call).
    virtual void OnDestroyed() {}
    /// The object moved to another scene (for example, its bodies change physics worlds).
    virtual void OnSceneChanged() {}
    ///@}

  protected:
    Component() = default;

  private:
    friend class SceneObject;
    friend class Lifetime;
    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;
};

template <class T>
const ComponentType& ComponentType::Register() {
    static const ComponentType& entry = []() -> const ComponentType& {
        ComponentType t;
        t.name = T::kTypeName;
        t.cppType = &typeid(T);
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        // A type implements an event when its member is not the base's own.
        auto add = [&t](ComponentEvent e) { t.events |= static_cast<std::uint32_t>(e); };
        if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) add(ComponentEvent::Frame);
        if (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) add(ComponentEvent::LateFrame);
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
            add(ComponentEvent::PhysicsStep);
        if (!std::is_same_v<decltype(&T::OnContact), void (Component::*)(const Contact&)>)
            add(ComponentEvent::Contact);
        if (!std::is_same_v<decltype(&T::OnTriggerEntered), void (Component::*)(Collider&)>)
            add(ComponentEvent::Trigger);
        return Add(std::move(t));
    }();
    return entry;
}

}  // namespace Pelk
