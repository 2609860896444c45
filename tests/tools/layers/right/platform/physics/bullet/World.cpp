#include <btBulletDynamicsCommon.h>
#include "platform/physics/bullet/World.h"
