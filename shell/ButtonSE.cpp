// Plays the button's clip once on the shared source; the sound-effect switch gates it.
#include "shell/ButtonSE.h"

#include "shell/AudioManager.h"

void ButtonSE::ButtonOn() { AudioManager::get().PlayVoiceByClip(buttonSE, false); }
