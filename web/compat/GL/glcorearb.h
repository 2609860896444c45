// The OpenGL header of the web build: WebGL 2 is OpenGL ES 3.0, which the renderer's ES path uses.
#pragma once

#include <GLES3/gl3.h>
