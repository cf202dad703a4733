// Follows the container gauge; a fresh item is shown whole, wisp and all.
#include "games/smoke/SmokeBurnDown.h"

#include <algorithm>

#include "games/smoke/SmokeGamePanel.h"

void SmokeBurnDown::update(float) {
    if (!panel || !image || !panel->levelBtn || !panel->containerFill) return;
    const auto& pics = panel->levelSprites;
    // A sprite missing from the list gives k equal to pics.size(), which the size checks below
    // catch as long as the fill lists are no longer than levelSprites.
    const auto k =
        std::size_t(std::find(pics.begin(), pics.end(), panel->levelBtn->sprite) - pics.begin());
    const float left = std::clamp(panel->containerFill->fillAmount, 0.f, 1.f);
    image->fillMethod = pb::FillMethod::Horizontal;
    image->fillFromEnd = false;
    if (k >= fullFill.size() || k >= emptyFill.size() || left >= 1) {
        image->fillAmount = 1;
        return;
    }
    // With emptyFill 0.2, fullFill 0.8 and half left, the fill is 0.2 + 0.6 * 0.5 = 0.5.
    image->fillAmount = emptyFill[k] + (fullFill[k] - emptyFill[k]) * left;
}
