#include "platform/core/Thing.h"
