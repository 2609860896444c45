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
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    /// The ComponentEvent bits of the events it implements.
    std::uint32_t events = 0;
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

    [[nodiscard]] virtual const ComponentType& componentType() const = 0;

    [[nodiscard]] SceneObject& object() const { return *_object; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy of a live scene.
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    /// Starts a frame task hosted by this component: its first step runs inside this call, and it
    /// ends (freed) when this component's object is destroyed or deactivated.
    void StartTask(FrameTask task);
    /// Ends every frame task hosted by this component.
    void StopAllTasks();

    /// Lists the stored fields, in declaration order.
    virtual void Reflect(FieldVisitor&) {}

    // Life events. Created: when the object first becomes live and active. Started: once, before
    // the first frame step. Frame, late frame and physics step: each one while active and enabled.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnContact(const Contact&) {}
    virtual void OnTriggerEntered(Collider&) {}
    virtual void OnDestroyed() {}
    /// The object moved to another scene (for example, its bodies change physics worlds).
    virtual void OnSceneChanged() {}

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
