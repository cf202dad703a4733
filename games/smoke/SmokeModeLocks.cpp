// Lock marks follow the shape keys every frame.
#include "games/smoke/SmokeModeLocks.h"

#include "games/smoke/SmokeShapes.h"
#include "platform/core/Prefs.h"

void SmokeModeLocks::update(float) {
    for (std::size_t i = 0; i < lockMarks.size() && i < 6; ++i)
        if (pb::Node* mark = lockMarks[i])
            mark->setActive(pb::Prefs::get().getInt(smokeTypeKey(SmokeType(int(i))), 0) == 0);
}
