// A close button that cannot be pressed now (hidden, switched off) leaves the hiding to the key.
#include "shell/BackClose.h"

#include "platform/core/Node.h"
#include "platform/core/Reflect.h"

void BackClose::Close() {
    if (close && close->enabled() && close->interactable && close->node()->activeInHierarchy()) {
        close->click();
        if (!node()->activeSelf()) return;
    }
    node()->setActive(false);
}

void registerBackCloseType() { PB_COMPONENT(BackClose).PB_FIELDS(close).PB_OPS(Close); }
