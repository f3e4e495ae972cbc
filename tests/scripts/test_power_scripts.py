#!/usr/bin/python3
"""The bundle's four power scripts, run for real against python3-dbusmock mocks on private
buses: systemd-logind on a private system bus, the GNOME and KDE session managers on a private
session bus. systemctl, loginctl and the session tools are recording stubs, and PATH holds
nothing else (plus the busctl/gdbus a case allows), so no real power action can happen.

Usage: test_power_scripts.py <folder with 168.sh .. 171.sh> [unittest options]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import dbus
import dbusmock

SCRIPTS = None
LOGIND = 'org.freedesktop.login1'
MANAGER = 'org.freedesktop.login1.Manager'
SESSION_PATH = '/org/freedesktop/login1/session/c7'
STUBS = ['systemctl', 'loginctl', 'xfce4-session-logout', 'lxqt-leave']


def plain(value):
    """A D-Bus value as the Python value it stands for."""
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int16, dbus.UInt16, dbus.Int32, dbus.UInt32,
                          dbus.Int64, dbus.UInt64)):
        return int(value)
    return str(value)


class PowerScriptsTest(dbusmock.DBusTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.start_system_bus()
        cls.start_session_bus()
        cls.system_address = os.environ['DBUS_SYSTEM_BUS_ADDRESS']
        cls.session_address = os.environ['DBUS_SESSION_BUS_ADDRESS']
        cls.system = cls.get_dbus(system_bus=True)
        cls.session = cls.get_dbus(system_bus=False)

        cls.logind, cls.logind_obj = cls.spawn_server_template('logind', {}, stdout=subprocess.DEVNULL)
        mock = dbus.Interface(cls.logind_obj, dbusmock.MOCK_IFACE)
        mock.AddSession('c7', 'seat0', dbus.UInt32(1000), 'tester', True)
        # "auto" is the caller's own session; the script must use the path logind answers.
        mock.AddMethod(MANAGER, 'GetSession', 's', 'o',
                       f'ret = "{SESSION_PATH}" if args[0] == "auto" else "/nonexistent"')

        cls.gnome = cls.spawn_server('org.gnome.SessionManager', '/org/gnome/SessionManager',
                                     'org.gnome.SessionManager', stdout=subprocess.DEVNULL)
        cls.gnome_obj = cls.session.get_object('org.gnome.SessionManager', '/org/gnome/SessionManager')
        cls.gnome_obj.AddMethod('', 'Logout', 'u', '', '', dbus_interface=dbusmock.MOCK_IFACE)

        cls.kde = cls.spawn_server('org.kde.Shutdown', '/Shutdown', 'org.kde.Shutdown',
                                   stdout=subprocess.DEVNULL)
        cls.kde_obj = cls.session.get_object('org.kde.Shutdown', '/Shutdown')
        cls.kde_obj.AddMethod('', 'logout', '', '', '', dbus_interface=dbusmock.MOCK_IFACE)

        cls.mocks = {
            'logind': cls.logind_obj,
            'session': cls.system.get_object(LOGIND, SESSION_PATH),
            'gnome': cls.gnome_obj,
            'kde': cls.kde_obj,
        }

    @classmethod
    def tearDownClass(cls):
        for daemon in (cls.logind, cls.gnome, cls.kde):
            daemon.terminate()
            daemon.wait()
        super().tearDownClass()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='power-scripts-')
        self.stub_log = os.path.join(self.work, 'stubs.log')
        self.stub_dir = os.path.join(self.work, 'stubs')
        os.mkdir(self.stub_dir)
        for name in STUBS:
            path = os.path.join(self.stub_dir, name)
            with open(path, 'w') as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{self.stub_log}"\n')
            os.chmod(path, 0o755)
        self.reset()

    def tearDown(self):
        shutil.rmtree(self.work)

    def reset(self):
        """Forgets what the mocks and stubs saw and which tools the last run had."""
        for obj in self.mocks.values():
            obj.ClearCalls(dbus_interface=dbusmock.MOCK_IFACE)
        shutil.rmtree(os.path.join(self.work, 'tools'), ignore_errors=True)
        if os.path.exists(self.stub_log):
            os.remove(self.stub_log)

    def run_script(self, number, tools=('busctl', 'gdbus'), desktop=None, system_bus=None,
                   session_bus=None, args=()):
        """Runs one script with only the stubs and the allowed bus tools on PATH."""
        tool_dir = os.path.join(self.work, 'tools')
        os.makedirs(tool_dir, exist_ok=True)
        for name in tools:
            os.symlink(shutil.which(name, path='/usr/bin:/bin'), os.path.join(tool_dir, name))
        env = {
            'PATH': f'{self.stub_dir}:{tool_dir}',
            'HOME': self.work,
            'DBUS_SYSTEM_BUS_ADDRESS': system_bus or self.system_address,
            'DBUS_SESSION_BUS_ADDRESS': session_bus or self.session_address,
        }
        # Never the real buses.
        self.assertIn(env['DBUS_SYSTEM_BUS_ADDRESS'], (self.system_address, self.session_address))
        self.assertIn(env['DBUS_SESSION_BUS_ADDRESS'], (self.system_address, self.session_address))
        if desktop is not None:
            env['XDG_CURRENT_DESKTOP'] = desktop
        result = subprocess.run(['/bin/sh', os.path.join(SCRIPTS, f'{number}.sh'), *args], env=env,
                                cwd=self.work, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=30)
        return result

    def calls(self):
        """Every method call each mock saw, as (mock, method, args)."""
        seen = []
        for name, obj in self.mocks.items():
            for _, method, args in obj.GetCalls(dbus_interface=dbusmock.MOCK_IFACE):
                seen.append((name, str(method), [plain(a) for a in args]))
        return seen

    def stubs_run(self):
        if not os.path.exists(self.stub_log):
            return []
        with open(self.stub_log) as f:
            return f.read().splitlines()

    def test_power_actions_ask_logind_and_nothing_else(self):
        for number, method, verb in [(171, 'PowerOff', 'poweroff'), (169, 'Reboot', 'reboot'),
                                     (170, 'Suspend', 'suspend')]:
            for tools in [('busctl', 'gdbus'), ('gdbus',)]:
                with self.subTest(script=number, tools=tools):
                    self.reset()
                    result = self.run_script(number, tools)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.calls(), [('logind', method, [True])])
                    self.assertEqual(self.stubs_run(), [])

            with self.subTest(script=number, tools='none'):
                self.reset()
                self.run_script(number, tools=())
                self.assertEqual(self.calls(), [])
                self.assertEqual(self.stubs_run(), [f'systemctl {verb}'])

            with self.subTest(script=number, logind='absent'):
                # A bus without logind: both tools fail, systemctl is the last resort.
                self.reset()
                self.run_script(number, system_bus=self.session_address)
                self.assertEqual(self.stubs_run(), [f'systemctl {verb}'])

    def test_log_off_asks_the_desktops_session_manager(self):
        cases = [
            ('GNOME', ('busctl', 'gdbus'), [('gnome', 'Logout', [1])], []),
            ('ubuntu:GNOME', ('gdbus',), [('gnome', 'Logout', [1])], []),
            ('X-Cinnamon', ('busctl',), [('gnome', 'Logout', [1])], []),
            ('MATE', ('busctl', 'gdbus'), [('gnome', 'Logout', [1])], []),
            ('KDE', ('busctl', 'gdbus'), [('kde', 'logout', [])], []),
            ('KDE', ('gdbus',), [('kde', 'logout', [])], []),
            ('XFCE', ('busctl', 'gdbus'), [], ['xfce4-session-logout --logout']),
            ('LXQt', ('busctl', 'gdbus'), [], ['lxqt-leave --logout']),
        ]
        for desktop, tools, calls, stubs in cases:
            with self.subTest(desktop=desktop, tools=tools):
                self.reset()
                result = self.run_script(168, tools, desktop=desktop)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.calls(), calls)
                self.assertEqual(self.stubs_run(), stubs)

    def test_log_off_ends_the_own_session_through_logind_otherwise(self):
        terminate = [('logind', 'GetSession', ['auto']), ('session', 'Terminate', [])]
        cases = [
            # no desktop, or one without a known session manager
            (None, ('busctl', 'gdbus'), None, terminate, []),
            ('sway', ('gdbus',), None, terminate, []),
            # the desktop's session manager is not running
            ('GNOME', ('busctl', 'gdbus'), 'system', terminate, []),
            # names that must not be taken as commands or file patterns
            ('$(touch pwned):*:GNOME;touch pwned', ('busctl',), 'system', terminate, []),
            # no bus tool at all
            ('GNOME', (), None, [], ['loginctl terminate-session auto']),
        ]
        for desktop, tools, session_bus, calls, stubs in cases:
            with self.subTest(desktop=desktop, tools=tools, session_bus=session_bus):
                self.reset()
                bus = self.system_address if session_bus == 'system' else None
                self.run_script(168, tools, desktop=desktop, session_bus=bus)
                self.assertEqual(self.calls(), calls)
                self.assertEqual(self.stubs_run(), stubs)
                self.assertFalse(os.path.exists(os.path.join(self.work, 'pwned')))

    def test_arguments_change_nothing(self):
        for number, expected in [(171, [('logind', 'PowerOff', [True])]),
                                 (168, [('logind', 'GetSession', ['auto']),
                                        ('session', 'Terminate', [])])]:
            with self.subTest(script=number):
                self.reset()
                self.run_script(number, args=('--now', 'reboot', '; touch pwned'))
                self.assertEqual(self.calls(), expected)
                self.assertEqual(self.stubs_run(), [])
                self.assertFalse(os.path.exists(os.path.join(self.work, 'pwned')))


if __name__ == '__main__':
    SCRIPTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
