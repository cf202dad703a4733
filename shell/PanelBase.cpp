// Default panel set-up: show the panel; an index the panel cannot use is reported.
#include "shell/PanelBase.h"

#include "platform/core/Log.h"

void PanelBase::Init() { node()->setActive(true); }

void PanelBase::Init(int /*index*/) {
    node()->setActive(true);
    pb::Log::error("未重写方法");
}
