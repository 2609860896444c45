/*
 * Builds one ImGui window over the game each frame and, in the same pass, lets the mouse pick and
 * move objects in the view. BuildFrame drives the work: it ends a pending step and takes the
 * figures, then between ImGui::NewFrame and ImGui::Render it runs ViewInput, the time controls,
 * the object tree, EditorPanel and Inspect, with TrackInspectorEdits last. These parts meet in
 * Impl, which keeps the selection, the drag and the last known pose between frames. Poses changed
 * by a drag or in the inspector reach the LevelEditor together with the pose from before.
 */
#include "platform/debug/DebugOverlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/FrameTask.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/InspectorVisitor.h"
#include "platform/debug/LevelEditor.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace Pelk {

// What must outlive a frame, since the widgets are rebuilt from scratch each time. Objects are
// held as Ref and tested for null on use, because the game may destroy them between two frames.
struct DebugOverlay::Impl {
    ImGuiContext* context = nullptr;
    Ref<SceneObject> selected;
    // Frame time, smoothed so the figures can be read.
    float frameTime = 0.0f;
    // The time scale that Resume and Step bring back, and whether the last frame was a step.
    float resumeScale = 1.0f;
    bool stepping = false;
    int bodies = 0;
    std::string notice;
    std::unique_ptr<LevelEditor> editor;
    bool editMode = false;
    // A drag in the view: the object, its pose when it began, the plane it moves on.
    Ref<SceneObject> dragged;
    LevelEditor::Pose dragStart;
    // From the object's position to the point of the plane under the pointer at the press;
    // subtracting it keeps the object from jumping to the pointer.
    Vector3 grab;
    float planeY = 0.0f;
    float startMouseY = 0.0f;
    bool overDraggable = false;
    // The selected object's pose when last looked at, so edits in the inspector become changes.
    Ref<SceneObject> tracked;
    LevelEditor::Pose trackedPose;
    std::string status;
};

namespace {

void CountBodies(const SceneObject& obj, int& bodies) {
    if (!obj.activeInHierarchy()) return;
    // The physics layer sits beside this one: its bodies are known here by their type's name.
    for (auto& c : obj.components())
        if (!c->destroyPending() && c->enabled() && c->componentType().name == "Rigidbody") ++bodies;
    for (auto& child : obj.children()) CountBodies(*child, bodies);
}

std::string LayerText(const Engine& engine, int layer) {
    const std::string& name = engine.settings().layers[static_cast<std::size_t>(layer) & 31];
    return name.empty() ? "layer " + std::to_string(layer) : name;
}

}  // namespace

DebugOverlay::DebugOverlay(Engine& engine) : _engine(engine), _impl(std::make_unique<Impl>()) {
    _impl->editor = std::make_unique<LevelEditor>(engine);
    // The context that was current is put back at the end, so creating an overlay does not
    // redirect the ImGui calls of other code. If there was none, the new context stays current.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_impl->context);
    ImGuiIO& io = ImGui::GetIO();
    // No imgui.ini in the working folder: the overlay lays itself out the same each run.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    if (previous) ImGui::SetCurrentContext(previous);
}

DebugOverlay::~DebugOverlay() {
    ImGui::DestroyContext(_impl->context);
}

void DebugOverlay::MakeCurrent() const {
    ImGui::SetCurrentContext(_impl->context);
}

void DebugOverlay::SetVisible(bool shown) {
    // A step ends at the overlay's next frame, which a hidden overlay does not build.
    if (!shown && _impl->stepping) {
        _impl->stepping = false;
        _engine.SetTimeScale(0.0f);
    }
    _visible = shown;
}

void DebugOverlay::Pause() {
    float scale = _engine.timeScale();
    // Only a running scale is remembered. Pausing twice at scale 2 keeps 2, where a plain store
    // would replace it with 0.
    if (scale > 0.0f) _impl->resumeScale = scale;
    _engine.SetTimeScale(0.0f);
}

void DebugOverlay::Resume() {
    _impl->stepping = false;
    _engine.SetTimeScale(_impl->resumeScale > 0.0f ? _impl->resumeScale : 1.0f);
}

void DebugOverlay::StepFrame() {
    if (_engine.timeScale() > 0.0f) return;
    // Resume clears `stepping`, so the flag has to be set after it.
    Resume();
    _impl->stepping = true;
}

void DebugOverlay::Select(SceneObject* obj) {
    _impl->selected = obj;
}

LevelEditor& DebugOverlay::editor() {
    return *_impl->editor;
}

bool DebugOverlay::editMode() const {
    return _impl->editMode;
}

void DebugOverlay::SetEditMode(bool on) {
    // Asking for the mode already set does nothing: turning edit mode off when it is off must not
    // resume a game that was paused by hand.
    if (on == _impl->editMode) return;
    _impl->editMode = on;
    if (on)
        Pause();
    else
        Resume();
}

