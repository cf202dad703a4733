// Shows or hides what a layout reference points at; an empty reference is left alone.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"

inline void show(pb::Node* n, bool on) {
    if (n) n->setActive(on);
}

inline void show(pb::Component* c, bool on) {
    if (c) show(c->node(), on);
}
