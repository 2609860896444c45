// The JSON checks are for the engine layer's loaders only.
#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