void DebugOverlay::SetNotice(std::string text) {
    _impl->notice = std::move(text);
}

const std::string& DebugOverlay::notice() const {
    return _impl->notice;
}

SceneObject* DebugOverlay::selected() const {
    return _impl->selected.Get();
}

bool DebugOverlay::wantsPointer() const {
    // ImGui::GetIO reads the current context, so this comes first. The answer rests on the last
    // built frame, where NewFrame and ViewInput set these flags.
    MakeCurrent();
    // In edit mode every press in the view is the editor's; while playing, one on a draggable object.
    return _visible &&
           (ImGui::GetIO().WantCaptureMouse || _impl->editMode || _impl->overDraggable || _impl->dragged);
}

bool DebugOverlay::wantsKeyboard() const {
    MakeCurrent();
    return _visible && ImGui::GetIO().WantCaptureKeyboard;
}

int DebugOverlay::lastVertexCount() const {
    MakeCurrent();
    ImDrawData* d = ImGui::GetDrawData();
    return d && d->Valid ? d->TotalVtxCount : 0;
}

namespace {

void ObjectTree(const Engine& engine, SceneObject& obj, Ref<SceneObject>& selected, int depth) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (obj.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (depth == 0) flags |= ImGuiTreeNodeFlags_DefaultOpen;
    if (selected == &obj) flags |= ImGuiTreeNodeFlags_Selected;
    bool inactive = !obj.activeInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    bool open = ImGui::TreeNodeEx(&obj, flags, "%s", obj.name.c_str());
    if (inactive) ImGui::PopStyleColor();
    // Asks about the last item, so it must come before the layer text is added. A click that only
    // opens or closes the node leaves the selection as it is.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = &obj;
    ImGui::SameLine();
    ImGui::TextDisabled("%s%s", obj.activeSelf() ? "" : "(off) ", LayerText(engine, obj.layer()).c_str());
    if (!open) return;
    for (auto& child : obj.children()) ObjectTree(engine, *child, selected, depth + 1);
    ImGui::TreePop();
}

// The transform widgets edit copies, and a setter runs only when its widget reports a change, so
// just showing the inspector does not mark the pose as changed. Name and tag are edited in place.
void Inspect(Engine& engine, SceneObject& obj) {
    ImGui::InputText("name", &obj.name);
    bool active = obj.activeSelf();
    if (ImGui::Checkbox("active", &active)) obj.SetActive(active);
    ImGui::SameLine();
    int layer = obj.layer();
    ImGui::SetNextItemWidth(80);
    if (ImGui::InputInt("layer", &layer)) obj.SetLayer(std::clamp(layer, 0, 31));
    ImGui::SameLine();
    ImGui::TextDisabled("%s", LayerText(engine, obj.layer()).c_str());
    ImGui::InputText("tag", &obj.tag);

    Transform& t = obj.transform();
    if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        Vector3 p = t.localPosition();
        if (ImGui::DragFloat3("position", &p.x, 0.01f)) t.SetLocalPosition(p);
        // Adding zero shows -0 as 0.
        Vector3 e = t.localEulerAngles() + Vector3{0.0f, 0.0f, 0.0f};
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
        Vector3 s = t.localScale();
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.SetLocalScale(s);
        Vector3 w = t.position();
        ImGui::TextDisabled("world (%.2f, %.2f, %.2f)", w.x, w.y, w.z);
    }
    int index = 0;
    for (auto& c : obj.components()) {
        if (c->destroyPending()) continue;
        ImGui::PushID(index++);
        bool open = ImGui::CollapsingHeader(c->componentType().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (open) {
            bool enabled = c->enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
            InspectorVisitor visitor(true);
            c->Reflect(visitor);
        }
        ImGui::PopID();
    }
}

}  // namespace

