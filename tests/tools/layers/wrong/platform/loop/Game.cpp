#include "game/Backend.h"
