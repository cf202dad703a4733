// A vibration pulse for a game event, given only while the settings' shake switch is on.
#pragma once

void shakePulse(int ms = 60);
