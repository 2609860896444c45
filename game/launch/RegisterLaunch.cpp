#include "game/GameComponents.h"

void RegisterLaunchComponents() {}