void DebugOverlay::BuildFrame(const OverlayFrame& frame) {
    MakeCurrent();
    Impl& s = *_impl;
    ImGuiIO& io = ImGui::GetIO();
    if (frame.width > 0 && frame.height > 0)
        io.DisplaySize = ImVec2(static_cast<float>(frame.width), static_cast<float>(frame.height));
    // Unscaled, so the overlay keeps its timing while game time stands still. ImGui needs a
    // positive step, hence the fallback to a sixtieth of a second.
    float dt = _engine.unscaledDeltaTime();
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    // Headless frames have no renderer to build the font texture; the pixels are made either way.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    // A step lets one frame of game time through, then stops again.
    if (s.stepping) {
        // Runs before the Step button is built: placed after it, this would cancel a step in the
        // very frame it was asked for.
        s.stepping = false;
        _engine.SetTimeScale(0.0f);
    }
    // Each frame moves the figure a tenth of the way to the new time: from 16 ms, a 26 ms frame
    // gives 17 ms. The first frame is taken as it is.
    s.frameTime = s.frameTime <= 0.0f ? dt : s.frameTime + (dt - s.frameTime) * 0.1f;
    s.bodies = 0;
    Scene& scene = _engine.activeScene();
    for (auto& root : scene.roots()) CountBodies(*root, s.bodies);

    ImGui::NewFrame();
    // After NewFrame, which updates the mouse state it reads, and before the windows, so that a
    // pick shows in the tree in the same frame.
    ViewInput();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::min(380.0f, io.DisplaySize.x - 16.0f), io.DisplaySize.y * 0.7f),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug (F1)")) {
        if (!s.notice.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
            ImGui::TextWrapped("%s", s.notice.c_str());
            ImGui::PopStyleColor();
        }
        ImGui::Text("%.2f ms  %.0f FPS", s.frameTime * 1000.0f,
                    s.frameTime > 0.0f ? 1.0f / s.frameTime : 0.0f);
        if (frame.drawCalls >= 0) {
            ImGui::SameLine();
            ImGui::Text("  %d draw calls", frame.drawCalls);
        }
        ImGui::Text("%d bodies  %zu tweens  %zu tasks  frame %lld", s.bodies, _engine.tweens().activeCount(),
                    _engine.tasks().count(), static_cast<long long>(_engine.frameCount()));

        float scale = _engine.timeScale();
        bool paused = scale <= 0.0f;
        if (ImGui::Button(paused ? "Resume" : "Pause")) {
            if (paused) {
                Resume();
            } else {
                Pause();
            }
        }
        if (paused) {
            ImGui::SameLine();
            if (ImGui::Button("Step")) StepFrame();
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::SliderFloat("##timescale", &scale, 0.0f, 4.0f, "time scale %.2f")) {
            _engine.SetTimeScale(scale);
            if (scale > 0.0f) s.resumeScale = scale;
        }

        if (ImGui::CollapsingHeader(("Scene \"" + scene.name() + "\"").c_str(),
                                    ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("tree", ImVec2(0, io.DisplaySize.y * 0.25f), true);
            for (auto& root : scene.roots()) ObjectTree(_engine, *root, s.selected, 0);
            ImGui::EndChild();
        }
        if (s.editor->open() && ImGui::CollapsingHeader("Level editor", ImGuiTreeNodeFlags_DefaultOpen))
            EditorPanel();
        // Read only now, because EditorPanel may have deleted the object or selected its copy.
        if (SceneObject* obj = s.selected.Get()) {
            if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) Inspect(_engine, *obj);
        }
        TrackInspectorEdits();
    }
    ImGui::End();
    ImGui::Render();
}

namespace {

/// The point where a ray meets the level plane y = `height`, if it does (in front of the camera).
std::optional<Vector3> OnPlane(const Ray& ray, float height) {
    if (std::fabs(ray.direction.y) < 1e-6f) return std::nullopt;
    // Steps along the ray to the height: from y = 10 with direction y = -0.5, the plane at 0 is
    // reached at t = 20. A negative t lies behind the origin.
    float t = (height - ray.origin.y) / ray.direction.y;
    if (t < 0.0f) return std::nullopt;
    return ray.origin + ray.direction * t;
}

}  // namespace

namespace {
DebugOverlay::ViewRay gViewRay;
}

void DebugOverlay::SetViewRay(ViewRay viewRay) {
    gViewRay = std::move(viewRay);
}

