#pragma once

#include <string>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiModule.h"
#include "tests/support/EngineTest.h"

namespace Pelk::Testing {

/// A headless engine with the UI installed and one scaled canvas at the root.
class UiTest : public EngineTest {
  protected:
    UiTest() {
        InstallUi(engine);
        engine.SetScreenSize(1080, 1920);
        canvasObject = &scene().CreateObject("Canvas");
        canvasObject->AddComponent<RectLayout>();
        scaler = &canvasObject->AddComponent<CanvasScaler>();
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    UiModule& ui() { return UiModule::Of(engine); }

    /// A widget under `parent` (the canvas when null) with its anchors, pivot, position and size.
    RectLayout& Widget(const std::string& name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 pivot, Vector2 position, Vector2 size) {
        SceneObject& obj = scene().CreateObject(name);
        obj.transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
        auto& rt = obj.AddComponent<RectLayout>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(position);
        return rt;
    }
    /// A centred widget of a size at a position from the parent's centre.
    RectLayout& Box(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size) {
        return Widget(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }

    void Push(InputEvent::Kind kind, Vector2 at) { engine.input().Push({0.0, kind, at, 0}); }
    void Down(Vector2 at) { Push(InputEvent::Kind::PointerDown, at); }
    void Move(Vector2 at) { Push(InputEvent::Kind::PointerMove, at); }
    void Up(Vector2 at) { Push(InputEvent::Kind::PointerUp, at); }

    SceneObject* canvasObject = nullptr;
    CanvasScaler* scaler = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace Pelk::Testing
