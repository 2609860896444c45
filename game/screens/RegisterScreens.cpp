#include "game/GameComponents.h"

void RegisterScreensComponents() {}
