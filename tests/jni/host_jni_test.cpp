// The JNI host activity on a real JVM: every query and command of the bridge reaches the Java
// stand-in by name with the right signature, a missing or throwing method falls back without a
// pending exception, and the host's call-backs arrive through the host-message queue on the next
// frame. The JVM runs with -Xcheck:jni; anything it warns about fails the test.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Registration.h"
#include "host/Constant.h"
#include "host/DeepLinkMgr.h"
#include "host/RewardNode.h"
#include "host/jni/AndroidHost.h"
#include "host/jni/JniHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"

using namespace pb;

namespace {

// JvmEnvironment::SetUp fills these before the first test. A JNIEnv is valid only on the thread it
// was given to, here the one that created the JVM and runs the tests.
JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
jclass gStandIn = nullptr;  // global reference
std::string gJvmOutput;     // what the JVM printed (checked-JNI warnings among it)

// Takes the place of vfprintf inside the JVM, so its messages land in gJvmOutput, where TearDown
// looks for them. A message longer than 2047 characters is cut in the buffer, but the return value
// is still its full length, as vfprintf would report it.
jint JNICALL captureJvmOutput(FILE*, const char* format, va_list args) {
    char buf[2048];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    gJvmOutput += buf;
    return n;
}

// One JVM per process: created before the first test, never destroyed (a JVM cannot be
// created again in the same process).
class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + PRANKBOX_JNI_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},  // leave the process's signals alone
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        // An unknown option makes the creation fail instead of being dropped quietly; otherwise
        // the tests could run without the JNI checks and not notice.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, &env, &args), JNI_OK);
        gEnv = static_cast<JNIEnv*>(env);
        jclass bridge = gEnv->FindClass("org/prankbox/HostBridge");
        ASSERT_NE(bridge, nullptr);
        ASSERT_TRUE(JniHost::registerNatives(gEnv, bridge));
        gEnv->DeleteLocalRef(bridge);
        jclass standIn = gEnv->FindClass("org/prankbox/test/StandInActivity");
        ASSERT_NE(standIn, nullptr);
        // FindClass gives a local reference; only a global one may be kept in a static and used
        // across later tests.
        gStandIn = static_cast<jclass>(gEnv->NewGlobalRef(standIn));
        gEnv->DeleteLocalRef(standIn);
    }
};

// Registration happens during static initialisation, before main runs the tests. Googletest takes
// ownership of the environment and deletes it; the pointer exists only so that the call has an
// initialiser to sit in.
const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// ---- the stand-in's static controls

void callStatic(const char* name, const char* sig, ...) {
    jmethodID m = gEnv->GetStaticMethodID(gStandIn, name, sig);
    ASSERT_NE(m, nullptr) << name;
    va_list args;
    va_start(args, sig);
    // The JVM reads the arguments by sig, so the caller's types must fit it exactly. JNI_TRUE, for
    // instance, travels through the ellipsis as an int and is taken out again as a Z.
    gEnv->CallStaticVoidMethodV(gStandIn, m, args);
    va_end(args);
    ASSERT_FALSE(gEnv->ExceptionCheck()) << name;
}

// A null value sends a Java null, which is a different answer from an empty string;
// EmptyAnswersKeepTheCache uses both.
void answer(const char* method, const char* value) {
    jstring m = JniHost::toJava(gEnv, method);
    jstring v = value ? JniHost::toJava(gEnv, value) : nullptr;
    callStatic("answer", "(Ljava/lang/String;Ljava/lang/String;)V", m, v);
    gEnv->DeleteLocalRef(m);
    if (v) gEnv->DeleteLocalRef(v);
}

void throwIn(const char* method) {
    jstring m = JniHost::toJava(gEnv, method);
    callStatic("throwIn", "(Ljava/lang/String;)V", m);
    gEnv->DeleteLocalRef(m);
}

