// The receiving end of the host bridge: the host side calls RewardSuccess on this node by name
// when a rewarded video has succeeded. Also carries the Delete development key, which empties
// the preference store.
#pragma once

#include "platform/core/Component.h"

class RewardNode : public pb::Component {
  public:
    void RewardSuccess();

    ~RewardNode() override;
    void awake() override;
    void update(float dt) override;

  private:
    static RewardNode* live_;  // the receiver that survives stage loads
};
