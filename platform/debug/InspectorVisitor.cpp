/*
 * Walks the reflected fields of an object, records each one as a path with its text, and when
 * drawing shows an ImGui widget that writes straight into the field. Each Field or Begin call
 * passes through Enter first, which builds the path, settles whether the entry is read-only and
 * records it. Value fields then take a queued edit through Apply, and only after that is the
 * widget drawn. Begin and End calls must pair up, since they push and pop the levels from which
 * paths and visibility come. Below a closed level, fields are still recorded and queued edits
 * still applied.
 */
#include "platform/debug/InspectorVisitor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdio>

#include "platform/core/SceneObject.h"

namespace Pelk {

namespace {

std::string Format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buf[128];
    // Adding zero turns -0 into 0, which is what a person expects to read.
    std::snprintf(buf, sizeof buf, fmt, a + 0.0, b + 0.0, c + 0.0, d + 0.0);
    return buf;
}

/// A reference's target as the inspector names it: the object's name, and the component's type.
std::string TargetName(const RefField& ref) {
    Object* o = ref.target();
    if (!o) return "(none)";
    if (auto* obj = dynamic_cast<SceneObject*>(o)) return obj->name;
    if (auto* c = dynamic_cast<Component*>(o)) return c->object().name + " (" + c->componentType().name + ")";
    return "(object)";
}

}  // namespace

// Only queues the value; it is written when a walk reaches the path. Two edits for one path take
// effect on two separate visits, oldest first.
void InspectorVisitor::Edit(std::string path, FieldValue value) {
    _edits.emplace_back(std::move(path), std::move(value));
}

const InspectedField* InspectorVisitor::Find(const std::string& path) const {
    for (auto& f : _fields)
        if (f.path == path) return &f;
    return nullptr;
}

bool InspectorVisitor::Drawing() const {
    return _draw && !_showOnly && (_levels.empty() || _levels.back().shown);
}

// Numbers unnamed entries by their parent: inside `items` they become `items[0]`, `items[1]`, and
// a field `hp` in the first is `items[0].hp`. `label` gets the last part alone, for the widget.
std::string InspectorVisitor::Enter(const char* name, FieldKind kind, std::string text, std::string& label) {
    std::string path;
    if (_levels.empty()) {
        path = name ? name : "";
        label = path;
    } else {
        Level& parent = _levels.back();
        if (name) {
            path = parent.path + "." + name;
            label = name;
        } else {
            label = "[" + std::to_string(parent.next++) + "]";
            path = parent.path + label;
        }
    }
    // Read-only comes from the one-shot flag or from the parent, so marking a list or record
    // covers all it holds.
    const bool readOnly = _readOnlyNext || (!_levels.empty() && _levels.back().readOnly);
    _readOnlyNext = false;
    // Has to be cleared before Drawing is asked, which tests it. It is set again once the plain
    // text is dealt with, so the caller adds no widget. Lists and records are exempt, as they must
    // still open.
    _showOnly = false;
    if (readOnly && kind != FieldKind::List && kind != FieldKind::Record) {
        if (Drawing()) ImGui::LabelText(label.c_str(), "%s", text.c_str());
        _showOnly = true;
    }
    _fields.push_back({path, kind, static_cast<int>(_levels.size()), std::move(text), readOnly});
    return path;
}

const FieldValue* InspectorVisitor::PendingEdit(const std::string& path) {
    for (auto it = _edits.begin(); it != _edits.end(); ++it) {
        if (it->first != path) continue;
        // Moved out to `_taken` so the entry can be erased; the value behind the returned pointer
        // lasts until the next edit is taken.
        _taken = std::move(it->second);
        _edits.erase(it);
        return &_taken;
    }
    return nullptr;
}

template <class T>
bool InspectorVisitor::Apply(const std::string& path, T& field) {
    const FieldValue* e = PendingEdit(path);
    // The edit is already off the queue here, so one for a read-only field or of the wrong type is
    // dropped, not kept for later.
    if (!e || _fields.back().readOnly) return false;
    bool wrote = false;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                  std::is_same_v<T, Vector3> || std::is_same_v<T, Vector3Int> || std::is_same_v<T, Color>) {
        if (auto* v = std::get_if<T>(e)) {
            field = *v;
            wrote = true;
        }
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
        // Edits carry whole numbers as int64 and, below, fractions as double and rotations as
        // Euler angles; another kind in the variant does not match, and nothing is written.
        if (auto* v = std::get_if<std::int64_t>(e)) {
            field = static_cast<T>(*v);
            wrote = true;
        }
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (auto* v = std::get_if<double>(e)) {
            field = static_cast<T>(*v);
            wrote = true;
        }
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        if (auto* v = std::get_if<Vector3>(e)) {
            field = Quaternion::Euler(*v);
            wrote = true;
        }
    }
    if (wrote) ++_writes;
    return wrote;
}

void InspectorVisitor::Field(const char* name, bool& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Bool, v ? "true" : "false", label);
    Apply(path, v);
    if (Drawing() && ImGui::Checkbox(label.c_str(), &v)) ++_writes;
}

