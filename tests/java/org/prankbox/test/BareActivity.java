// An activity that lacks the bridge's methods; its getAge answers a String, not an int, so the
// bridge's look-up by signature finds no such method either.
package org.prankbox.test;

public class BareActivity {
    public String getAge() { return "12"; }
}
