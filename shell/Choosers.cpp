// The shared chooser pieces.
#include "shell/Choosers.h"

#include "host/Constant.h"
#include "shell/AudioManager.h"
#include "shell/GameManager.h"

namespace choosers {

void tint(pb::Image* img, bool selected) {
    if (img) img->color = selected ? kSelectedColor : kUnselectedColor;
}

void openBackgroundChooser(pb::Node* chooser) {
    chooser->setActive(true);
    Constant::get().changeState(6);
}

void showBackground(pb::Image* background, pb::Picture* sprite, pb::Node* chooser) {
    // The comparison has to come before the assignment; after it the two would always match and
    // the chooser would never close.
    if (background->sprite != sprite) chooser->setActive(false);
    background->sprite = sprite;
}

void setVolumeFromSwitch(pb::AudioSource* source) {
    const bool on = GameManager::get().voiceSwtich;
    source->setVolume(on ? 1.f : 0.f);
}

}  // namespace choosers
