// On Android: makes the activity that SDL runs in the host the bridge calls, and binds the host
// side's call-back entry. Called once at start-up, on the UI thread.
#pragma once

namespace pb {

// False (with the reason in the log) when the activity or the HostBridge class is not there.
bool installAndroidHost();

}  // namespace pb
