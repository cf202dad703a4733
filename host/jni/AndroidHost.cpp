// The current activity is asked from SDL on every call. HostBridge is looked up through the
// activity's own class loader: FindClass on a native thread sees only the system classes.
#include "host/jni/AndroidHost.h"

#include <SDL_system.h>

#include <memory>

#include "host/jni/JniHost.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"

namespace pb {

namespace {

jclass loadAppClass(JNIEnv* env, jobject activity, const char* dottedName) {
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getLoader =
        env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(activity, getLoader) : nullptr;
    jclass result = nullptr;
    if (loader && !env->ExceptionCheck()) {
        jclass loaderClass = env->GetObjectClass(loader);
        jmethodID loadClass =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jstring name = env->NewStringUTF(dottedName);
        if (loadClass && name)
            result = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        if (name) env->DeleteLocalRef(name);
        env->DeleteLocalRef(loaderClass);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        result = nullptr;
    }
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(activityClass);
    return result;
}

}  // namespace

bool installAndroidHost() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        Log::error("没有 JNI 环境，宿主不可用");
        return false;
    }
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) {
        Log::error("没有宿主活动，宿主不可用");
        return false;
    }
    jclass bridge = loadAppClass(env, activity, "org.prankbox.HostBridge");
    env->DeleteLocalRef(activity);
    bool ok = bridge && JniHost::registerNatives(env, bridge);
    if (bridge) env->DeleteLocalRef(bridge);
    if (!ok) Log::error("org.prankbox.HostBridge 不可用：宿主无法回调");

    // SDL gives a new local reference each time, which the call releases.
    static JniHost host(vm, [](JNIEnv*) { return static_cast<jobject>(SDL_AndroidGetActivity()); });
    Platform::setActivity(&host);
    return ok;
}

}  // namespace pb
