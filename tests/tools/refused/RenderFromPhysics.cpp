// Physics stands beside drawing, not on it.
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
