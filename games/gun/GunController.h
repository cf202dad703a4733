// One gun model: its animation state machine ("Shoot" and "Reload" parameters, which double as
// the shot-in-progress and reload-in-progress flags), muzzle effect, magazine size and sound type.
// The animation clips call back ShootEnd, ReloadEnd and MagazineDown.
#pragma once

#include "games/gun/GunEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace pb {
class StateMachine;
class ParticleEmitter;
}  // namespace pb
class GunRotate;

class GunController : public pb::Component {
  public:
    pb::StateMachine* anim = nullptr;
    bool isShooting = false;  // set when a shot starts; cleared 0.1 s after the shot clip ends
    pb::ParticleEmitter* shootEffect = nullptr;
    int magazineFull = 0;
    GunShootType gunShootType = GunShootType::单发枪;
    GunType gunType = GunType::能量枪;
    GunRotate* rotater = nullptr;

    void ShootStart();
    void ShootEnd();
    void ReloadStart();
    void ReloadEnd();
    void MagazineDown();

    void update(float dt) override;
    void onEnable() override;
    void onDisable() override;

  private:
    pb::Routine autoMode();
    void clearShotState();
};
