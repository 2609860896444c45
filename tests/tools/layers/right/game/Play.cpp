#include "platform/loop/Loop.h"
#include "platform/core/Thing.h"
