// The lock marks on the smoke-shape buttons: each mark shows while its shape's key is 0, so a
// shape bought on the play panel loses its lock at once and a cleared store brings it back.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"

class SmokeModeLocks : public pb::Component {
  public:
    std::vector<pb::Node*> lockMarks;  // by shape value; null where a shape has no mark

    void update(float dt) override;
};