std::vector<std::string> javaCalls() {
    jmethodID m = gEnv->GetStaticMethodID(gStandIn, "calls", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(gEnv->CallStaticObjectMethod(gStandIn, m));
    // ExceptionDescribe also clears the exception, and the marker entry makes the caller's
    // comparison fail with a readable cause.
    if (gEnv->ExceptionCheck()) {
        gEnv->ExceptionDescribe();
        return {"calls() threw"};
    }
    std::string all = JniHost::fromJava(gEnv, s);
    gEnv->DeleteLocalRef(s);
    std::vector<std::string> out;
    // For "a\nb" the first pass takes "a" and moves from to 2; the second finds no newline, takes
    // "b" and moves from to 4, past the size of 3. The empty check matters: without it an empty
    // string would give one empty entry instead of none.
    for (std::size_t from = 0; !all.empty() && from <= all.size();) {
        std::size_t nl = all.find('\n', from);
        if (nl == std::string::npos) nl = all.size();
        out.push_back(all.substr(from, nl - from));
        from = nl + 1;
    }
    return out;
}

// JniHost is given this function rather than an object, so a test can swap the Java-side activity
// between calls. Each call returns a new local reference.
jobject currentActivity(JNIEnv* env) {
    jfieldID f = env->GetStaticFieldID(gStandIn, "current", "Ljava/lang/Object;");
    return env->GetStaticObjectField(gStandIn, f);
}

bool gNoActivity = false;  // SDL_AndroidGetActivity finds none

}  // namespace

// What SDL's Android build gives the program's Android start-up: this thread's JNI environment
// and a new local reference to the activity.
extern "C" void* SDL_AndroidGetJNIEnv(void) {
    JNIEnv* env = nullptr;
    if (!gVm || gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return nullptr;
    return env;
}

extern "C" void* SDL_AndroidGetActivity(void) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    return env && !gNoActivity ? currentActivity(env) : nullptr;
}

namespace {

// A log line of that level starting with `prefix`.
::testing::AssertionResult logged(LogLevel level, const std::string& prefix) {
    for (const LogEntry& e : Log::entries())
        if (e.level == level && e.text.rfind(prefix, 0) == 0) return ::testing::AssertionSuccess();
    std::string all;
    for (const LogEntry& e : Log::entries()) all += "\n  " + e.text;
    return ::testing::AssertionFailure() << "no line starting " << prefix << "; the log:" << all;
}

class JniBridge : public ::testing::Test {
  protected:
    // Googletest builds a new fixture for each test, after the global environment has run, so gVm
    // is already set here.
    JniHost host{gVm, currentActivity};
    Constant* bridge = nullptr;
    RewardNode* receiver = nullptr;
    DeepLinkMgr* prompts = nullptr;

    void SetUp() override {
        ASSERT_NE(gEnv, nullptr) << "no JVM";
        registerAllTypes();
        Log::setEcho(false);
        Log::clearMemory();
        // Drops what the JVM printed while starting up or during earlier tests, so TearDown judges
        // this test alone.
        gJvmOutput.clear();
        callStatic("reset", "()V");
        Engine::get().reset();
        auto root = std::make_unique<Node>("root");
        bridge = root->createChild("Constant")->addComponent<Constant>();
        receiver = root->createChild("RewardNode")->addComponent<RewardNode>();
        prompts = root->createChild("DeepLinkMgr")->addComponent<DeepLinkMgr>();
        // Only the owning pointer moves; the nodes stay where they are, so bridge, receiver and
        // prompts remain valid for as long as the stage keeps its tree.
        Engine::get().setStage(std::move(root), "jni");
        bridge->isTest = false;
        Platform::setRunning(RunningPlatform::Android);
        Platform::setActivity(&host);
        Engine::get().frame(1.f / 60);  // first frames done
    }
    void TearDown() override {
        Engine::get().reset();
        // host is a member of this fixture and dies with it, so Platform has to let go of the
        // pointer first.
        Platform::setActivity(nullptr);
        Platform::setRunning(RunningPlatform::Desktop);
        Platform::resetQuit();
        EXPECT_FALSE(gEnv->ExceptionCheck()) << "an exception was left pending";
        // Clears what the check above reported, as most JNI calls aren't allowed with an exception
        // pending and the next test would fail for this one's fault.
        gEnv->ExceptionClear();
        EXPECT_TRUE(gJvmOutput.empty())
            << "the checked JNI complained: " << gJvmOutput.substr(0, 600);
    }
};

}  // namespace

