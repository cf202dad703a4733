// The smoke play panel's set-up, breathing cycle, rewards, colours, shapes and pop-ups.
#include "games/smoke/SmokeGamePanel.h"

#include <algorithm>
#include <string>

#include "games/smoke/SmokeShapes.h"
#include "host/Constant.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/GameManager.h"
#include "shell/Notice.h"
#include "shell/PanelManager.h"
#include "shell/ShowNode.h"

namespace {

// Runs the breathing cycle: SmokeOn starts a draw, update turns the time held into the two gauges,
// and the draw ends through SmokeOff and StartBreath or, once the lungs are full, through Choke.
// Both routines clear isSmoking and hold isBreath until the lung gauge has drained, and SmokeOn
// refuses a new draw meanwhile. Each gauge is worked out from its time field, so the two must be
// reset together. awake wires the buttons and creates the sound source; Init puts the cycle back
// to its start and fills the reward maps that a good exhale is judged by.
constexpr int kVideoCoins = 500;
constexpr int kExhaleCoins = 25;
constexpr int kShapePrice = 300;
constexpr int kRefillPrice = 250;
// Where the mushroom starts each rise.
const glm::vec3 kMushroomStart{70, 246, 0};

// The reward mark's places beside the lung gauge and the fill each one asks for.
constexpr struct {
    // The fill is a share of the lung gauge. With lungFullTime at 3.5 s, the mark at 0.46 asks for
    // a draw of more than 1.61 s and the one at 0.84 for more than 2.94 s.
    float x, y, z, fill;
} kRewardMarks[] = {
    {101, 83, 0, 0.84f},    {121, 63.5f, 0, 0.76f}, {134, 52, 0, 0.72f},
    {151, 26.5f, 0, 0.61f}, {176, -10, 0, 0.46f},
};

pb::Color smokeRgb(SmokeColor c) {
    switch (c) {
        case SmokeColor::白:
            return {1, 1, 1, 1};
        case SmokeColor::青:
        case SmokeColor::蓝:  // the same colour as cyan
            return pb::Color::rgba8(1, 145, 185);
        case SmokeColor::绿:
            return pb::Color::rgba8(108, 166, 1);
        case SmokeColor::黄:
            return pb::Color::rgba8(255, 216, 23);
        case SmokeColor::红:
            return pb::Color::rgba8(230, 43, 60);
        case SmokeColor::粉:
            return pb::Color::rgba8(239, 39, 148);
        case SmokeColor::紫:
            return pb::Color::rgba8(132, 45, 245);
        case SmokeColor::碧:
            return pb::Color::rgba8(23, 254, 204);
        case SmokeColor::橙:
            return pb::Color::rgba8(248, 89, 3);
    }
    // Reached only by a value outside the enumeration, which then shows as white.
    return {1, 1, 1, 1};
}

}  // namespace

