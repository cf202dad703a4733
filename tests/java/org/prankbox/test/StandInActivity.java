// A stand-in for the Android activity in the JNI tests: it has every method the bridge calls,
// records each call with its arguments, answers queries with configurable values, and can be
// told to throw from a method or to report a video's success from another thread.
package org.prankbox.test;

import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.prankbox.HostBridge;

public class StandInActivity {
    // What the native side asks for as "the current activity".
    public static Object current = new StandInActivity();

    private static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private static final Map<String, String> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static final List<Thread> reporters = new ArrayList<>();
    private static boolean rewardOnVideo = false;
    private static int loaderAsked = 0;

    public static void reset() {
        current = new StandInActivity();
        calls.clear();
        answers.clear();
        throwing.clear();
        rewardOnVideo = false;
        loaderAsked = 0;
    }

    // As an Android activity's: the loader of the app's own classes, where HostBridge is.
    public ClassLoader getClassLoader() {
        ++loaderAsked;
        return StandInActivity.class.getClassLoader();
    }
    public static int loaderAsked() { return loaderAsked; }

    // The activity seeing its touch cancelled, on its own thread.
    public static void cancelTouch() throws InterruptedException {
        Thread t = new Thread(HostBridge::touchCancelled);
        t.start();
        t.join();
    }

    // An answer of null makes a String query return null.
    public static void answer(String method, String value) { answers.put(method, value); }
    public static void throwIn(String method) { throwing.add(method); }
    public static void reportSuccessOnVideo(boolean on) { rewardOnVideo = on; }
    public static void useBareActivity() { current = new BareActivity(); }

    public static String calls() { synchronized (calls) { return String.join("\n", calls); } }

    public static void awaitReports() throws InterruptedException {
        for (Thread t : reporters) t.join();
        reporters.clear();
    }

    // The host calling the game by name, from its own thread.
    public static void send(String target, String operation) throws InterruptedException {
        Thread t = new Thread(() -> HostBridge.sendMessage(target, operation));
        t.start();
        t.join();
    }

    private static void record(String method, Object... args) {
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) b.append(i == 0 ? "" : ",").append(args[i]);
        calls.add(b.append(')').toString());
        if (throwing.contains(method)) throw new IllegalStateException(method + " failed on purpose");
    }

    private static String text(String method, String fallback) {
        return answers.containsKey(method) ? answers.get(method) : fallback;
    }

    public int getStatus() { record("getStatus"); return Integer.parseInt(text("getStatus", "0")); }
    public boolean getAdProj() { record("getAdProj"); return Boolean.parseBoolean(text("getAdProj", "false")); }
    public boolean getReward() { record("getReward"); return Boolean.parseBoolean(text("getReward", "false")); }
    public String getChannel() { record("getChannel"); return text("getChannel", "xiaomi"); }
    public String getRuanZhu() { record("getRuanZhu"); return text("getRuanZhu", ""); }
    public String getSoftware() { record("getSoftware"); return text("getSoftware", ""); }
    public int getAge() { record("getAge"); return Integer.parseInt(text("getAge", "12")); }
    public int getPlan() { record("getPlan"); return Integer.parseInt(text("getPlan", "0")); }

    public void changeState(int num) { record("changeState", num); }
    public void moreGame() { record("moreGame"); }
    public void clickYS() { record("clickYS"); }
    public void openDialog(String title, String text) { record("openDialog", title, text); }
    public void exit() { record("exit"); }
    public void showTip(String s) { record("showTip", s); }
    public void wuchu() { record("wuchu"); }

    public void openVideo() {
        record("openVideo");
        if (!rewardOnVideo) return;
        Thread t = new Thread(() -> HostBridge.sendMessage("RewardNode", "RewardSuccess"));
        reporters.add(t);
        t.start();
    }
}
