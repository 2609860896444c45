#include "game/GameComponents.h"
#include "game/course/BackWallHandler.h"
#include "game/course/FinishTrigger.h"
#include "game/course/Gate.h"
#include "game/course/PlaneHandler.h"
#include "game/course/WheelController.h"

using namespace Pelk;

void RegisterCourseComponents() {
    ComponentType::Register<Gate>();
    ComponentType::Register<FinishTrigger>();
    ComponentType::Register<WheelController>();
    ComponentType::Register<PlaneHandler>();
    ComponentType::Register<BackWallHandler>();
}