TEST_F(JniBridge, QueriesReachTheActivityAndFillTheCache) {
    answer("getStatus", "7");
    answer("getAdProj", "true");
    answer("getReward", "true");
    answer("getChannel", "华为-hw");
    answer("getRuanZhu", "某某科技有限公司");
    answer("getSoftware", "2024SR0001234");
    answer("getAge", "16");
    answer("getPlan", "3");
    bridge->bAdProj = false;
    bridge->bReward = false;

    EXPECT_EQ(bridge->getStatus(), 7);
    EXPECT_TRUE(bridge->getAdProj());
    EXPECT_TRUE(bridge->getReward());
    EXPECT_EQ(bridge->getChannel(), "华为-hw");
    EXPECT_EQ(bridge->getRuanZhu(), "某某科技有限公司");
    EXPECT_EQ(bridge->getSoftware(), "2024SR0001234");
    EXPECT_EQ(bridge->getAge(), 16);
    EXPECT_EQ(bridge->getPlan(), 3);

    EXPECT_EQ(javaCalls(),
              (std::vector<std::string>{"getStatus()", "getAdProj()", "getReward()", "getChannel()",
                                        "getRuanZhu()", "getSoftware()", "getAge()", "getPlan()"}));
    EXPECT_EQ(bridge->nStatus, 7);
    EXPECT_TRUE(bridge->bAdProj);
    EXPECT_TRUE(bridge->bReward);
    EXPECT_EQ(bridge->sChannel, "华为-hw");
    EXPECT_EQ(bridge->nAge, 16);
    EXPECT_EQ(bridge->nPlan, 3);
    // Each log line shows the value cached before the call.
    for (const char* line :
         {"getStatus0", "getAdProjFalse", "getReward：False", "getChannel：xiaomi", "getRuanZhu",
          "getSoftware", "getAge：8", "getPlan0"})
        EXPECT_TRUE(logged(LogLevel::Log, line)) << line;
    // The first call cached the new channel, so the second logs it as the earlier value. The
    // recorded calls have been compared by now, so this extra one doesn't disturb the list.
    bridge->getChannel();
    EXPECT_TRUE(logged(LogLevel::Log, "getChannel：华为-hw"));
}

TEST_F(JniBridge, CommandsCarryTheirArguments) {
    bridge->kefuEmail = "help@example.org";
    bridge->changeState(4);
    bridge->openVideo([] {});
    bridge->moreGame();
    bridge->clickYS();
    bridge->clickKF();
    // The emoji lies outside the basic plane, where JNI's modified UTF-8 differs from the standard
    // form, so a plain NewStringUTF wouldn't carry it correctly.
    bridge->showTip("加油 🎉");
    bridge->wuchu();
    bridge->exit();
    bridge->openNativeIcon();
    bridge->closeNativeIcon();
    // The list is exact, so it also shows that openNativeIcon and closeNativeIcon make no Java
    // call and that clickKF turns into openDialog with a title and kefuEmail.
    EXPECT_EQ(javaCalls(),
              (std::vector<std::string>{"changeState(4)", "openVideo()", "moreGame()", "clickYS()",
                                        "openDialog(客服邮箱,help@example.org)", "showTip(加油 🎉)",
                                        "wuchu()", "exit()"}));
    EXPECT_FALSE(Platform::quitRequested());  // the host quits, not the bridge
}

