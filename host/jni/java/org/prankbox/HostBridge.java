// The host side's way back into the game: a call by node name and operation name, such as
// HostBridge.sendMessage("RewardNode", "RewardSuccess"). Any thread may call it; the game runs
// the operation at the start of its next frame.
package org.prankbox;

public final class HostBridge {
    private HostBridge() {}

    public static native void sendMessage(String target, String operation);

    // The activity calls this when Android cancels the touch under way (MotionEvent.ACTION_CANCEL:
    // a system gesture or a dialog took it over), before passing the event on to SDL, which
    // reports it as an ordinary lift. The press then ends without a click. Any thread.
    public static native void touchCancelled();
}
