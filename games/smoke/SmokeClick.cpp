// Plays the shared click sound.
#include "SmokeClick.h"

#include "shell/Choosers.h"

void SmokeClick::Click() { clickSound(); }
