// Asks for the explosion's frames when a countdown starts.
#include "games/bomb/FrameWarmer.h"

#include "games/bomb/BoomGamePanel.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

void FrameWarmer::update(float) {
    const bool counting = gamePanel->startCutDown;
    const glm::vec2 screen = pb::Engine::get().screenSize();
    // Again when the screen changes size during a countdown: another size needs its own rasters.
    if (counting && (!counting_ || screen != warmedFor_))
        pb::Renderer::prepareFrames(*node(), anim->animSprites);
    counting_ = counting;
    warmedFor_ = screen;
}
