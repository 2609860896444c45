#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/fwd.h"

namespace Pelk {

/// An operation bound in a scene file: a target object, the method to call on one of its
/// components, and an optional argument. In JSON:
/// `{"target": {"ref": "ui"}, "method": "StartGame"}` or `{..., "method": "ReloadScene", "arg": true}`.
/// `method` is either a bare name, looked up as "Type.Method" for each component of the target in
/// order, or a full "Type.Method".
struct UiAction {
    /// The object whose components are searched for the method.
    Ref<SceneObject> target;
    /// A bare method name or a full "Type.Method".
    std::string method;
    ///@{
    /// The argument handed to the operation (UiActions::Arg).
    bool arg = false;
    float number = 0.0f;
    std::string text;
    ///@}

    /// Its fields in scene files: "target", "method", "arg", "number", "text".
    void Reflect(FieldVisitor& v) {
        v("target", target);
        v("method", method);
        v("arg", arg);
        v("number", number);
        v("text", text);
    }
};

/// The operations that scene files can bind to controls, by "Type.Method" name. Game components
/// register theirs once (for example from their subsystem's install function):
/// `UiActions::Register<UIManager>("UIManager.StartGame", [](UIManager& m, const UiActions::Arg&) {
/// m.StartGame(); });`
class UiActions {
  public:
    /// The argument of a bound call: what the action's `arg`, `number` and `text` hold.
    struct Arg {
        ///@{
        /// The action's `arg`, `number` and `text`; the text is valid during the call only.
        bool flag = false;
        float number = 0.0f;
        std::string_view text;
        ///@}
    };
    /// An operation: it gets the component found on the target (of the registered type) and the
    /// argument.
    using Operation = std::function<void(Component& target, const Arg& arg)>;

    /// Registers (or replaces) the operation for a "Type.Method" name, process-wide.
    static void Register(const std::string& name, Operation op);
    /// Registers an operation on components of type T; the type's registered name must be the
    /// part before the dot.
    template <class T>
    static void Register(const std::string& name, std::function<void(T&, const Arg&)> op) {
        Register(name, [op = std::move(op)](Component& c, const Arg& a) { op(static_cast<T&>(c), a); });
    }
    /// Whether an operation is registered under this "Type.Method" name.
    [[nodiscard]] static bool Has(std::string_view name);
    /// Calls the action's operation on the matching component of its target. Returns false, and
    /// writes a warning to the log, when the target is gone or nothing there has such an operation.
    static bool Invoke(const UiAction& action);
};

}  // namespace Pelk