void SmokeGamePanel::awake() {
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::SmokeMenuPanel);
    });
    getCoinBtn->addListener([this] {
        clickSound();
        show(getCoinPanel, true);
    });
    getCoinExitBtn->addListener([this] {
        clickSound();
        show(getCoinPanel, false);
    });
    getCoinVideoBtn->addListener([this] {
        clickSound();
        Constant::get().openVideo([this] {
            // The coins are added inside the callback, so opening the video does not pay by
            // itself.
            GameManager::get().SetSmokeCoin(kVideoCoins);
            show(getCoinPanel, false);
        });
    });
    BG_Btn->addListener([this] {
        clickSound();
        if (bgSprites.empty()) return;
        // Steps round the list: with three pictures the index goes 0, 1, 2, 0. The empty check
        // above is needed because an empty list would also give index 0 and read past its end.
        BG_Index = BG_Index >= int(bgSprites.size()) - 1 ? 0 : BG_Index + 1;
        backGround->sprite = bgSprites[std::size_t(BG_Index)];
    });
    colorBtn->addListener([this] {
        clickSound();
        show(colorChangePanel, true);
        Constant::get().changeState(6);
    });
    exitContainBtn->addListener([this] {
        clickSound();
        show(getContainPanel, false);
    });
    containVideoBtn->addListener([this] {
        clickSound();
        Constant::get().openVideo([this] {
            refill();
            show(getContainPanel, false);
        });
    });
    containCoinBtn->addListener([this] {
        clickSound();
        // The balance is checked before anything changes, so a refusal leaves the coins, the
        // container and the pop-up as they were.
        if (GameManager::get().smokeCoinNum < kRefillPrice) return Notice::say("coins");
        GameManager::get().SetSmokeCoin(-kRefillPrice);
        refill();
        show(getContainPanel, false);
    });
    getTypeExitBtn->addListener([this] {
        clickSound();
        show(getTypePanel, false);
    });
    getTypeVideoBtn->addListener([this] {
        clickSound();
        // The shape is the one on offer when the success arrives.
        Constant::get().openVideo([this] {
            // The key must be written before ChangeType, which reads it: with the key still 0 it
            // would offer the shape again instead of selecting it.
            pb::Prefs::get().setInt(smokeTypeKey(needPayType), 1);
            ChangeType(int(needPayType));
            show(getTypePanel, false);
        });
    });
    getTypeCoinBtn->addListener([this] {
        clickSound();
        if (GameManager::get().smokeCoinNum < kShapePrice) return Notice::say("coins");
        pb::Prefs::get().setInt(smokeTypeKey(needPayType), 1);
        GameManager::get().SetSmokeCoin(-kShapePrice);
        ChangeType(int(needPayType));
        show(getTypePanel, false);
    });

    // thisSource is null until this line, and both Init and play hand it on, so awake has to come
    // before them.
    thisSource = node()->addComponent<pb::AudioSource>();
    thisSource->playOnAwake = false;
}

void SmokeGamePanel::Init(int index) {
    PanelBase::Init();
    // A number from outside the picture list (a chooser item numbered wrongly) would read past
    // its end: refuse it and keep the picture shown.
    if (index >= 0 && index < int(levelSprites.size()))
        levelBtn->sprite = levelSprites[std::size_t(index)];
    else
        pb::Log::error("出错");
    BG_Index = 0;
    if (!bgSprites.empty()) backGround->sprite = bgSprites[0];
    // Besides choosing white, this hides the colour panel if it was left open.
    ChangeColor(0);
    // The circle is free: its key is set before ChangeType(0) so that an empty store selects it
    // rather than offering it for sale.
    pb::Prefs::get().setInt(smokeTypeKey(SmokeType::Circle), 1);
    ChangeType(0);

    containerFill->fillAmount = 1;
    lungFill->fillAmount = 0;
    containTimeIndex = 0;
    lungTimeIndex = 0;

    // The maps are filled only while empty, so entries already there are kept. This must precede
    // ReloadRewardIndex, which looks up the arrow's place in them.
    if (rewardPosDic.empty())
        for (int i = 0; i < 5; ++i)
            rewardPosDic[i] = {kRewardMarks[i].x, kRewardMarks[i].y, kRewardMarks[i].z};
    if (rewardFillDic.empty())
        for (int i = 0; i < 5; ++i) rewardFillDic[i] = kRewardMarks[i].fill;
    ReloadRewardIndex();

    choosers::setVolumeFromSwitch(thisSource);

    isSmoking = false;
    show(getTypePanel, false);
    needPayType = SmokeType::Circle;

    // Leaving during an exhale or a choke ended its routine before it could clear the breath:
    // clear it here so that the user can draw at once, and stop what the routine left running
    // (the lung drain, the shake), so that the gauge is empty, at rest, and follows the new draw.
    isBreath = false;
    pb::Tween::kill(lungFill, pb::TweenProp::Fill);
    if (pb::Node* gauge = lungFill->node()->parent())
        if (auto* shake = gauge->getComponent<pb::ClipAnimation>(); shake && shake->isPlaying()) {
            shake->stop();
            shake->rewind();
        }
    lungFill->node()->setLocalPosition(glm::vec3(0.f));

    // A shape still on screen when the panel was left would play again on the panel's show:
    // none is up on a reopened panel, and the mushroom's rise ends where it began.
    for (pb::Node* shape : {circleSmoke, circleSmoke1, circleSmoke2, loveSmoke, kissSmoke,
                            birdSmoke, butterflySmoke, mushroomSmoke})
        show(shape, false);
    if (mushroomSmoke) {
        pb::Tween::kill(mushroomSmoke);
        mushroomSmoke->setLocalPosition(kMushroomStart);
    }
}

