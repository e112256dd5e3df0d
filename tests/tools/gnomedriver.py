#!/usr/bin/python3
# Drives a GNOME Shell session for scripts/test-gnome, one command a line on standard input and
# one answer a line on standard output:
#   move               moves the pointer through Mutter's remote desktop session
#   key CODE           presses and releases the key of that evdev code
#   shot PATH          the shell's screenshot of every monitor, to PATH
#   idletime           the compositor's idle time in milliseconds
#   lock 1|0           the screen shield's state, told by GetActive and ActiveChanged
#   inhibit 1|0        inhibits idleness through org.freedesktop.ScreenSaver, as a video player
#                      does, or gives the inhibition back
# The remote desktop session lasts as long as this process's connection. The screen shield is
# served here on its real interface: without GDM the shell makes none. The shell takes screenshots only for callers that own one of a few
# names; this one owns org.gnome.Screenshot.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


class ScreenSaver(dbus.service.Object):
    def __init__(self):
        super().__init__(bus, "/org/gnome/ScreenSaver")
        self.active = False

    @dbus.service.method("org.gnome.ScreenSaver", out_signature="b")
    def GetActive(self):
        return self.active

    @dbus.service.signal("org.gnome.ScreenSaver", signature="b")
    def ActiveChanged(self, active):
        pass


names = []
for name in ("org.gnome.Screenshot", "org.gnome.ScreenSaver"):
    if bus.request_name(name, dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        print("fail: the name %s is taken" % name, flush=True)
        sys.exit(1)
screensaver = ScreenSaver()
inhibitor = dbus.Interface(bus.get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"),
                           "org.freedesktop.ScreenSaver")
cookies = []

remote = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
session_path = remote.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", session_path),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
# The shell answers the first key of a session only after a pause of its own (in the headless
# shell here, 25 s): the Escape that closes the overview the shell opens at start is that key,
# sent before the driver is ready.
try:
    session.NotifyKeyboardKeycode(dbus.UInt32(1), True, timeout=120)
except dbus.DBusException as error:
    if error.get_dbus_name() != "org.freedesktop.DBus.Error.NoReply":
        raise
session.NotifyKeyboardKeycode(dbus.UInt32(1), False, timeout=120)
shell_shot = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot"),
                            "org.gnome.Shell.Screenshot")
idle_monitor = dbus.Interface(bus.get_object("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core"),
                              "org.gnome.Mutter.IdleMonitor")
direction = [1]


def command(line):
    words = line.split()
    if not words:
        return "fail: no command"
    if words[0] == "move":
        direction[0] = -direction[0]
        session.NotifyPointerMotionRelative(dbus.Double(20 * direction[0]), dbus.Double(0))
    elif words[0] == "key":
        session.NotifyKeyboardKeycode(dbus.UInt32(int(words[1])), True)
        session.NotifyKeyboardKeycode(dbus.UInt32(int(words[1])), False)
    elif words[0] == "shot":
        success, _ = shell_shot.Screenshot(False, False, words[1])
        if not success:
            return "fail: no screenshot"
    elif words[0] == "idletime":
        return "ok %d" % idle_monitor.GetIdletime()
    elif words[0] == "lock":
        screensaver.active = words[1] == "1"
        screensaver.ActiveChanged(screensaver.active)
    elif words[0] == "inhibit":
        if words[1] == "1":
            cookies.append(inhibitor.Inhibit("vexilo-test", "a video plays"))
        else:
            inhibitor.UnInhibit(cookies.pop())
    else:
        return "fail: unknown command " + words[0]
    return "ok"


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        session.Stop()
        loop.quit()
        return False
    try:
        answer = command(line)
    except dbus.DBusException as error:
        answer = "fail: " + str(error)
    print(answer, flush=True)
    return True


loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
print("ready", flush=True)
loop.run()
