// The toolkit stands below the game.
#include "game/flow/GameManager.h"
#include "toolkit/extentions/numbers/NumberExtentions.h"
