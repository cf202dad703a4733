// The gun play panel: one gun of a list at a time, single-shot or continuous fire from the touch
// pads, the magazine counter and reload, previous and next gun, the background chooser and the
// rotate mode in which dragging turns the gun model.
#pragma once

#include <vector>

#include "games/gun/GunEnums.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/PanelBase.h"

class GunController;

class GunGamePanel : public PanelBase {
  public:
    std::vector<pb::Node*> guns;  // the first child of each carries that gun's GunController
    GunController* nowGun = nullptr;
    int levelIndex = 0;
    pb::Button* returnBtn = nullptr;
    pb::Button* exitRotateModeBtn = nullptr;
    pb::Button* bg_Btn = nullptr;
    pb::Button* rotateBtn = nullptr;
    pb::Button* lastBtn = nullptr;
    pb::Button* nextBtn = nullptr;
    pb::Button* singleModeBtn = nullptr;
    pb::Node* singleChooseImg = nullptr;
    pb::Node* singleTouchPad = nullptr;
    pb::Button* autoModeBtn = nullptr;
    pb::Node* autoChooseImg = nullptr;
    pb::Node* autoTouchPad = nullptr;
    ShootMode shootMode = ShootMode::单发模式;
    int magazineNum = 0;
    pb::Text* magazineNumText = nullptr;
    std::vector<pb::Button*> bgBtns;
    std::vector<pb::Picture*> bgSprites;
    pb::Image* BG_Img = nullptr;
    pb::Node* bgPanel = nullptr;
    pb::Button* BG_CloseBtn = nullptr;
    pb::Node* reloadHintPanel = nullptr;
    pb::Button* reloadBtn = nullptr;
    bool autoShootOpen = false;
    pb::AudioSource* thisSource = nullptr;
    pb::AudioClip* energyShootClip = nullptr;
    pb::AudioClip* heavyARShootClip = nullptr;
    pb::AudioClip* MGShootClip = nullptr;
    pb::AudioClip* ARMMAShootClip = nullptr;

    using PanelBase::Init;
    void Init(int index) override;
    void ShowGun(int spriteIndex);
    void ChooseLevel(int levelNum);
    void ChooseMode(ShootMode mode);
    void ChooseBG(int index);
    void OpenRotateMode(bool on);
    void Shoot();
    void AutoSwtich(bool on);
    void ChangeMagazine(int num);

    void awake() override;
    // A shake of the phone reloads as the reload button does.
    void update(float dt) override;

  private:
    void reload();
};
