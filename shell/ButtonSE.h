// A button's own click clip, played through the sound-effect player when the layout connects
// ButtonOn to the button.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"

class ButtonSE : public pb::Component {
  public:
    pb::AudioClip* buttonSE = nullptr;

    void ButtonOn();
};
