#include "game/GameComponents.h"

void RegisterFlowComponents() {}
