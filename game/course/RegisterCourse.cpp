#include "game/GameComponents.h"

void RegisterCourseComponents() {}
