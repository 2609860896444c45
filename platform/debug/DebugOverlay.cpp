#include "platform/debug/DebugOverlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/FrameTask.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/InspectorVisitor.h"
#include "platform/loop/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace Pelk {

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
    if (scale > 0.0f) _impl->resumeScale = scale;
    _engine.SetTimeScale(0.0f);
}

void DebugOverlay::Resume() {
    _impl->stepping = false;
    _engine.SetTimeScale(_impl->resumeScale > 0.0f ? _impl->resumeScale : 1.0f);
}

void DebugOverlay::StepFrame() {
    if (_engine.timeScale() > 0.0f) return;
    Resume();
    _impl->stepping = true;
}

void DebugOverlay::Select(SceneObject* obj) {
    _impl->selected = obj;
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
    MakeCurrent();
    return _visible && ImGui::GetIO().WantCaptureMouse;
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
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = &obj;
    ImGui::SameLine();
    ImGui::TextDisabled("%s%s", obj.activeSelf() ? "" : "(off) ", LayerText(engine, obj.layer()).c_str());
    if (!open) return;
    for (auto& child : obj.children()) ObjectTree(engine, *child, selected, depth + 1);
    ImGui::TreePop();
}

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
        s.stepping = false;
        _engine.SetTimeScale(0.0f);
    }
    s.frameTime = s.frameTime <= 0.0f ? dt : s.frameTime + (dt - s.frameTime) * 0.1f;
    s.bodies = 0;
    Scene& scene = _engine.activeScene();
    for (auto& root : scene.roots()) CountBodies(*root, s.bodies);

    ImGui::NewFrame();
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
        if (SceneObject* obj = s.selected.Get()) {
            if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) Inspect(_engine, *obj);
        }
    }
    ImGui::End();
    ImGui::Render();
}

}  // namespace Pelk
