// Game code may use the physics components, never the Bullet backend behind them.
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"