TEST_F(JniBridge, MissingMethodsFallBackAndLeaveNothingPending) {
    callStatic("useBareActivity", "()V");
    // Differs from the fallback "none", so the next two checks can tell the returned answer from
    // the cached one: a failed query returns its default but doesn't store it.
    bridge->sChannel = "oppo";
    EXPECT_EQ(bridge->getChannel(), "none");
    EXPECT_EQ(bridge->sChannel, "oppo");
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "宿主调用失败，改用默认回答：getChannel：java.lang.NoSuchMethodError: "
                       "Lorg/prankbox/test/BareActivity;.getChannel()Ljava/lang/String;"));
    // Found by name but not with an int result: as good as missing.
    EXPECT_EQ(bridge->getAge(), 18);
    EXPECT_EQ(bridge->nAge, 8);
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "宿主调用失败，改用默认回答：getAge：java.lang.NoSuchMethodError: "
                       "Lorg/prankbox/test/BareActivity;.getAge()I"));
    EXPECT_FALSE(bridge->getReward());
    bridge->changeState(1);
    bridge->moreGame();
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "宿主调用失败：changeState：java.lang.NoSuchMethodError: "
                       "Lorg/prankbox/test/BareActivity;.changeState(I)V"));
    EXPECT_FALSE(gEnv->ExceptionCheck());

    // The next activity is asked afresh and answers as usual.
    callStatic("reset", "()V");
    // A failed lookup isn't remembered: the same bridge object asks again, and the answer replaces
    // "oppo" in the cache.
    EXPECT_EQ(bridge->getChannel(), "xiaomi");
    EXPECT_EQ(bridge->sChannel, "xiaomi");
}

TEST_F(JniBridge, FailuresReachTheCallerAsHostCallErrors) {
    throwIn("getAge");
    // Calls the host directly, below the fallbacks of Constant, and catches by hand because the
    // kind and method of the error matter, not just that one was thrown.
    try {
        host.call("getAge", {}, TypeInfo::Kind::Int);
        ADD_FAILURE() << "no error";
    } catch (const HostCallError& e) {
        EXPECT_EQ(e.kind, HostCallError::Kind::Threw);
        EXPECT_EQ(e.method, "getAge");
    }
    try {
        host.call("noSuchThing", {Value(1)}, std::nullopt);
        ADD_FAILURE() << "no error";
    } catch (const HostCallError& e) {
        EXPECT_EQ(e.kind, HostCallError::Kind::Missing);
    }
    EXPECT_FALSE(gEnv->ExceptionCheck());
}

TEST_F(JniBridge, ThrowingMethodsFallBack) {
    throwIn("getAge");
    throwIn("getChannel");
    throwIn("exit");
    // 12 is neither the fallback 18 nor the initial 8, so an overwritten or reset cache would
    // show.
    bridge->nAge = 12;
    EXPECT_EQ(bridge->getAge(), 18);
    EXPECT_EQ(bridge->nAge, 12);
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "宿主调用失败，改用默认回答：getAge：java.lang.IllegalStateException: "
                       "getAge failed on purpose"));
    EXPECT_EQ(bridge->getChannel(), "none");
    EXPECT_EQ(bridge->sChannel, "xiaomi");
    bridge->exit();
    EXPECT_TRUE(logged(LogLevel::Warning, "宿主调用失败：exit：java.lang.IllegalStateException"));
    EXPECT_FALSE(gEnv->ExceptionCheck());
    // Other methods go on working.
    answer("getPlan", "5");
    EXPECT_EQ(bridge->getPlan(), 5);
}

TEST_F(JniBridge, EmptyAnswersKeepTheCache) {
    answer("getChannel", nullptr);  // a null String
    bridge->sChannel = "vivo";
    EXPECT_EQ(bridge->getChannel(), "none");
    EXPECT_EQ(bridge->sChannel, "vivo");
    EXPECT_TRUE(logged(LogLevel::Warning, "宿主回答为空：getChannel"));
    answer("getChannel", "");
    EXPECT_EQ(bridge->getChannel(), "none");
    EXPECT_EQ(bridge->sChannel, "vivo");
    answer("getRuanZhu", "");
    // The fallback here is itself an empty string, so only the warning shows that the answer was
    // treated as empty.
    EXPECT_EQ(bridge->getRuanZhu(), "");
    EXPECT_TRUE(logged(LogLevel::Warning, "宿主回答为空：getRuanZhu"));
}

