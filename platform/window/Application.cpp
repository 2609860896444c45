/*
 * Keeps a shown-or-hidden flag and a list of handlers for each engine, and calls the handlers when
 * the flag flips. Both live in an engine module that is added on first use. Registering with an
 * owner goes to the owner's engine; the other calls work on the current engine.
 */
#include "platform/window/Application.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/loop/Engine.h"

namespace Pelk {

namespace {

/// The handlers of one engine, kept as a module so each engine (each test) has its own.
class VisibilitySignal final : public EngineModule {
  public:
    struct Entry {
        int id;
        Application::VisibilityHandler handler;
        // Tells a handler that never had an owner from one whose owner is gone, as `owner` is
        // empty in both cases.
        bool owned;
        Ref<Component> owner;
    };
    std::vector<Entry> entries;
    int nextId = 1;
    bool visible = true;

    static VisibilitySignal& Of(Engine& e) {
        if (auto* s = e.Module<VisibilitySignal>()) return *s;
        return static_cast<VisibilitySignal&>(e.AddModule(std::make_unique<VisibilitySignal>()));
    }
};

int Add(Application::VisibilityHandler h, Component* owner) {
    auto& s = VisibilitySignal::Of(owner ? Engine::Of(*owner) : Engine::Current());
    int id = s.nextId++;
    s.entries.push_back({id, std::move(h), owner != nullptr, Ref<Component>(owner)});
    return id;
}

}  // namespace

int Application::OnVisibilityChanged(VisibilityHandler handler) {
    return Add(std::move(handler), nullptr);
}

int Application::OnVisibilityChanged(Component& owner, VisibilityHandler handler) {
    return Add(std::move(handler), &owner);
}

void Application::RemoveVisibilityHandler(int id) {
    auto& e = VisibilitySignal::Of(Engine::Current()).entries;
    e.erase(std::remove_if(e.begin(), e.end(), [&](const auto& x) { return x.id == id; }), e.end());
}

bool Application::isVisible() {
    if (!Engine::HasCurrent()) return true;
    return VisibilitySignal::Of(Engine::Current()).visible;
}

void Application::SetVisible(bool shown) {
    auto& s = VisibilitySignal::Of(Engine::Current());
    if (s.visible == shown) return;
    s.visible = shown;
    auto& e = s.entries;
    e.erase(std::remove_if(e.begin(), e.end(), [](const auto& x) { return x.owned && !x.owner; }), e.end());
    // A handler may add or remove handlers: walk a copy of the ids.
    std::vector<int> ids;
    for (auto& x : e) ids.push_back(x.id);
    for (int id : ids) {
        // Looked up again by id before each call, because an earlier handler may have removed this
        // entry or made the vector reallocate.
        auto it = std::find_if(e.begin(), e.end(), [&](const auto& x) { return x.id == id; });
        if (it == e.end() || (it->owned && !it->owner)) continue;
        // Called through a copy, since the handler may erase its own entry while it runs.
        auto handler = it->handler;
        handler(shown);
    }
}

}  // namespace Pelk
