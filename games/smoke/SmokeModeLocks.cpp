// Lock marks follow the shape keys every frame.
#include "SmokeModeLocks.h"

#include "Prefs.h"
#include "SmokeShapes.h"

void SmokeModeLocks::update(float) {
    for (std::size_t i = 0; i < lockMarks.size() && i < 6; ++i)
        if (pb::Node* mark = lockMarks[i])
            mark->setActive(pb::Prefs::get().getInt(smokeTypeKey(SmokeType(int(i))), 0) == 0);
}
