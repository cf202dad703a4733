// The snake's hissing.
#include "games/snake/SnakeHiss.h"

#include <algorithm>
#include <random>

#include "platform/core/Random.h"
#include "shell/GameManager.h"

void SnakeHiss::onEnable() { startRoutine(hissing()); }

void SnakeHiss::hiss() {
    if (!clip || !source || !GameManager::get().voiceSwtich) return;
    source->playOneShot(clip);
}

pb::Routine SnakeHiss::hissing() {
    // The gaps come from the effects' generator, so the game's own scripted draws stay as they are.
    std::uniform_real_distribution<float> gap(std::min(minGap, maxGap), std::max(minGap, maxGap));
    for (;;) {
        hiss();
        co_await pb::seconds(gap(pb::Random::effects()));
    }
}
