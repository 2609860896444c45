// Game code loads scenes through the asset store, not through core's own loader.
#include "platform/core/Scene.h"
#include "platform/core/internal/SceneLoader.h"
