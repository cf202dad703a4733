// What the item choosers and play panels of several games have in common: the selection colours,
// the walk over a chooser's items that tints the chosen one, the background chooser, and a play
// panel's own audio source kept silent while sound effects are off.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Value.h"
#include "platform/ui/Image.h"
#include "shell/AudioManager.h"

namespace choosers {

// A chosen item, background button or shape button is yellow; every other one white.
inline const pb::Color kSelectedColor = pb::Color::rgba8(255, 235, 4, 255);
inline const pb::Color kUnselectedColor{1, 1, 1, 1};

void tint(pb::Image* img, bool selected);

// Walks the items from first to last: every item numbered levelNum is selected and handed to
// show (so with two of one number the later one fills the details), every other one returns to
// its default look.
template <class Item, class Show>
void selectItem(const std::vector<Item*>& items, int levelNum, Show&& show) {
    for (Item* item : items) {
        if (item->thisLevelNum == levelNum) {
            item->SelectMode();
            show(*item);
        } else {
            item->DefaultMode();
        }
    }
}

// Opens the background chooser and tells the host (state 6).
void openBackgroundChooser(pb::Node* chooser);

// Shows a background behind the panel. Choosing one other than the background shown closes the
// chooser; choosing the one already shown leaves it open.
void showBackground(pb::Image* background, pb::Picture* sprite, pb::Node* chooser);

// A play panel's own source: full volume while sound effects are on, silent while they are off.
void setVolumeFromSwitch(pb::AudioSource* source);

}  // namespace choosers
