// Input state for the current frame: the primary pointer (mouse button or first touch) and the
// development keys. The front end (window or scenario driver) writes it before a frame.
#pragma once

#include <glm/vec2.hpp>
#include <set>
#include <string>

namespace pb {

// Back is the Android back key (Escape on the desktop).
enum class Key { Delete, G, K, S, A, Back };

struct Input {
    // Primary pointer, screen pixels, origin bottom left, y up.
    bool pointerDown = false;  // went down in this frame
    bool pointerHeld = false;  // is down (includes the frame it went down)
    bool pointerUp = false;    // went up in this frame
    // The latest press to end in this frame was cancelled: the system took the touch over (a
    // gesture, a call), so the release is no tap and clicks nothing.
    bool pointerCancelled = false;
    bool pointerMoved = false;
    glm::vec2 pointerPos{0, 0};
    glm::vec2 pointerDelta{0, 0};  // movement in this frame
    std::set<Key> keysDown;        // went down in this frame

    bool keyDown(Key k) const { return keysDown.count(k) != 0; }

    // Front-end helpers; several may happen in one frame.
    void press(glm::vec2 p);
    void move(glm::vec2 p);
    void release();
    // The system cancelled the touch: a press held now ends without a click; a lift already seen
    // in this frame (the platform reports a cancel as a lift, then says why) clicks nothing; a
    // press that began in this frame after another ended is dropped.
    void cancelPointer();
    void endFrame();  // clears the per-frame flags

    // From any thread (the Android activity's, the page's handler): the front end takes a posted
    // cancel once its events are read and cancels the pointer in that frame.
    static void postCancel();
    static bool takePostedCancel();
};

bool keyFromName(const std::string& name, Key& out);  // "Delete", "G", "K", "S", "A", "Back"

}  // namespace pb
