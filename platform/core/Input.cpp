// Pointer and key state kept by the front end for one frame.
#include "platform/core/Input.h"

#include <atomic>

namespace pb {

void Input::press(glm::vec2 p) {
    // Adds to the delta instead of setting it, since several presses and moves may fall in one
    // frame. A press away from the last position counts the jump as movement but leaves
    // pointerMoved alone.
    pointerDelta += p - pointerPos;
    pointerPos = p;
    pointerDown = true;
    pointerHeld = true;
}

void Input::move(glm::vec2 p) {
    if (p == pointerPos) return;
    pointerDelta += p - pointerPos;
    pointerPos = p;
    pointerMoved = true;
}

void Input::release() {
    pointerHeld = false;
    pointerUp = true;
}

void Input::cancelPointer() {
    // All three flags together mean one press ended and another began in this frame. Only the
    // newer one is dropped; the earlier release keeps pointerUp without being marked cancelled.
    if (pointerHeld && pointerDown && pointerUp) {
        pointerDown = pointerHeld = false;
        return;
    }
    if (pointerHeld) {
        pointerHeld = false;
        pointerUp = true;
    }
    if (pointerUp) pointerCancelled = true;
}

namespace {
std::atomic<bool> gPostedCancel{false};
}  // namespace

void Input::postCancel() { gPostedCancel.store(true); }
// Reads and clears in one atomic step, so a cancel posted meanwhile from another thread isn't
// lost; several posts before a take count as one.
bool Input::takePostedCancel() { return gPostedCancel.exchange(false); }

// pointerHeld and pointerPos stay, as a hold spans frames and the next delta is measured from the
// last position.
void Input::endFrame() {
    pointerDown = false;
    pointerUp = false;
    pointerCancelled = false;
    pointerMoved = false;
    pointerDelta = {0, 0};
    keysDown.clear();
}

bool keyFromName(const std::string& name, Key& out) {
    static const std::pair<const char*, Key> keys[] = {
        {"Delete", Key::Delete}, {"G", Key::G}, {"K", Key::K},
        {"S", Key::S},           {"A", Key::A}, {"Back", Key::Back}};
    for (auto& [n, k] : keys)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

}  // namespace pb
