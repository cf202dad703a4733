// Plays the shared click sound.
#include "SmokeClick.h"

#include "shell/AudioManager.h"

void SmokeClick::Click() { AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false); }
