// The lightsaber play panel's set-up, blade, energy, colour and background chooser.
#include "games/lightsaber/LightSaberGamePanel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/PanelManager.h"
#include "shell/ShowNode.h"

namespace {

constexpr float kFullLength = 7;    // the blade's y scale when fully out
constexpr float kGrowTime = 0.3f;   // seconds to grow out, and to retract
constexpr double kEnergyTime = 10;  // seconds of lit time a full bar lasts

void playShared(pb::AudioClip* clip) { AudioManager::get().PlayVoiceByClip(clip, false); }

// The blade colour along a hue circle in six equal segments, from red through magenta, blue,
// cyan, green and yellow back to red. False for a value outside 0 to 1.
bool hueColor(float v, pb::Color& out, float& varying) {
    if (!(v >= 0.f && v <= 1.f)) return false;
    float r, g, b;
    if (v > 0.8333333f) {
        r = 1, g = varying = 6 * (1 - v), b = 0;  // yellow -> red
    } else if (v > 0.6666667f) {
        r = varying = 6 * (v - 0.6666667f), g = 1, b = 0;  // green -> yellow
    } else if (v > 0.5f) {
        r = 0, g = 1, b = varying = 6 * (0.6666667f - v);  // cyan -> green
    } else if (v > 0.33333334f) {
        r = 0, g = varying = 6 * (v - 0.33333334f), b = 1;  // blue -> cyan
    } else if (v > 0.16666667f) {
        r = varying = 6 * (0.33333334f - v), g = 0, b = 1;  // magenta -> blue
    } else {
        r = 1, g = 0, b = varying = 6 * v;  // red -> magenta
    }
    out = pb::Color{r, g, b, 1};
    return true;
}

}  // namespace

void LightSaberGamePanel::awake() {
    nextBtn->addListener([this] {
        clickSound();
        // At the ends of the int range a refused number wraps too: no arithmetic overflows.
        const int last = int(saberSprites.size()) - 1;
        levelIndex = levelIndex == last || levelIndex == INT_MAX ? 0 : levelIndex + 1;
        ShowSaber(levelIndex);
    });
    lastBtn->addListener([this] {
        clickSound();
        const int last = int(saberSprites.size()) - 1;
        levelIndex = levelIndex == 0 || levelIndex == INT_MIN ? last : levelIndex - 1;
        ShowSaber(levelIndex);
    });
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::LightSaberMenuPanel);
    });
    colorBtn->addListener([this] {
        clickSound();
        colorToggle();
    });
    backGroundBtn->addListener([this] {
        clickSound();
        choosers::openBackgroundChooser(BG_choosePanel);
    });
    BG_ExitBtn->addListener([this] {
        clickSound();
        show(BG_choosePanel, false);
    });
    getEnergyBtn->addListener([this] {
        clickSound();
        GetEnergy();
        show(getEnergyPanel, false);
    });

    thisSource = node()->addComponent<pb::AudioSource>();
    thisSource->playOnAwake = false;
}

void LightSaberGamePanel::Init(int index) {
    PanelBase::Init();
    levelIndex = index;
    refill();
    colorSlider->setValue(0.5f);
    show(colorSlider->node(), false);
    show(saberEffect, false);
    haveEnergy = true;
    setBladeLength(0);
    // Whatever the last visit left behind (slider open, saber lit), the panel opens switched
    // off: navigation shown and the blade timer back at 0, so that the next ignition grows the
    // blade from the hilt again.
    timeIndex = 0;
    showNavigation(true);
    show(BG_choosePanel, false);
    show(getEnergyPanel, false);
    show(touchHint, true);
    show(touchAnim, true);
    ShowSaber(levelIndex);
    ChooseBG(3);
    choosers::setVolumeFromSwitch(thisSource);
    thisSource->stop();
    openSaber = false;
}

void LightSaberGamePanel::ShowSaber(int spriteIndex) {
    // A number from outside the list (a chooser item numbered wrongly) would read past its end:
    // refuse it and keep the saber shown.
    if (spriteIndex < 0 || spriteIndex >= int(saberSprites.size())) {
        pb::Log::error("出错");
        return;
    }
    for (pb::Node* n : saberSprites) show(n, false);
    show(saberSprites[std::size_t(spriteIndex)], true);
    // The layout's default colour goes in as written: one outside 0 to 1 is reported each frame.
    // The loader keeps the colours as long as the sabers.
    colorSlider->value = lightColorsSliderValue[std::size_t(spriteIndex)];
}

