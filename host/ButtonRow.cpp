// Runs every frame: buttons decide on their first frame, after which the row settles at once.
#include "host/ButtonRow.h"

#include <vector>

void ButtonRow::update(float /*dt*/) {
    std::vector<pb::Node*> shown;
    for (int i = 0, n = node()->childCount(); i < n; ++i)
        if (node()->child(i)->activeSelf()) shown.push_back(node()->child(i));
    const float first = -0.5f * spacing * float(shown.size() > 0 ? shown.size() - 1 : 0);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        glm::vec3 p = shown[i]->localPosition();
        p.x = first + spacing * float(i);
        shown[i]->setLocalPosition(p);
    }
}