void SmokeGamePanel::SmokeOn() {
    if (isBreath) return;
    // An empty container is noticed at the press: the refill pop-up opens and no draw begins.
    if (containerFill->fillAmount <= 0) {
        show(getContainPanel, true);
        return;
    }
    play(xiqiClip, true);
    isSmoking = true;
}

void SmokeGamePanel::SmokeOff() {
    // After a choke the user still has to let go; isSmoking is already false by then, so that
    // release does not start a second breath.
    if (!isSmoking) return;
    play(huqiClip, false);
    startRoutine(StartBreath());
    pb::Log::log("1");
}

void SmokeGamePanel::update(float dt) {
    if (isSmoking) {
        // Counted in exact frame time, so that a draw of N frames fills exactly N frames' worth
        // and the container runs out in the frame that reaches its time.
        if (containerFill->fillAmount > 0) {
            // The field is handed to the watch before each step because Init and refill reset only
            // the field.
            containWatch_.follow(containTimeIndex);
            containWatch_.add(dt);
            containTimeIndex = containWatch_.seconds();
            if (!containWatch_.reached(containFullTime)) {
                // With 20 s in a full container, 5 s of drawing leave (20 - 5) / 20 = 0.75.
                containerFill->fillAmount = (containFullTime - containTimeIndex) / containFullTime;
            } else {
                // Running out does not end the draw: the lungs go on filling until the release or
                // a choke.
                containerFill->fillAmount = 0;
                containTimeIndex = containFullTime;
            }
        } else {
            pb::Log::error("出错");
        }

        if (lungFill->fillAmount < 1) {
            lungWatch_.follow(lungTimeIndex);
            lungWatch_.add(dt);
            lungTimeIndex = lungWatch_.seconds();
            if (!lungWatch_.reached(lungFullTime)) {
                // With lungFullTime at 3.5 s, 1.75 s of drawing fill the gauge to 0.5.
                lungFill->fillAmount = lungTimeIndex / lungFullTime;
            } else {
                lungFill->fillAmount = 1;
                startRoutine(Choke());
            }
        } else {
            pb::Log::error("出错");
        }
    }

    if (pb::Engine::get().input.keyDown(pb::Key::K))
        pb::Log::log(std::to_string(rewardFillDic.size()));
}

pb::Routine SmokeGamePanel::StartBreath() {
    isSmoking = false;
    isBreath = true;

    auto mark = rewardFillDic.find(rewardIndex);
    // The level must be above the mark, not just at it: 0.5 beats the mark at 0.46 but not the one
    // at 0.61. SmokeMarkLook makes the same comparison, so keep the two alike.
    if (mark != rewardFillDic.end() && lungFill->fillAmount > mark->second) {
        // Set before ChangeNowAnimColor, which tints the node held here; the colour in turn is set
        // before the puff plays.
        nowPlaySmokeAnim = shapeNode(nowType);
        ChangeNowAnimColor();
        if (nowType == SmokeType::Circle) {
            show(circleSmoke, true);
            show(circleSmoke1, true);
            show(circleSmoke2, true);
        } else if (nowType == SmokeType::Mushroom) {
            // The last rise left the node at y 450, so it goes back to its start before the next
            // one.
            mushroomSmoke->setLocalPosition(kMushroomStart);
            pb::Tween::moveY(mushroomSmoke, 450, 1);
            show(mushroomSmoke, true);
        } else {
            show(nowPlaySmokeAnim, true);
        }
        smokeEffct->play();
        GameManager::get().SetSmokeCoin(kExhaleCoins);
        // The mark moves after a rewarded exhale or a choke; a weak puff leaves it where it is.
        ReloadRewardIndex();
    } else {
        smokeEffct->play();
    }

    // The drain lasts in proportion to the draw: 1.75 s of a 3.5 s capacity gives 1 s, and full
    // lungs give 2 s.
    const float t = 2 * lungTimeIndex / lungFullTime;
    pb::Tween::fill(lungFill, 0, t);
    co_await pb::seconds(t);
    // The breath ends and the lung time returns to zero in the same step, so the next draw starts
    // from an empty count.
    isBreath = false;
    lungTimeIndex = 0;
}

