#!/usr/bin/python3
"""A D-Bus service that takes calls and never answers them: it takes NAME on the bus at
ADDRESS, writes the interface and member of every method call it gets as a line to LOG and sends
no reply, so the caller runs into its own timeout. Only introspection is answered, with the
methods given, as gdbus asks for it before a call. Prints "ready" once the name is taken.

Usage: silent_service.py ADDRESS NAME LOG INTERFACE METHOD:SIGNATURE...
"""

import sys

import dbus
import dbus.bus
import dbus.lowlevel
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def main():
    address, name, log, interface = sys.argv[1:5]
    methods = ''.join(
        f'<method name="{method}">'
        + ''.join(f'<arg type="{t}" direction="in"/>' for t in dbus.Signature(signature))
        + '</method>'
        for method, signature in (spec.split(':') for spec in sys.argv[5:]))
    xml = f'<node><interface name="{interface}">{methods}</interface></node>'
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    held = []

    def hold(_, message):
        if not isinstance(message, dbus.lowlevel.MethodCallMessage):
            return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
        if message.get_member() == 'Introspect':
            reply = dbus.lowlevel.MethodReturnMessage(message)
            reply.append(xml, signature='s')
            bus.send_message(reply)
            return dbus.lowlevel.HANDLER_RESULT_HANDLED
        with open(log, 'a') as f:
            f.write(f'{message.get_interface()}.{message.get_member()}\n')
        held.append(message)  # kept, never answered
        return dbus.lowlevel.HANDLER_RESULT_HANDLED

    bus.add_message_filter(hold)
    bus.request_name(name, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
    print('ready', flush=True)
    GLib.MainLoop().run()


if __name__ == '__main__':
    main()
