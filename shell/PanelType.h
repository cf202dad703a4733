// Identifiers of every full-screen panel; the panel manager's registry is keyed by them.
#pragma once

#include <cstdint>

enum class PanelType : std::int32_t {
    MainMenuPanel = 0,
    ScreenMenuPanel = 1,
    ScreenGamePanel = 2,
    VoiceMenuPanel = 3,
    VoiceGamePanel = 4,
    BoomMenuPanel = 5,
    BoomGamePanel = 6,
    HairMenuPanel = 7,
    HairGamePanel = 8,
    SnakeMenuPanel = 9,  // no panel exists for it; nothing opens it
    SnakeGamePanel = 10,
    LieGamePanel = 11,
    LightSaberMenuPanel = 12,
    LightSaberGamePanel = 13,
    GunMenuPanel = 14,
    GunGamePanel = 15,
    SmokeMenuPanel = 16,
    SmokeGamePanel = 17,
    无 = 18,  // no panel open yet
};
