// Plays the shared click sound.
#include "games/smoke/SmokeClick.h"

#include "shell/Choosers.h"

void SmokeClick::Click() { clickSound(); }
