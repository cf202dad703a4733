// Collects every node of a subtree that carries a component of a kind (derived kinds included),
// hidden nodes and the subtree's root too.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"

class FindChildrenByType : public pb::Component {
  public:
    // type: a registered component type name ("PanelBase" also finds every panel).
    std::vector<pb::Node*> FindAllChildren(pb::Node* parent, std::string type);
};
