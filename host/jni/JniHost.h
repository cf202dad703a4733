// The host activity reached through JNI: each call looks the method up by name on the current
// activity with the signature that its arguments and result give; a failure (no such method,
// a Java exception) is cleared and thrown as a HostCallError. The host side
// calls back through the Java class org.prankbox.HostBridge, whose native sendMessage queues
// the call for the next frame.
#pragma once

#include <jni.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Platform.h"

namespace pb {

class JniHost : public HostActivity {
  public:
    // Gives a new local reference to the current activity (or null); asked on every call, so
    // nothing of the activity is kept between calls.
    using ActivitySource = std::function<jobject(JNIEnv*)>;

    // The thread that makes the host is the only one that may call through it: the activity's
    // methods expect the program's own thread, and a JNIEnv belongs to one thread. A call from
    // any other thread is refused (an error in the log, no answer).
    JniHost(JavaVM* vm, ActivitySource currentActivity);

    Value call(const std::string& method, const std::vector<Value>& args,
               std::optional<TypeInfo::Kind> result) override;

    // The JNI signature for these arguments and this result ("(ILjava/lang/String;)Z"); empty
    // when a type has no Java counterpart here.
    static std::string signature(const std::vector<Value>& args,
                                 std::optional<TypeInfo::Kind> result);

    // Binds org.prankbox.HostBridge.sendMessage(String, String) to the host-message queue, and
    // HostBridge.touchCancelled() to the input's posted cancel.
    static bool registerNatives(JNIEnv* env, jclass hostBridge);

    // UTF-8 to a Java string and back, surrogate pairs included; a null string reads as "".
    static jstring toJava(JNIEnv* env, const std::string& utf8);
    static std::string fromJava(JNIEnv* env, jstring s);

  private:
    JNIEnv* env() const;
    // Clears a pending exception; its description for the log, or "" when none was pending.
    static std::string takeException(JNIEnv* env);

    JavaVM* vm_;
    ActivitySource currentActivity_;
    std::thread::id owner_;
};

}  // namespace pb
