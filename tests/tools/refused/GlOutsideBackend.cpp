// Drawing outside its gl/ folder never names OpenGL: the render module draws through a RenderBackend.
#include "platform/render/RenderBackend.h"

#include <GL/glcorearb.h>
