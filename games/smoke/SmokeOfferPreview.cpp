// Follows the shape on offer while the pop-up is shown.
#include "games/smoke/SmokeOfferPreview.h"

#include "games/smoke/SmokeGamePanel.h"

void SmokeOfferPreview::awake() { image = getComponent<pb::Image>(); }

void SmokeOfferPreview::update(float) {
    if (!panel || !image) return;
    const int k = int(panel->needPayType);
    if (k >= 0 && k < int(shapeSprites.size())) image->sprite = shapeSprites[std::size_t(k)];
}
