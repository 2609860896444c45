#include "platform/physics/bullet/World.h"
