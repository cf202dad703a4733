// The lamp follows the panel's time left, so it flashes as each whole second begins.
#include "games/bomb/CountdownBlink.h"

#include <cmath>

#include "games/bomb/BoomGamePanel.h"

void CountdownBlink::update(float /*dt*/) {
    if (!gamePanel->startCutDown) {
        lamp->setAlpha(restAlpha);
        return;
    }
    // Time into the current second: a second begins when the time left passes a whole number.
    const float left = gamePanel->timeIndex;
    const float into = std::ceil(left) - left;
    lamp->setAlpha(into < onPart ? 1.f : restAlpha);
}
