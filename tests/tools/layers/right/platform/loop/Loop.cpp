#include "platform/core/Thing.h"
#include "platform/fwd.h"
