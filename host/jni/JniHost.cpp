// Every local reference made during a call is released before the call returns (the UI thread
// is native and long-lived, so nothing would free them for us), and no exception is left
// pending for the next JNI call to trip over: a missing method or a Java exception is cleared
// and reaches the caller as a HostCallError.
#include "host/jni/JniHost.h"

#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace pb {

namespace {

using Kind = TypeInfo::Kind;

// Deletes a local reference when it goes out of scope.
class Local {
  public:
    Local(JNIEnv* env, jobject o) : env_(env), o_(o) {}
    ~Local() {
        if (o_) env_->DeleteLocalRef(o_);
    }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    // The moved-from object gives up its reference, so exactly one destructor deletes it. With
    // copying deleted, this move is what lets a vector of Local grow.
    Local(Local&& other) noexcept : env_(other.env_), o_(other.o_) { other.o_ = nullptr; }
    jobject get() const { return o_; }

  private:
    JNIEnv* env_;
    jobject o_;
};

// Covers result kinds only; argument types are matched in signature(). An enum result travels as a
// Java int. The nullptr for every other kind makes signature() return an empty string, which stops
// the call before Java is touched.
const char* javaType(Kind k) {
    switch (k) {
        case Kind::Bool:
            return "Z";
        case Kind::Int:
        case Kind::Enum:
            return "I";
        case Kind::Float:
            return "F";
        case Kind::String:
            return "Ljava/lang/String;";
        default:
            return nullptr;
    }
}

// Both strings are converted before posting, because the jstring arguments are valid only until
// this native method returns.
void JNICALL sendMessage(JNIEnv* env, jclass, jstring target, jstring operation) {
    Engine::get().postHostMessage(
        {JniHost::fromJava(env, target), JniHost::fromJava(env, operation)});
}

// The activity saw its touch cancelled (a system gesture took it over); SDL reports it as a lift.
void JNICALL touchCancelled(JNIEnv*, jclass) { Input::postCancel(); }

// Appends one code point as one to four bytes. U+20AC takes the three-byte branch: 0xE0|0x2,
// 0x80|0x02, 0x80|0x2C, giving E2 82 AC. Surrogates are not filtered here; fromJava has already
// joined or replaced them.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

JniHost::JniHost(JavaVM* vm, ActivitySource currentActivity)
    : vm_(vm), currentActivity_(std::move(currentActivity)), owner_(std::this_thread::get_id()) {}

// Attaches the current thread to the VM when it is not attached yet.
JNIEnv* JniHost::env() const {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_EDETACHED &&
        vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    // After a successful attach, got still holds JNI_EDETACHED, so both values mean that env is
    // usable. Any other code, such as an unsupported version, gives nullptr.
    return got == JNI_OK || got == JNI_EDETACHED ? env : nullptr;
}

// An empty string can serve as the failure mark because even a call without arguments or result
// yields "()V".
std::string JniHost::signature(const std::vector<Value>& args, std::optional<Kind> result) {
    std::string sig = "(";
    for (const Value& a : args) {
        const char* t = a.is<bool>()          ? "Z"
                        : a.is<int>()         ? "I"
                        : a.is<float>()       ? "F"
                        : a.is<std::string>() ? "Ljava/lang/String;"
                                              : nullptr;
        if (!t) return "";
        sig += t;
    }
    sig += ")";
    if (!result) return sig + "V";
    const char* r = javaType(*result);
    return r ? sig + r : "";
}

// The throwable is fetched before the clear, which would lose it, and the clear comes before the
// look-ups, since JNI does not allow them while an exception is pending.
std::string JniHost::takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return "";
    Local thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string what = "a Java exception";
    Local cls(env, env->GetObjectClass(thrown.get()));
    jmethodID toString =
        env->GetMethodID(static_cast<jclass>(cls.get()), "toString", "()Ljava/lang/String;");
    if (toString) {
        Local text(env, env->CallObjectMethod(thrown.get(), toString));
        if (!env->ExceptionCheck() && text.get())
            what = fromJava(env, static_cast<jstring>(text.get()));
    }
    env->ExceptionClear();  // a toString that threw, or a failed look-up of it
    return what;
}

