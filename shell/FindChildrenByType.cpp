// Depth-first with an explicit stack: children are pushed in index order, so they come out from
// the last to the first.
#include "shell/FindChildrenByType.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

std::vector<pb::Node*> FindChildrenByType::FindAllChildren(pb::Node* parent, std::string type) {
    std::vector<pb::Node*> found;
    const pb::ComponentType* kind = pb::TypeRegistry::get().find(type);
    if (!kind) {
        pb::Log::warning(fmt::format("没有这种组件类型：{}", type));
        return found;
    }
    if (!parent) return found;
    std::vector<pb::Node*> stack{parent};
    while (!stack.empty()) {
        pb::Node* n = stack.back();
        stack.pop_back();
        if (n->getComponent(*kind)) found.push_back(n);
        for (int i = 0; i < n->childCount(); ++i) stack.push_back(n->child(i));
    }
    return found;
}
