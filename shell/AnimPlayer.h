// Frame animation on an image: plays a list of sprites on the image of its own node, restarting
// each time the node is shown, optionally after a transparent delay, growing in from zero scale,
// backwards, once or looped. A single run raises animComplete and may hide the node.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/FrameTime.h"
#include "platform/ui/Image.h"

class AnimPlayer : public pb::Component {
  public:
    float playTime = 1.f;                   // a frame lasts at least playTime / N
    std::vector<pb::Picture*> animSprites;  // the frames
    pb::Image* animImg = nullptr;           // the image on this node
    int spriteIndex = 0;                    // position (in play direction) of the next frame
    float timeIndex = 0;                    // since the last frame change (or the show, in a delay)
    float timeAllIndex = 0;                 // since playing began; drives the scale-in
    bool isLoop = false;
    bool PlayOnStart = true;
    bool play = false;
    bool animComplete = false;  // a single run has ended
    bool backRun = false;       // last sprite first
    bool autoClose = false;     // hide the node when a single run ends
    bool doScale = false;       // grow from 0 to 1 over the first quarter of playTime
    bool logPlay = false;       // stay transparent for logTime before the frames begin
    float logTime = 0;
    bool logComplete = false;

    void awake() override;
    void onEnable() override;
    void update(float dt) override;

  private:
    void showPosition(int position);
    pb::Stopwatch sinceStep_;  // timeIndex, frame-exact
    pb::Stopwatch sincePlay_;  // timeAllIndex, frame-exact
};

void registerAnimPlayerType();
