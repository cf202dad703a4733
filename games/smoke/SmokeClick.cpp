// Plays the shared click sound.
#include "SmokeClick.h"

#include "shell/AudioManager.h"

void SmokeClick::Click() { clickSound(); }