TEST_F(JniBridge, RewardSuccessFromJavaArrivesOnTheNextFrame) {
    callStatic("reportSuccessOnVideo", "(Z)V", JNI_TRUE);
    int rewards = 0;
    bridge->openVideo([&] { ++rewards; });
    // Without this wait a count of 0 could merely mean that Java hadn't reported yet.
    callStatic("awaitReports", "()V");
    EXPECT_EQ(rewards, 0) << "a call-back runs on the frame loop, never inside the host call";
    Engine::get().frame(1.f / 60);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(logged(LogLevel::Log, "RewardSuccess"));
    // The reward call-back is used up by its first run; another frame must not grant it again.
    Engine::get().frame(1.f / 60);
    EXPECT_EQ(rewards, 1);
}

TEST_F(JniBridge, HostTurnsPromptsOnAndOffByName) {
    ASSERT_FALSE(prompts->isEnable);
    jstring target = JniHost::toJava(gEnv, "DeepLinkMgr");
    jstring on = JniHost::toJava(gEnv, "EnablePrompts");
    jstring off = JniHost::toJava(gEnv, "DisablePrompts");
    const char* sig = "(Ljava/lang/String;Ljava/lang/String;)V";
    callStatic("send", sig, target, on);
    EXPECT_FALSE(prompts->isEnable);
    Engine::get().frame(1.f / 60);
    EXPECT_TRUE(prompts->isEnable);
    callStatic("send", sig, target, off);
    Engine::get().frame(1.f / 60);
    EXPECT_FALSE(prompts->isEnable);
    for (jstring s : {target, on, off}) gEnv->DeleteLocalRef(s);
}

TEST_F(JniBridge, ManyCallsKeepNoLocalReferences) {
    // Checked JNI warns when a native frame holds more local references than it planned for;
    // a leak of even one per call would show here.
    answer("getChannel", "oppo");
    // Three Java calls per round, 500 rounds: a showTip with one string, an openDialog with two,
    // and a getChannel whose result string must be released too.
    for (int i = 0; i < 500; ++i) {
        bridge->getChannel();
        bridge->showTip("提示");
        bridge->clickKF();
    }
    EXPECT_EQ(javaCalls().size(), 1500u);
}

// The program's Android start-up on the real JVM: it finds HostBridge through the activity's own
// class loader, registers the call-back entries, and makes the activity the bridge's host.
TEST_F(JniBridge, AndroidStartUpRegistersTheCallBacksAndInstallsTheActivity) {
    jclass cls = gEnv->FindClass("org/prankbox/HostBridge");
    ASSERT_NE(cls, nullptr);
    auto hostBridge = static_cast<jclass>(gEnv->NewGlobalRef(cls));
    gEnv->DeleteLocalRef(cls);
    ASSERT_EQ(gEnv->UnregisterNatives(hostBridge), JNI_OK);  // only the start-up binds them now

    ASSERT_TRUE(installAndroidHost());
    jmethodID asked = gEnv->GetStaticMethodID(gStandIn, "loaderAsked", "()I");
    const jint loaderAsked = gEnv->CallStaticIntMethod(gStandIn, asked);
    ASSERT_FALSE(gEnv->ExceptionCheck());
    EXPECT_EQ(loaderAsked, 1) << "through the activity's loader";
    HostActivity* installed = Platform::currentActivity();
    ASSERT_NE(installed, nullptr);
    EXPECT_NE(installed, &host);

    // The bridge reaches the activity that SDL gives...
    answer("getChannel", "oppo");
    EXPECT_EQ(bridge->getChannel(), "oppo");
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"getChannel()"}));
    // ...and the host's call-back from its own thread reaches the program's call-back.
    jstring target = JniHost::toJava(gEnv, "DeepLinkMgr");
    jstring on = JniHost::toJava(gEnv, "EnablePrompts");
    callStatic("send", "(Ljava/lang/String;Ljava/lang/String;)V", target, on);
    EXPECT_FALSE(prompts->isEnable);
    Engine::get().frame(1.f / 60);
    EXPECT_TRUE(prompts->isEnable);
    for (jstring s : {target, on}) gEnv->DeleteLocalRef(s);
    // A touch the activity saw cancelled reaches the input's posted cancel.
    ASSERT_FALSE(Input::takePostedCancel());
    callStatic("cancelTouch", "()V");
    EXPECT_TRUE(Input::takePostedCancel());

    // Without an activity, or with one whose loader cannot be asked, it says why.
    Log::clearMemory();
    gNoActivity = true;
    EXPECT_FALSE(installAndroidHost());
    gNoActivity = false;
    EXPECT_TRUE(logged(LogLevel::Error, "没有宿主活动，宿主不可用"));
    callStatic("useBareActivity", "()V");
    EXPECT_FALSE(installAndroidHost());
    EXPECT_TRUE(logged(LogLevel::Error, "org.prankbox.HostBridge 不可用"));

    ASSERT_TRUE(JniHost::registerNatives(gEnv, hostBridge));
    gEnv->DeleteGlobalRef(hostBridge);
}