// Fails in two ways. A wrong thread, an unsupported type, no environment, no activity or an
// argument that cannot be converted is logged and gives an empty Value; a missing method or a Java
// exception is thrown as HostCallError. A void call that succeeds also returns an empty Value.
Value JniHost::call(const std::string& method, const std::vector<Value>& args,
                    std::optional<Kind> result) {
    if (std::this_thread::get_id() != owner_) {
        Log::error("宿主调用被拒绝：" + method + "：只能在建立宿主桥接的线程上调用");
        return {};
    }
    const std::string sig = signature(args, result);
    if (sig.empty()) {
        Log::warning("宿主调用的参数或结果类型无法传给 Java：" + method);
        return {};
    }
    JNIEnv* env = this->env();
    if (!env) {
        Log::warning("无法取得 JNI 环境：" + method);
        return {};
    }
    Local activity(env, currentActivity_ ? currentActivity_(env) : nullptr);
    if (std::string e = takeException(env); !e.empty() || !activity.get()) {
        Log::warning("没有宿主活动：" + method + (e.empty() ? "" : "：" + e));
        return {};
    }
    Local cls(env, env->GetObjectClass(activity.get()));
    // JNI matches name and signature exactly, without Java's overload conversions: an int argument
    // does not find a method that takes a long.
    jmethodID id = env->GetMethodID(static_cast<jclass>(cls.get()), method.c_str(), sig.c_str());
    if (!id) {
        std::string e = takeException(env);
        throw HostCallError(HostCallError::Kind::Missing, method,
                            e.empty() ? "java.lang.NoSuchMethodError: " + method + sig : e);
    }

    std::vector<jvalue> jargs(args.size());
    // Owns the Java strings until the call has returned, since jargs holds only raw references.
    // Growing the vector moves the owners but leaves those references valid.
    std::vector<Local> strings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Value& a = args[i];
        if (a.is<bool>()) {
            jargs[i].z = a.as<bool>() ? JNI_TRUE : JNI_FALSE;
        } else if (a.is<int>()) {
            jargs[i].i = a.as<int>();
        } else if (a.is<float>()) {
            // Only a string can get here: signature() has already turned away every other type.
            jargs[i].f = a.as<float>();
        } else {
            strings.emplace_back(env, toJava(env, a.as<std::string>()));
            jargs[i].l = strings.back().get();
        }
    }
    // A string that could not be created leaves an exception pending, which has to be cleared
    // before the method is called.
    if (std::string e = takeException(env); !e.empty()) {
        Log::warning("宿主调用的参数无法传给 Java：" + method + "：" + e);
        return {};
    }

    jobject self = activity.get();
    const jvalue* a = jargs.data();
    Value out;
    if (!result) {
        env->CallVoidMethodA(self, id, a);
    } else {
        switch (*result) {
            case Kind::Bool:
                out = Value(env->CallBooleanMethodA(self, id, a) != JNI_FALSE);
                break;
            case Kind::Int:
            case Kind::Enum:
                out = Value(int(env->CallIntMethodA(self, id, a)));
                break;
            case Kind::Float:
                out = Value(float(env->CallFloatMethodA(self, id, a)));
                break;
            // Only Kind::String arrives here, because javaType gave no signature for the remaining
            // kinds.
            default: {
                Local s(env, env->CallObjectMethodA(self, id, a));
                // The string may not be read while an exception is pending. A null result becomes
                // an empty string, not an empty Value.
                if (!env->ExceptionCheck())
                    out = Value(fromJava(env, static_cast<jstring>(s.get())));
                break;
            }
        }
    }
    // When Java threw, the value stored in out means nothing and is dropped with the throw.
    if (std::string e = takeException(env); !e.empty())
        throw HostCallError(HostCallError::Kind::Threw, method, e);
    return out;
}

bool JniHost::registerNatives(JNIEnv* env, jclass hostBridge) {
    // Names and descriptors must match the native declarations in the Java class, and the count
    // passed to RegisterNatives must match this table.
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendMessage)},
        {const_cast<char*>("touchCancelled"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&touchCancelled)},
    };
    if (env->RegisterNatives(hostBridge, methods, 2) == JNI_OK) return true;
    Log::error("HostBridge 的本地方法无法注册：" + takeException(env));
    return false;
}

// Malformed input never fails the conversion: a bad lead byte, a cut-off sequence or a wrong
// continuation byte becomes U+FFFD and the scan moves on by one byte, so the following characters
// are still read.
jstring JniHost::toJava(JNIEnv* env, const std::string& utf8) {
    // Java's own "modified UTF-8" differs for characters outside the BMP: go through UTF-16.
    std::u16string u;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        int len = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xE  ? 3
                  : (b >> 3) == 0x1E ? 4
                                     : 0;
        char32_t c = 0xFFFD;
        if (len && i + len <= utf8.size()) {
            c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                unsigned char x = static_cast<unsigned char>(utf8[i + k]);
                if ((x & 0xC0) != 0x80) ok = false;
                c = (c << 6) | (x & 0x3F);
            }
            if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                c = 0xFFFD;
                len = 1;
            }
        } else {
            len = 1;
        }
        i += len;
        if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and lower bits 0x200 give DE00.
            c -= 0x10000;
            u += char16_t(0xD800 + (c >> 10));
            u += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            u += char16_t(c);
        }
    }
    // The length is passed in UTF-16 units, so a zero character inside the text does not end it.
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
}

std::string JniHost::fromJava(JNIEnv* env, jstring s) {
    if (!s) return "";
    const jsize n = env->GetStringLength(s);
    std::u16string u(std::size_t(n), u'\0');
    // Copies into our own buffer, so there are no pinned characters to release.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    std::string out;
    for (std::size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 &&
            u[i + 1] <= 0xDFFF) {
            // Reverses the split in toJava: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra increment skips the low half just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace pb