// Started by update when the lungs are full. It drains them as StartBreath does but gives no coins
// and no shape, and moves the mark.
pb::Routine SmokeGamePanel::Choke() {
    isSmoking = false;
    isBreath = true;
    ReloadRewardIndex();
    pb::ClipAnimation* shake = lungFill->node()->parent()->getComponent<pb::ClipAnimation>();
    if (shake && !shake->clips.empty()) shake->play(shake->clips.front().name);
    const float t = 2 * lungTimeIndex / lungFullTime;
    pb::Tween::fill(lungFill, 0, t);
    play(chokeClip, false);
    co_await pb::seconds(t);
    if (shake) shake->stop();
    // The shake may stop part-way through a swing, so the gauge is put back at rest.
    lungFill->node()->setLocalPosition(glm::vec3(0.f));
    isBreath = false;
    lungTimeIndex = 0;
}

// A number outside 0 to 9 keeps the present colour, but the panel closes either way.
void SmokeGamePanel::ChangeColor(int colorIndex) {
    if (colorIndex >= 0 && colorIndex <= 9)
        nowColor = SmokeColor(colorIndex);
    else
        pb::Log::error("出错");
    show(colorChangePanel, false);
}

// An owned shape is selected and its button highlighted. One whose key is 0 becomes the shape on
// offer, and nowType stays as it was until the purchase calls this again.
void SmokeGamePanel::ChangeType(int typeIndex) {
    if (typeIndex < 0 || typeIndex > 5) {
        pb::Log::error("出错");
        return;
    }
    const SmokeType type = SmokeType(typeIndex);
    if (pb::Prefs::get().getInt(smokeTypeKey(type), 0) != 0) {
        nowType = type;
        for (std::size_t i = 0; i < smokeModes.size(); ++i)
            choosers::tint(smokeModes[i], int(i) == typeIndex);
    } else {
        needPayType = type;
        show(getTypePanel, true);
    }
}

void SmokeGamePanel::ReloadRewardIndex() {
    // A scripted draw may lie outside the five places; keep the mark on one of them.
    rewardIndex = std::clamp(pb::Random::range(0, 5), 0, 4);
    // The same index picks the arrow's place and the fill asked for, so the two change together.
    auto pos = rewardPosDic.find(rewardIndex);
    if (pos != rewardPosDic.end()) rewardArrow->setLocalPosition(pos->second);
}

void SmokeGamePanel::ChangeNowAnimColor() {
    const int c = int(nowColor);
    if (c < 0 || c > 9) {
        pb::Log::error("出错");
        return;
    }
    const pb::Color rgb = smokeRgb(nowColor);
    smokeEffct->startColor = rgb;
    pb::Image* img = nowPlaySmokeAnim ? nowPlaySmokeAnim->getComponent<pb::Image>() : nullptr;
    if (img) img->color = rgb;
    // nowPlaySmokeAnim holds only the first ring, so the other two are tinted here.
    if (nowPlaySmokeAnim == circleSmoke && img) {
        for (pb::Node* ring : {circleSmoke1, circleSmoke2})
            if (auto* r = ring->getComponent<pb::Image>()) r->color = img->color;
    }
}

pb::Node* SmokeGamePanel::shapeNode(SmokeType type) const {
    switch (type) {
        case SmokeType::Circle:
            return circleSmoke;
        case SmokeType::Love:
            return loveSmoke;
        case SmokeType::Kiss:
            return kissSmoke;
        case SmokeType::Bird:
            return birdSmoke;
        case SmokeType::Butterfly:
            return butterflySmoke;
        case SmokeType::Mushroom:
            return mushroomSmoke;
    }
    return circleSmoke;
}

void SmokeGamePanel::play(pb::AudioClip* clip, bool loop) {
    AudioManager::get().PlayVoiceByClip(clip, thisSource, loop);
}

// Both values are needed, as update works out the fill from the time: with 15 s of 20 still
// counted, the next draw would drop the gauge back to about 0.25.
void SmokeGamePanel::refill() {
    containerFill->fillAmount = 1;
    containTimeIndex = 0;
}
