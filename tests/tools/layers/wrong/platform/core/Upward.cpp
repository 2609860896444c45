#include "platform/loop/Engine.h"