void LightSaberGamePanel::ChooseLevel(int levelNum) {
    levelIndex = levelNum;
    ShowSaber(levelNum);
}

void LightSaberGamePanel::ChooseBG(int index) {
    for (std::size_t i = 0; i < BG_BtnImg.size(); ++i)
        choosers::tint(BG_BtnImg[i], int(i) == index);
    // Unlike the buttons, the pictures cannot be read past their end.
    if (index < 0 || index >= int(BG_Sprites.size())) {
        pb::Log::error("出错");
        return;
    }
    choosers::showBackground(BG_Img, BG_Sprites[std::size_t(index)], BG_choosePanel);
}

void LightSaberGamePanel::SaberOn() {
    if (!haveEnergy) return;
    openSaber = true;
    show(saberEffect, true);
    showNavigation(false);
    show(touchHint, false);
    show(touchAnim, false);
    playShared(saberOpenClip);
    AudioManager::get().PlayVoiceByClip(saberOnClip, thisSource, true);
}

void LightSaberGamePanel::SaberOff() {
    openSaber = false;
    show(saberEffect, false);
    showNavigation(true);
    if (haveEnergy) {
        playShared(saberCloseClip);
        thisSource->stop();
    }
}

void LightSaberGamePanel::GetEnergy() {
    haveEnergy = true;
    refill();
}

void LightSaberGamePanel::refill() {
    energy->fillAmount = shownFill_ = 1;
    energyLeft_.start(kEnergyTime);
}

void LightSaberGamePanel::colorToggle() {
    pb::Node* slider = colorSlider->node();
    if (slider->activeSelf()) {
        show(slider, false);
        showNavigation(true);
        openSaber = false;
        show(saberEffect, false);
        if (haveEnergy) {
            playShared(saberCloseClip);
            thisSource->stop();
        }
    } else {
        show(slider, true);
        showNavigation(false);
        openSaber = true;
        show(saberEffect, true);
        if (haveEnergy) {
            playShared(saberOpenClip);
            AudioManager::get().PlayVoiceByClip(saberOnClip, thisSource, true);
        }
    }
}

void LightSaberGamePanel::showNavigation(bool on) {
    show(lastBtn->node(), on);
    show(nextBtn->node(), on);
}

void LightSaberGamePanel::setBladeLength(float y) {
    glm::vec3 s = saberLight->localScale();
    s.y = y;
    saberLight->setLocalScale(s);
}

void LightSaberGamePanel::update(float dt) {
    const float y = saberLight->localScale().y;
    const float t = std::clamp(timeIndex / kGrowTime, 0.f, 1.f);
    if (openSaber) {
        if (y < kFullLength) {
            setBladeLength(kFullLength * t);
            timeIndex += dt;
        }
        drainEnergy(dt);
        if (energy->fillAmount <= 0) {
            openSaber = false;
            haveEnergy = false;
            show(getEnergyPanel, true);
            show(colorSlider->node(), false);
            playShared(saberCloseClip);
            thisSource->stop();
        }
    } else if (y > 0) {
        setBladeLength(kFullLength * t);
        timeIndex -= dt;
    }
    applySliderColor();
}

void LightSaberGamePanel::drainEnergy(float dt) {
    // Counted on the frame-exact time base, so that 10 s of frames empty the bar on the frame
    // that completes them rather than one early or late; a fill set from outside is taken up.
    if (energy->fillAmount != shownFill_)
        energyLeft_.start(std::clamp(double(energy->fillAmount), 0.0, 1.0) * kEnergyTime);
    energyLeft_.tick(dt);
    const double left = energyLeft_.running() ? energyLeft_.left() / kEnergyTime : 0.0;
    energy->fillAmount = shownFill_ = float(std::clamp(left, 0.0, 1.0));
}

void LightSaberGamePanel::applySliderColor() {
    pb::Color c;
    float varying = 0;
    if (!hueColor(colorSlider->value, c, varying)) {
        pb::Log::error("出错");
        return;
    }
    lightColor->color = c;
    colorValue = varying;
}
