// The smoke play panel: hold the draw control to inhale (the container empties, the lungs fill),
// let go to exhale (a puff, and above the reward mark a coloured smoke shape and 25 coins), hold
// too long and choke. Backgrounds, smoke colours and shapes, refills and coin videos around it.
#pragma once

#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

#include "games/smoke/SmokeEnums.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FrameTime.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shell/CoinPanel.h"

// coinText, between getCoinVideoBtn and BG_Btn in the panel's own order, comes from CoinPanel.
class SmokeGamePanel : public CoinPanel {
  public:
    pb::Button* returnBtn = nullptr;
    pb::Button* getCoinBtn = nullptr;
    pb::Node* getCoinPanel = nullptr;
    pb::Button* getCoinExitBtn = nullptr;
    pb::Button* getCoinVideoBtn = nullptr;
    pb::Button* BG_Btn = nullptr;
    int BG_Index = 0;
    pb::Image* backGround = nullptr;
    std::vector<pb::Picture*> bgSprites;
    pb::Button* colorBtn = nullptr;
    pb::Node* colorChangePanel = nullptr;
    SmokeColor nowColor = SmokeColor::白;
    std::vector<pb::Picture*> levelSprites;
    pb::Image* levelBtn = nullptr;
    pb::Node* getContainPanel = nullptr;
    pb::Button* exitContainBtn = nullptr;
    pb::Button* containVideoBtn = nullptr;
    pb::Button* containCoinBtn = nullptr;
    pb::Image* containerFill = nullptr;
    float containFullTime = 20.f;
    float containTimeIndex = 0;
    pb::Image* lungFill = nullptr;
    float lungFullTime = 3.5f;
    float lungTimeIndex = 0;
    std::vector<pb::Image*> smokeModes;
    SmokeType nowType = SmokeType::Circle;
    bool isSmoking = false;
    bool isBreath = false;
    std::map<int, glm::vec3> rewardPosDic;
    std::map<int, float> rewardFillDic;
    int rewardIndex = 0;
    pb::Node* rewardArrow = nullptr;
    pb::ParticleEmitter* smokeEffct = nullptr;
    pb::Node* circleSmoke = nullptr;
    pb::Node* circleSmoke1 = nullptr;
    pb::Node* circleSmoke2 = nullptr;
    pb::Node* loveSmoke = nullptr;
    pb::Node* kissSmoke = nullptr;
    pb::Node* birdSmoke = nullptr;
    pb::Node* butterflySmoke = nullptr;
    pb::Node* mushroomSmoke = nullptr;
    pb::Node* nowPlaySmokeAnim = nullptr;
    pb::AudioSource* thisSource = nullptr;
    pb::AudioClip* xiqiClip = nullptr;
    pb::AudioClip* huqiClip = nullptr;
    pb::AudioClip* chokeClip = nullptr;
    pb::Node* getTypePanel = nullptr;
    pb::Button* getTypeExitBtn = nullptr;
    pb::Button* getTypeVideoBtn = nullptr;
    pb::Button* getTypeCoinBtn = nullptr;
    SmokeType needPayType = SmokeType::Circle;

    using PanelBase::Init;
    void Init(int index) override;
    void SmokeOn();
    void SmokeOff();
    void ChangeColor(int colorIndex);
    void ChangeType(int typeIndex);
    void ReloadRewardIndex();
    void ChangeNowAnimColor();

    pb::Routine StartBreath();
    pb::Routine Choke();

    void awake() override;
    void update(float dt) override;

  private:
    pb::Node* shapeNode(SmokeType type) const;
    void play(pb::AudioClip* clip, bool loop);
    void refill();

    // Exact counts behind the two time fields, which stay the fields of record.
    pb::Stopwatch containWatch_, lungWatch_;
};
