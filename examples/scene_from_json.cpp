// A scene loaded from JSON: objects, their placement and their components' fields written as data,
// with a component of this program's own that the file names. The same one list of fields
// (Reflect) reads the file and would copy the object; a wrong field is an error that names the
// file and the place in it.

#include <cstdio>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"

using namespace Pelk;

// A component that turns its object about the y axis.
class Spinner final : public Component {
    PELK_COMPONENT(Spinner)
  public:
    float degreesPerSecond = 90.0f;

    // The fields a file may set, by name.
    void Reflect(FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }
    void OnFrame() override {
        Vector3 e = transform().localEulerAngles();
        transform().SetLocalEulerAngles({e.x, e.y + degreesPerSecond * Engine::Of(*this).deltaTime(), e.z});
    }
};

// What a file under assets/scenes/ holds; here it comes as text.
const char* kScene = R"({
  "objects": [
    { "name": "Turntable", "position": [0, 1, 0],
      "components": [ {"type": "Spinner", "degreesPerSecond": 45} ],
      "children": [ { "name": "Record", "position": [0, 0.1, 0] } ] }
  ]
})";

int main() {
    // Files name component types by these names.
    ComponentType::Register<Spinner>();
    Engine engine(EngineOptions::Headless());
    engine.assets().BuildFromText(kScene, "turntable.json", engine.activeScene());

    SceneObject& table = *engine.activeScene().Find("Turntable");
    std::printf("%s holds %s, turning at %.0f degrees a second\n", table.name.c_str(),
                table.transform().GetChild(0).object().name.c_str(),
                table.GetComponent<Spinner>()->degreesPerSecond);

    // Two seconds of frames: 90 degrees.
    engine.RunFor(2.0f);
    const float turned = table.transform().localEulerAngles().y;
    std::printf("after two seconds it has turned %.1f degrees\n", turned);

    // A field the component does not have stops the load, naming the file and the place.
    bool refused = false;
    try {
        engine.assets().BuildFromText(
            R"({"objects": [{"name": "Bad", "components": [{"type": "Spinner", "speed": 1}]}]})", "bad.json",
            engine.activeScene());
    } catch (const AssetError& e) {
        refused = true;
        std::printf("refused: %s\n", e.what());
    }
    return refused && turned > 89.0f && turned < 91.0f ? 0 : 1;
}
