// Identifiers of every full-screen panel; the panel manager's registry is keyed by them.
#pragma once

#include "platform/core/EnumNames.h"

PB_ENUM(PanelType, MainMenuPanel, ScreenMenuPanel, ScreenGamePanel, VoiceMenuPanel, VoiceGamePanel,
        BoomMenuPanel, BoomGamePanel, HairMenuPanel, HairGamePanel,
        SnakeMenuPanel,  // no panel exists for it; nothing opens it
        SnakeGamePanel, LieGamePanel, LightSaberMenuPanel, LightSaberGamePanel, GunMenuPanel,
        GunGamePanel, SmokeMenuPanel, SmokeGamePanel,
        无);  // no panel open yet