// The host is called only on the thread that set it up: another thread's call is refused with an
// error, reaches no Java method, and leaves the bridge's test answer and cache as they were.
TEST_F(JniBridge, CallsFromAnotherThreadAreRefused) {
    answer("getChannel", "oppo");
    std::string channel;
    Value raw;
    std::thread([&] {
        raw = host.call("getChannel", {}, TypeInfo::Kind::String);
        channel = bridge->getChannel();
    }).join();
    EXPECT_TRUE(raw.isNone());
    EXPECT_EQ(channel, "none");
    EXPECT_EQ(bridge->sChannel, "xiaomi");
    EXPECT_TRUE(javaCalls().empty());
    EXPECT_TRUE(
        logged(LogLevel::Error, "宿主调用被拒绝：getChannel：只能在建立宿主桥接的线程上调用"));
    EXPECT_EQ(bridge->getChannel(), "oppo") << "its own thread goes on as before";
}

TEST(JniStrings, SurviveTheRoundTrip) {
    ASSERT_NE(gEnv, nullptr);
    for (const std::string s : {"", "plain", "著作权人：", "🎉 emoji", "mixed 中文 and 😀😀"}) {
        jstring j = JniHost::toJava(gEnv, s);
        EXPECT_EQ(JniHost::fromJava(gEnv, j), s);
        gEnv->DeleteLocalRef(j);
    }
    // Broken UTF-8 becomes replacement characters, never a crash.
    jstring j = JniHost::toJava(gEnv, std::string("a\xff\xc3") + "b");
    // 0xFF can't occur in UTF-8, and 0xC3 announces a second byte that "b" isn't, so each of the
    // two becomes U+FFFD, written EF BF BD, and the "b" survives. The literals are split before
    // "b" because it is a hex digit and would be read as part of the escape.
    EXPECT_EQ(JniHost::fromJava(gEnv, j),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
    gEnv->DeleteLocalRef(j);
    EXPECT_EQ(JniHost::fromJava(gEnv, nullptr), "");
}

TEST(JniSignatures, FollowArgumentsAndResult) {
    using K = TypeInfo::Kind;
    EXPECT_EQ(JniHost::signature({}, std::nullopt), "()V");
    EXPECT_EQ(JniHost::signature({Value(4)}, std::nullopt), "(I)V");
    EXPECT_EQ(JniHost::signature({Value("a"), Value("b")}, std::nullopt),
              "(Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(JniHost::signature({}, K::Bool), "()Z");
    EXPECT_EQ(JniHost::signature({}, K::Int), "()I");
    EXPECT_EQ(JniHost::signature({}, K::String), "()Ljava/lang/String;");
    EXPECT_EQ(JniHost::signature({Value(true), Value(1.5f)}, K::Float), "(ZF)F");
    // A list has no signature here; the empty string marks a result kind that can't be passed.
    EXPECT_EQ(JniHost::signature({}, K::List), "");
}
