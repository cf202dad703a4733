// The snake prank: set up a preview, a trigger mode (touch or wait time) and a wait time, press
// start and hand the phone over; on the trigger the first snake is shown and crawls by itself. A
// quick double tap anywhere hides the snakes and brings the setup controls back.
#pragma once

#include <vector>

#include "platform/core/Node.h"
#include "shell/PrankPanel.h"

class SnakeGamePanel : public PrankPanel {
  public:
    std::vector<pb::Node*> snakeAnims;  // the trigger shows entry 0, whatever the preview

  protected:
    void trigger() override;
    void hidePrank() override;  // the overlay's alpha is left alone
    PanelType returnPanel() const override { return PanelType::MainMenuPanel; }
};