void InspectorVisitor::Field(const char* name, int& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Int, std::to_string(v), label);
    Apply(path, v);
    if (Drawing() && ImGui::DragInt(label.c_str(), &v)) ++_writes;
}

void InspectorVisitor::Field(const char* name, std::int64_t& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Int64, std::to_string(v), label);
    Apply(path, v);
    if (Drawing() && ImGui::DragScalar(label.c_str(), ImGuiDataType_S64, &v)) ++_writes;
}

void InspectorVisitor::Field(const char* name, float& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Float, Format("%g", v), label);
    Apply(path, v);
    if (Drawing() && ImGui::DragFloat(label.c_str(), &v, 0.01f, 0.0f, 0.0f, "%.3f")) ++_writes;
}

void InspectorVisitor::Field(const char* name, double& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Double, Format("%g", v), label);
    Apply(path, v);
    if (Drawing() && ImGui::DragScalar(label.c_str(), ImGuiDataType_Double, &v, 0.01f)) ++_writes;
}

void InspectorVisitor::Field(const char* name, std::string& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::String, v, label);
    Apply(path, v);
    if (Drawing() && ImGui::InputText(label.c_str(), &v)) ++_writes;
}

void InspectorVisitor::Field(const char* name, Vector2& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Vector2, Format("(%g, %g)", v.x, v.y), label);
    Apply(path, v);
    if (Drawing() && ImGui::DragFloat2(label.c_str(), &v.x, 0.01f)) ++_writes;
}

void InspectorVisitor::Field(const char* name, Vector3& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Vector3, Format("(%g, %g, %g)", v.x, v.y, v.z), label);
    Apply(path, v);
    // The widget writes three floats from `v.x` on, so x, y and z must lie next to each other in
    // that order.
    if (Drawing() && ImGui::DragFloat3(label.c_str(), &v.x, 0.01f)) ++_writes;
}

void InspectorVisitor::Field(const char* name, Vector3Int& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Vector3Int, Format("(%g, %g, %g)", v.x, v.y, v.z), label);
    Apply(path, v);
    if (Drawing() && ImGui::DragInt3(label.c_str(), &v.x)) ++_writes;
}

void InspectorVisitor::Field(const char* name, Quaternion& v) {
    Vector3 e = v.eulerAngles();
    std::string label;
    std::string path = Enter(name, FieldKind::Rotation, Format("(%g, %g, %g)", e.x, e.y, e.z), label);
    Apply(path, v);
    // Rotations are edited as Euler angles, as asset files write them.
    if (Drawing()) {
        // Taken again because Apply may just have changed the rotation. The quaternion is rebuilt
        // only when the widget reports a change, so showing it does not disturb it by a round trip
        // through angles.
        e = v.eulerAngles();
        if (ImGui::DragFloat3(label.c_str(), &e.x, 0.5f)) {
            v = Quaternion::Euler(e);
            ++_writes;
        }
    }
}

void InspectorVisitor::Field(const char* name, Color& v) {
    std::string label;
    std::string path = Enter(name, FieldKind::Color, Format("(%g, %g, %g, %g)", v.r, v.g, v.b, v.a), label);
    Apply(path, v);
    if (Drawing() && ImGui::ColorEdit4(label.c_str(), &v.r)) ++_writes;
}

void InspectorVisitor::Field(const char* name, RefField& v) {
    std::string label;
    std::string target = TargetName(v);
    Enter(name, FieldKind::Reference, target, label);
    if (Drawing()) ImGui::LabelText(label.c_str(), "%s -> %s", v.typeName(), target.c_str());
}

std::size_t InspectorVisitor::BeginList(const char* name, std::size_t currentSize) {
    std::string label;
    std::string path = Enter(name, FieldKind::List, std::to_string(currentSize), label);
    Level level{path, true, 0, false, false, _fields.back().readOnly};
    if (Drawing()) {
        // Every list node has the ID "list", so the label is pushed to tell siblings apart.
        ImGui::PushID(label.c_str());
        level.pushed = true;
        level.shown = ImGui::TreeNode("list", "%s (%zu)", label.c_str(), currentSize);
    }
    // Pushed even when nothing is drawn, so each EndList finds its own level.
    _levels.push_back(level);
    // The inspector never resizes a list: it shows and edits what is there.
    return currentSize;
}

void InspectorVisitor::EndList() {
    EndRecord();
}

void InspectorVisitor::BeginRecord(const char* name) {
    std::string label;
    std::string path = Enter(name, FieldKind::Record, "", label);
    Level level{path, false, 0, false, false, _fields.back().readOnly};
    if (Drawing()) {
        ImGui::PushID(label.c_str());
        level.pushed = true;
        level.shown = ImGui::TreeNode("record", "%s", label.c_str());
    }
    _levels.push_back(level);
}

void InspectorVisitor::EndRecord() {
    if (_levels.empty()) return;
    Level level = _levels.back();
    _levels.pop_back();
    // Undoes only what was drawn, in reverse order: the tree node if it was open, then the ID.
    if (level.pushed) {
        if (level.shown) ImGui::TreePop();
        ImGui::PopID();
    }
}

}  // namespace Pelk
