/*
 * Registers the preview components with the engine's component types, one call for each class, so
 * a new component joins the list with an include and a line of its own here.
 */
#include "game/GameComponents.h"
#include "game/preview/AimGuide.h"
#include "game/preview/Ball.h"
#include "game/preview/Cannon.h"
#include "game/preview/Projection.h"
#include "game/preview/ProjectionLine.h"
#include "game/preview/RemoveWhenSettled.h"
#include "game/preview/Shuttle.h"

using namespace Pelk;

void RegisterPreviewComponents() {
    ComponentType::Register<AimGuide>();
    ComponentType::Register<Projection>();
    ComponentType::Register<ProjectionLine>();
    ComponentType::Register<Cannon>();
    ComponentType::Register<Ball>();
    ComponentType::Register<Shuttle>();
    ComponentType::Register<RemoveWhenSettled>();
}
