// Small views that make a set-up panel say what is chosen, read from the panel's own fields by
// name (so a panel needs no code for them): the chosen design's name, a mark on the chosen entry
// of a list, a row greyed out while a mode makes it moot, and a gauge of a count.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Shows texts[panel.field] in text.
class ChoiceLabel : public pb::Component {
  public:
    pb::Component* panel = nullptr;
    std::string field = "levelIndex";
    std::vector<std::string> texts;
    pb::Text* text = nullptr;

    void update(float dt) override;
    void onEnable() override { update(0); }
};

// Shows mark while panel.field equals value.
class ChoiceMark : public pb::Component {
  public:
    pb::Component* panel = nullptr;
    std::string field = "waitTime";
    int value = 0;
    pb::Node* mark = nullptr;

    void update(float dt) override;
    void onEnable() override { update(0); }
};

// Draws the listed images and texts at dimAlpha of their own alpha while panel.field (a flag)
// equals when; only the look changes, the controls still work.
class FlagDim : public pb::Component {
  public:
    pb::Component* panel = nullptr;
    std::string field = "isTouchMode";
    bool when = true;
    float dimAlpha = 0.35f;
    std::vector<pb::Image*> images;
    std::vector<pb::Text*> texts;

    void awake() override;
    void update(float dt) override;
    void onEnable() override { update(0); }

  private:
    std::vector<float> imageAlpha_, textAlpha_;  // their own alpha, taken when first shown
    bool dimmed_ = false;
};

// Fills image (its fill amount) with panel.field / full, 0 to 1, and gives it doneColor once
// full: a hold's progress.
class FieldFill : public pb::Component {
  public:
    pb::Component* panel = nullptr;
    std::string field = "timeIndex";
    float full = 1;
    pb::Image* image = nullptr;
    pb::Color doneColor{1, 1, 1, 1};

    void awake() override;
    void update(float dt) override;
    void onEnable() override { update(0); }

  private:
    pb::Color color_{1, 1, 1, 1};  // the image's own colour while filling
};

void registerChoiceViewTypes();
