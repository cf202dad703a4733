// The broken-screen prank: set up a level, a trigger mode (touch or wait time) and a wait time,
// press start and hand the phone over; on the trigger the level's crack shows over the screen
// with a crack sound (level 8 lets a snake crawl instead). A quick double tap anywhere clears it
// and brings the setup controls back.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Node.h"
#include "shell/PrankPanel.h"

class ScreenGamePanel : public PrankPanel {
  public:
    static constexpr int kSnakeLevel = 8;  // shows snakeAnim instead of a crack

    std::vector<pb::Picture*> brokenSprites;  // crack per level, indexed like imgSprites
    pb::Node* snakeAnim = nullptr;            // what level 8 shows
    pb::AudioClip* brokenClip = nullptr;

    void ShowBroken();
    // Also: a shake of the phone breaks the glass in touch mode, struck at the screen's centre.
    void update(float dt) override;

  protected:
    void trigger() override;
    void hidePrank() override;
    PanelType returnPanel() const override { return PanelType::ScreenMenuPanel; }
};
