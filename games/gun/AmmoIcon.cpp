// Shows the ammunition picture of the gun's type; the counter itself is the panel's.
#include "games/gun/AmmoIcon.h"

#include "games/gun/GunController.h"
#include "games/gun/GunGamePanel.h"

void AmmoIcon::update(float) {
    if (!panel || !image || !panel->nowGun) return;
    const int type = int(panel->nowGun->gunType);
    if (type < 0 || type >= int(sprites.size()) || !sprites[std::size_t(type)]) return;
    image->sprite = sprites[std::size_t(type)];
}
