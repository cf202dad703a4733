// The lightsaber play panel: one hilt of a list at a time; a touch on the saber lights the blade
// (it grows out of the hilt with an ignition sound and a humming loop) and letting go puts it out.
// Lit time drains a 10 s energy bar, after which a refill is offered. A colour button opens a hue
// slider (and lights the saber while it is open); previous and next saber, a background chooser
// and the return to the chooser complete the panel.
#pragma once

#include <vector>

#include "platform/anim/SpriteRenderer.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FrameTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "shell/PanelBase.h"

class LightSaberGamePanel : public PanelBase {
  public:
    int levelIndex = 0;
    pb::Button* lastBtn = nullptr;
    pb::Button* nextBtn = nullptr;
    pb::Button* returnBtn = nullptr;
    pb::Button* backGroundBtn = nullptr;
    pb::Button* BG_ExitBtn = nullptr;
    pb::Button* colorBtn = nullptr;
    pb::Button* getEnergyBtn = nullptr;
    pb::Slider* colorSlider = nullptr;
    pb::SpriteRenderer* saberImg = nullptr;  // held for the layout; no behaviour uses it
    pb::Image* BG_Img = nullptr;
    std::vector<pb::Node*> saberSprites;        // one hilt per saber
    std::vector<float> lightColorsSliderValue;  // each saber's default colour on the slider
    std::vector<pb::Picture*> BG_Sprites;
    std::vector<pb::Image*> BG_BtnImg;  // the background buttons' images, same order
    pb::Node* saberEffect = nullptr;
    pb::Node* saberLight = nullptr;  // the blade; its local y scale is its length, 0 to 7
    pb::SpriteRenderer* lightColor = nullptr;
    pb::Image* energy = nullptr;  // its fill is the energy left
    pb::Node* BG_choosePanel = nullptr;
    pb::Node* getEnergyPanel = nullptr;
    pb::Node* touchHint = nullptr;
    pb::Node* touchAnim = nullptr;
    bool openSaber = false;
    bool haveEnergy = true;
    float timeIndex = 0;   // blade timer: grows while the blade extends, shrinks as it retracts
    float colorValue = 0;  // the varying channel of the last colour
    pb::AudioSource* thisSource = nullptr;
    pb::AudioClip* saberOpenClip = nullptr;
    pb::AudioClip* saberOnClip = nullptr;
    pb::AudioClip* saberCloseClip = nullptr;

    using PanelBase::Init;
    void Init(int index) override;
    void ShowSaber(int spriteIndex);
    void ChooseLevel(int levelNum);
    void ChooseBG(int index);
    void SaberOn();
    void SaberOff();
    void GetEnergy();

    void awake() override;
    void update(float dt) override;

  private:
    void colorToggle();
    void showNavigation(bool on);
    void setBladeLength(float y);
    void drainEnergy(float dt);
    void applySliderColor();

    void refill();

    pb::Countdown energyLeft_;  // lit time left, exact to the frame; the energy's fill mirrors it
    float shownFill_ = 1;       // the fill as last written, to take up one written from outside
};
