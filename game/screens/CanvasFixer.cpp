/*
 * Sorts the screen's width-to-height ratio into three bands at start, each choosing how the canvas
 * scales.
 */
#include "game/screens/CanvasFixer.h"

#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"

void CanvasFixer::OnStart() {
    cs = GetComponent<Pelk::CanvasScaler>();
    // Cast first, since integer division would truncate; 1080 by 1920 gives 0.5625, the middle
    // band.
    float aspect = static_cast<float>(Pelk::Screen::width()) / static_cast<float>(Pelk::Screen::height());
    if (aspect < 0.56f) {
        Pelk::Camera::main()->fieldOfView += 8.0f;
        cs->matchWidthOrHeight = 0.0f;
    } else if (aspect < 0.624f) {
        cs->matchWidthOrHeight = 0.5f;
    } else {
        cs->matchWidthOrHeight = 1.0f;
    }
}