// Runs in one of two states. With an object in `dragged` it moves that object or, once the button
// is up, reports the move and lets go; otherwise it looks for something under the pointer, and a
// click starts a drag.
void DebugOverlay::ViewInput() {
    const ImGuiIO& io = ImGui::GetIO();
    Impl& s = *_impl;
    s.overDraggable = false;
    if (!gViewRay || !_visible || io.DisplaySize.x <= 0.0f || io.DisplaySize.y <= 0.0f) return;
    // The overlay's pixels from the top-left; the game's from the bottom-left, at its own size.
    float sx = static_cast<float>(_engine.screenWidth()) / io.DisplaySize.x;
    float sy = static_cast<float>(_engine.screenHeight()) / io.DisplaySize.y;
    // With an overlay of 1000 x 500 over a game screen of 2000 x 1000, the mouse at (250, 100)
    // becomes (500, 800).
    Vector3 screen{io.MousePos.x * sx, static_cast<float>(_engine.screenHeight()) - io.MousePos.y * sy, 0.0f};
    std::optional<Ray> through = gViewRay(screen);
    if (!through) return;
    Ray ray = *through;
    LevelEditor& editor = *s.editor;

    // Comes before the WantCaptureMouse test, so a drag goes on when the pointer passes over the
    // overlay's window.
    if (SceneObject* obj = s.dragged.Get()) {
        // While a button is held the overlay's own pointer can stand still (its backend waits on
        // the button's events); the game's pointer follows every motion.
        Vector2 p = _engine.input().pointerPosition();
        if (std::optional<Ray> held = gViewRay({p.x, p.y, 0.0f})) ray = *held;
        if (!io.MouseDown[0]) {
            // The whole drag is reported as one change from the pose at the press. Taking the new
            // pose as the tracked one keeps TrackInspectorEdits from reporting the same move
            // again.
            editor.Changed(*obj, s.dragStart);
            s.tracked = obj;
            s.trackedPose = LevelEditor::PoseOf(*obj);
            s.dragged = nullptr;
            return;
        }
        Transform& t = obj->transform();
        Vector3 now = t.position();
        if (ImGui::IsKeyDown(ImGuiKey_Y)) {
            // At 0.02 units per pixel, 50 pixels up from the press lift the object by 1.
            now.y = s.planeY + (p.y - s.startMouseY) * 0.02f;
        } else if (auto hit = OnPlane(ray, s.planeY)) {
            Vector3 want = *hit - s.grab;
            // The held axis is the one that moves: Z keeps x fixed and X keeps z fixed.
            if (!ImGui::IsKeyDown(ImGuiKey_Z)) now.x = want.x;
            if (!ImGui::IsKeyDown(ImGuiKey_X)) now.z = want.z;
            now.y = s.planeY;
        }
        t.SetPosition(now);
        return;
    }
    if (io.WantCaptureMouse) return;
    SceneObject* draggable = editor.PickWith(ray, "Draggable");
    s.overDraggable = draggable != nullptr && !s.editMode;
    if (!ImGui::IsMouseClicked(0)) return;
    SceneObject* picked = s.editMode ? editor.Pick(ray) : draggable;
    if (s.editMode && !picked) picked = draggable;
    if (!picked) return;
    s.selected = picked;
    s.dragged = picked;
    s.dragStart = LevelEditor::PoseOf(*picked);
    s.planeY = picked->transform().position().y;
    s.startMouseY = _engine.input().pointerPosition().y;
    auto hit = OnPlane(ray, s.planeY);
    // An object at (2, 0, 3) pressed at (2.5, 0, 3) gives a grab of (0.5, 0, 0); when the pointer
    // reaches (4, 0, 3), the object goes to (3.5, 0, 3).
    s.grab = hit ? *hit - picked->transform().position() : Vector3{};
}

void DebugOverlay::EditorPanel() {
    Impl& s = *_impl;
    LevelEditor& editor = *s.editor;
    ImGui::TextDisabled("%s", editor.file().c_str());
    bool edit = s.editMode;
    if (ImGui::Checkbox("Edit mode (pauses; click to pick, drag to move)", &edit)) SetEditMode(edit);
    SceneObject* obj = s.selected.Get();
    SceneObject* root = editor.root();
    // Climbs the parents from the selection. Only an object below the level's root counts, not the
    // root itself, so these buttons cannot duplicate or delete the root.
    bool inLevel = false;
    for (SceneObject* at = obj; at && !inLevel;
         at = at->transform().parent() ? &at->transform().parent()->object() : nullptr)
        inLevel = at == root && at != obj;
    ImGui::BeginDisabled(!inLevel);
    if (ImGui::Button("Duplicate") && obj) {
        if (SceneObject* copy = editor.Duplicate(*obj)) s.selected = copy;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete") && obj) {
        editor.Delete(*obj);
        s.selected = nullptr;
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!editor.canUndo());
    if (ImGui::Button("Undo")) editor.Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!editor.canRedo());
    if (ImGui::Button("Redo")) editor.Redo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Save level")) s.status = editor.Save() ? "saved " + editor.file() : editor.error();
    if (!s.status.empty()) ImGui::TextDisabled("%s", s.status.c_str());
    // A new selection sets a new baseline here, before Inspect is drawn, so the first edit is
    // measured from the pose the object had when selected.
    if (s.tracked != s.selected.Get()) {
        s.tracked = s.selected.Get();
        if (s.tracked) s.trackedPose = LevelEditor::PoseOf(*s.tracked);
    }
}

void DebugOverlay::TrackInspectorEdits() {
    Impl& s = *_impl;
    SceneObject* obj = s.tracked.Get();
    // Waits for the mouse button to come up, so dragging a number is reported once with its first
    // and last pose, not once a frame. Drags in the view report themselves.
    if (!obj || s.dragged || ImGui::IsMouseDown(0) || !s.editor->open()) return;
    LevelEditor::Pose now = LevelEditor::PoseOf(*obj);
    if (now == s.trackedPose) return;
    s.editor->Changed(*obj, s.trackedPose);
    s.trackedPose = now;
}

}  // namespace Pelk
