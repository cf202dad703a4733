// One smokable on the smoke chooser: its number, its persistent lock and the tap that either
// opens the play panel with it or offers the unlock.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"

class SmokeItem : public pb::Component {
  public:
    int levelIndex = 0;
    bool isLocked = false;
    pb::Node* lockImg = nullptr;
    pb::Button* thisBtn = nullptr;  // the button on this node, taken on the first frame

    // Recomputes the lock from the store: numbers 0 to 3 are always open, the others only once
    // their key holds exactly 1.
    void CheckLocked();
    // Unlocks for good: the key is written, the lock picture goes.
    void DisLock();

    std::string key() const { return "SmokeItem" + std::to_string(levelIndex); }

    void start() override;
};
