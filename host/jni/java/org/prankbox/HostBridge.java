// The host side's way back into the game: a call by node name and operation name, such as
// HostBridge.sendMessage("RewardNode", "RewardSuccess"). Any thread may call it; the game runs
// the operation at the start of its next frame.
package org.prankbox;

public final class HostBridge {
    private HostBridge() {}

    public static native void sendMessage(String target, String operation);
}
