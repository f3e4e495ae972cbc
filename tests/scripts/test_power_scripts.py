#!/usr/bin/python3
"""The bundle's four power scripts, run for real against python3-dbusmock mocks on private
buses: systemd-logind on a private system bus; the GNOME, KDE, Xfce and LXQt session managers on
a private session bus (the "desktop" bus), beside an empty session bus and an address where no
bus listens; a logind that never answers (silent_service.py) on buses of its own. systemctl,
loginctl and the session tools are recording stubs, and PATH holds nothing else (plus the
busctl/gdbus a case allows, or wrappers of them that note their arguments and may word their
errors as other builds do (reworded.py), and dbus-launch where a case offers it with a private X
server), so no real power action can happen.

Usage: test_power_scripts.py <folder with 168.sh .. 171.sh> [unittest options]
"""

import concurrent.futures
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import dbus
import dbusmock

SCRIPTS = None
HERE = os.path.dirname(os.path.abspath(__file__))
LOGIND = 'org.freedesktop.login1'
MANAGER = 'org.freedesktop.login1.Manager'
SESSION = 'org.freedesktop.login1.Session'
SESSION_PATH = '/org/freedesktop/login1/session/c7'
GET_SESSION = f'ret = "{SESSION_PATH}" if args[0] == "auto" else "/nonexistent"'
STUBS = ['systemctl', 'loginctl', 'xfce4-session-logout', 'lxqt-leave']
BOTH = ('busctl', 'gdbus')
POWER = [(171, 'PowerOff', 'poweroff'), (169, 'Reboot', 'reboot'), (170, 'Suspend', 'suspend')]
TERMINATE = [('logind', 'GetSession', ['auto']), ('session', 'Terminate', [])]
# The wait for an answer when nothing shortens it, in seconds: time for a password prompt.
LONG_WAIT = 600

# Error replies a power request or a log-out can get: polkit said no or its prompt was
# dismissed or could not be shown, logind is busy, the service went away without answering.
REFUSALS = [
    'org.freedesktop.DBus.Error.AccessDenied',
    'org.freedesktop.DBus.Error.InteractiveAuthorizationRequired',
    'org.freedesktop.login1.OperationInProgress',
    'org.freedesktop.DBus.Error.NoReply',
]


def plain(value):
    """A D-Bus value as the Python value it stands for."""
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int16, dbus.UInt16, dbus.Int32, dbus.UInt32,
                          dbus.Int64, dbus.UInt64)):
        return int(value)
    return str(value)


BUS_CONFIG = '''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
'''


def private_bus(folder):
    """Starts a bus of its own, on which no service can be started; returns (daemon, address)."""
    conf = os.path.join(folder, 'bus.conf')
    with open(conf, 'w') as f:
        f.write(BUS_CONFIG)
    daemon = subprocess.Popen(
        ['dbus-daemon', '--nofork', '--print-address=1', f'--config-file={conf}'],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = daemon.stdout.readline().strip()
    daemon.stdout.close()
    return daemon, address


def stop(daemon):
    daemon.terminate()
    daemon.wait()


def terminate(pid):
    """Stops the process PID if it still runs."""
    with contextlib.suppress(ProcessLookupError):
        os.kill(pid, signal.SIGTERM)


def raising(error):
    """Mock method code that answers with the D-Bus error reply ERROR."""
    return f'raise dbus.exceptions.DBusException("refused in the test", name="{error}")'


class PowerScriptsTest(dbusmock.DBusTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.start_system_bus()
        cls.start_session_bus()
        cls.folder = tempfile.mkdtemp(prefix='power-scripts-buses-')
        cls.empty_bus, empty_address = private_bus(cls.folder)
        cls.buses = {
            'logind': os.environ['DBUS_SYSTEM_BUS_ADDRESS'],
            'desktop': os.environ['DBUS_SESSION_BUS_ADDRESS'],
            'empty': empty_address,
            'none': f'unix:path={cls.folder}/no-bus',
        }
        cls.system = cls.get_dbus(system_bus=True)
        cls.session = cls.get_dbus(system_bus=False)

        cls.logind, cls.logind_obj = cls.spawn_server_template('logind', {},
                                                               stdout=subprocess.DEVNULL)
        mock = dbus.Interface(cls.logind_obj, dbusmock.MOCK_IFACE)
        mock.AddSession('c7', 'seat0', dbus.UInt32(1000), 'tester', True)
        # "auto" is the caller's own session; the script must use the path logind answers.
        mock.AddMethod(MANAGER, 'GetSession', 's', 'o', GET_SESSION)

        cls.daemons = [cls.empty_bus, cls.logind]
        cls.mocks = {'logind': cls.logind_obj,
                     'session': cls.system.get_object(LOGIND, SESSION_PATH)}
        for key, name, path, method, signature in [
                ('gnome', 'org.gnome.SessionManager', '/org/gnome/SessionManager', 'Logout', 'u'),
                ('kde', 'org.kde.Shutdown', '/Shutdown', 'logout', ''),
                ('xfce', 'org.xfce.SessionManager', '/org/xfce/SessionManager', 'Logout', 'bb'),
                ('lxqt', 'org.lxqt.session', '/LXQtSession', 'logout', '')]:
            cls.daemons.append(cls.spawn_server(name, path, name, stdout=subprocess.DEVNULL))
            cls.mocks[key] = cls.session.get_object(name, path)
            cls.mocks[key].AddMethod('', method, signature, '', '',
                                     dbus_interface=dbusmock.MOCK_IFACE)

    @classmethod
    def tearDownClass(cls):
        for daemon in cls.daemons:
            stop(daemon)
        shutil.rmtree(cls.folder)
        super().tearDownClass()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='power-scripts-')
        self.stub_log = os.path.join(self.work, 'stubs.log')
        self.tool_log = os.path.join(self.work, 'tools.log')
        self.reset()

    def tearDown(self):
        shutil.rmtree(self.work)

    def reset(self):
        """Forgets what the mocks and stubs saw."""
        for obj in self.mocks.values():
            obj.ClearCalls(dbus_interface=dbusmock.MOCK_IFACE)
        for log in (self.stub_log, self.tool_log):
            if os.path.exists(log):
                os.remove(log)

    @contextlib.contextmanager
    def replaced(self, mock, interface, method, in_sig, out_sig, code, restore=''):
        """The mock's METHOD runs CODE for the time of the block."""
        obj = self.mocks[mock]
        obj.AddMethod(interface, method, in_sig, out_sig, code, dbus_interface=dbusmock.MOCK_IFACE)
        try:
            yield
        finally:
            obj.AddMethod(interface, method, in_sig, out_sig, restore,
                          dbus_interface=dbusmock.MOCK_IFACE)

    def run_script(self, number, tools=BOTH, desktop=None, system_bus='logind', session_bus='empty',
                   args=(), failing=(), missing=(), timeout=60, call_timeout=None, programs=(),
                   extra_env=None, reworded=False):
        """Runs one script with only the stubs (FAILING ones exit 1, MISSING ones are left out)
        and the allowed bus tools on PATH, on the private buses named (session_bus None: no
        address given). Each bus tool is a wrapper that notes its arguments in the tools' log
        before it runs the real one; PROGRAMS are the real ones, unwrapped. CALL_TIMEOUT, when
        given, shortens the scripts' wait for an answer. EXTRA_ENV is added to the environment.
        REWORDED: busctl words its errors as from systemd 254 on, gdbus in German where the
        locale asks for it."""
        run_dir = tempfile.mkdtemp(dir=self.work)
        stub_dir = os.path.join(run_dir, 'stubs')
        tool_dir = os.path.join(run_dir, 'tools')
        os.mkdir(stub_dir)
        os.mkdir(tool_dir)
        for name in set(STUBS) - set(missing):
            path = os.path.join(stub_dir, name)
            with open(path, 'w') as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{self.stub_log}"\n')
                if name in failing:
                    f.write(f'echo "{name}: refused in the test" >&2\nexit 1\n')
            os.chmod(path, 0o755)
        for name in tools:
            path = os.path.join(tool_dir, name)
            real = shutil.which(name, path='/usr/bin:/bin')
            if reworded:
                real = f'{sys.executable} {os.path.join(HERE, "reworded.py")} {real}'
            with open(path, 'w') as f:
                # one line per run: the tool's name and arguments, each ended by a unit separator
                f.write(f'#!/bin/sh\nprintf \'%s\\037\' {name} "$@" >> "{self.tool_log}"\n'
                        f'echo >> "{self.tool_log}"\n'
                        f'exec {real} "$@"\n')
            os.chmod(path, 0o755)
        for name in programs:
            os.symlink(shutil.which(name, path='/usr/bin:/bin'), os.path.join(tool_dir, name))
        env = {
            'PATH': f'{stub_dir}:{tool_dir}',
            'HOME': self.work,
            # Never the real buses: only the private ones, by name.
            'DBUS_SYSTEM_BUS_ADDRESS': self.buses[system_bus],
            **(extra_env or {}),
        }
        if session_bus is not None:
            env['DBUS_SESSION_BUS_ADDRESS'] = self.buses[session_bus]
        if desktop is not None:
            env['XDG_CURRENT_DESKTOP'] = desktop
        if call_timeout is not None:
            env['VELLOMAR_CALL_TIMEOUT'] = str(call_timeout)
        return subprocess.run(['/bin/sh', os.path.join(SCRIPTS, f'{number}.sh'), *args], env=env,
                              cwd=self.work, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=timeout)

    def calls(self):
        """Every method call each mock saw, as (mock, method, args)."""
        seen = []
        for name, obj in self.mocks.items():
            for _, method, args in obj.GetCalls(dbus_interface=dbusmock.MOCK_IFACE):
                seen.append((name, str(method), [plain(a) for a in args]))
        return seen

    def waits(self):
        """The seconds each bus tool was told to wait for the answer of a call to a service
        other than the bus itself, as (tool, destination, seconds or None for the tool's own
        default)."""
        seen = []
        with open(self.tool_log) as f:
            runs = [line.split('\037')[:-1] for line in f.read().splitlines()]
        for tool, *args in runs:
            if tool == 'busctl':
                options = [a for a in args if a.startswith('-')]
                dest = [a for a in args if not a.startswith('-')][1]
                wait = [a.split('=', 1)[1] for a in options if a.startswith('--timeout=')]
            else:
                dest = args[args.index('--dest') + 1]
                wait = [args[i + 1] for i, a in enumerate(args) if a in ('--timeout', '-t')]
            if dest != 'org.freedesktop.DBus':
                seen.append((tool, dest, int(wait[-1]) if wait else None))
        return seen

    def stubs_run(self):
        if not os.path.exists(self.stub_log):
            return []
        with open(self.stub_log) as f:
            return f.read().splitlines()

    def test_power_actions_ask_logind_and_nothing_else(self):
        for number, method, verb in POWER:
            cases = [
                # (tools, system bus, logind calls, stubs run)
                (BOTH, 'logind', [('logind', method, [True])], []),
                # busctl missing: gdbus asks
                (('gdbus',), 'logind', [('logind', method, [True])], []),
                (('busctl',), 'logind', [('logind', method, [True])], []),
                # no bus tool, a bus without logind, no bus at all: systemctl is the last resort
                ((), 'logind', [], [f'systemctl {verb}']),
                (BOTH, 'empty', [], [f'systemctl {verb}']),
                (('gdbus',), 'empty', [], [f'systemctl {verb}']),
                (BOTH, 'none', [], [f'systemctl {verb}']),
            ]
            for tools, system_bus, calls, stubs in cases:
                with self.subTest(script=number, tools=tools, system_bus=system_bus):
                    self.reset()
                    result = self.run_script(number, tools, system_bus=system_bus)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.calls(), calls)
                    self.assertEqual(self.stubs_run(), stubs)

    def test_a_refused_power_action_is_not_asked_again(self):
        for number, method, _ in POWER:
            for error in REFUSALS:
                with self.replaced('logind', MANAGER, method, 'b', '', raising(error)):
                    for tools in [BOTH, ('gdbus',), ('busctl',)]:
                        with self.subTest(script=number, error=error, tools=tools):
                            self.reset()
                            result = self.run_script(number, tools)
                            self.assertNotEqual(result.returncode, 0)
                            # busctl words an AccessDenied reply its own way
                            self.assertRegex(result.stderr, 'refused in the test|Access denied')
                            self.assertEqual(self.calls(), [('logind', method, [True])])
                            self.assertEqual(self.stubs_run(), [])

    def test_a_power_action_without_an_answer_is_not_asked_again(self):
        """logind takes the call and never answers: the scripts' wait, shortened here, ends it,
        for good."""
        runs = []
        for tools in [BOTH, ('gdbus',)]:
            folder = tempfile.mkdtemp(dir=self.work)
            bus, address = private_bus(folder)
            self.addCleanup(stop, bus)
            log = os.path.join(folder, 'calls.log')
            service = subprocess.Popen(
                [sys.executable, os.path.join(HERE, 'silent_service.py'), address, LOGIND, log,
                 MANAGER, 'PowerOff:b'], stdout=subprocess.PIPE, text=True)
            self.addCleanup(stop, service)
            self.assertEqual(service.stdout.readline().strip(), 'ready')
            service.stdout.close()
            self.buses[f'silent {tools}'] = address
            self.addCleanup(self.buses.pop, f'silent {tools}')
            runs.append((tools, log))
        def timed(tools):
            start = time.monotonic()
            result = self.run_script(171, tools, system_bus=f'silent {tools}', timeout=240,
                                     call_timeout=wait)
            return result, time.monotonic() - start

        # Both wait at the same time; a wait the tools did not take would show as their own 25 s.
        wait = 3
        with concurrent.futures.ThreadPoolExecutor() as pool:
            results = [pool.submit(timed, tools) for tools, _ in runs]
            for (tools, log), result in zip(runs, results):
                with self.subTest(tools=tools):
                    result, took = result.result()
                    self.assertNotEqual(result.returncode, 0)
                    self.assertGreaterEqual(took, wait)
                    self.assertLess(took, 20)
                    with open(log) as f:
                        self.assertEqual(f.read().splitlines(), [f'{MANAGER}.PowerOff'])
        self.assertEqual(self.stubs_run(), [])

    def test_calls_that_may_ask_for_a_password_wait_long_for_the_answer(self):
        """Unless shortened, every call to logind or a session manager waits ten minutes, not
        the tools' own 25 s that would end it while a password prompt is still on screen."""
        cases = [
            # (script, desktop, tools, session bus, waits)
            (171, None, BOTH, 'empty', [('busctl', LOGIND, LONG_WAIT)]),
            (169, None, ('gdbus',), 'empty', [('gdbus', LOGIND, LONG_WAIT)]),
            (170, None, ('busctl',), 'empty', [('busctl', LOGIND, LONG_WAIT)]),
            (168, 'GNOME', BOTH, 'desktop',
             [('busctl', 'org.gnome.SessionManager', LONG_WAIT)]),
            (168, 'KDE', ('gdbus',), 'desktop', [('gdbus', 'org.kde.Shutdown', LONG_WAIT)]),
            (168, None, BOTH, 'empty', [('busctl', LOGIND, LONG_WAIT)] * 2),
            (168, None, ('gdbus',), 'empty', [('gdbus', LOGIND, LONG_WAIT)] * 2),
        ]
        for number, desktop, tools, session_bus, waits in cases:
            for call_timeout, expected in [(None, waits),
                                           # not a number of seconds: the long wait stays
                                           ('0', waits), ('5s', waits),
                                           (7, [(t, d, 7) for t, d, _ in waits])]:
                with self.subTest(script=number, desktop=desktop, tools=tools,
                                  call_timeout=call_timeout):
                    self.reset()
                    result = self.run_script(number, tools, desktop=desktop,
                                             session_bus=session_bus, call_timeout=call_timeout)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.waits(), expected)

    def test_log_off_asks_the_desktops_session_manager(self):
        cases = [
            ('GNOME', BOTH, [('gnome', 'Logout', [1])], []),
            ('ubuntu:GNOME', ('gdbus',), [('gnome', 'Logout', [1])], []),
            ('X-Cinnamon', ('busctl',), [('gnome', 'Logout', [1])], []),
            ('MATE', BOTH, [('gnome', 'Logout', [1])], []),
            ('KDE', BOTH, [('kde', 'logout', [])], []),
            ('KDE', ('gdbus',), [('kde', 'logout', [])], []),
            ('XFCE', BOTH, [], ['xfce4-session-logout --logout']),
            ('LXQt', ('gdbus',), [], ['lxqt-leave --logout']),
            # without a bus tool the desktop's own tool still asks
            ('LXQt', (), [], ['lxqt-leave --logout']),
        ]
        for desktop, tools, calls, stubs in cases:
            with self.subTest(desktop=desktop, tools=tools):
                self.reset()
                result = self.run_script(168, tools, desktop=desktop, session_bus='desktop')
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.calls(), calls)
                self.assertEqual(self.stubs_run(), stubs)

    def test_log_off_ends_the_own_session_only_without_a_session_manager(self):
        cases = [
            # (desktop, tools, session bus, system bus, logind calls, stubs run)
            # no desktop, or one without a known session manager
            (None, BOTH, 'empty', 'logind', TERMINATE, []),
            ('sway', ('gdbus',), 'empty', 'logind', TERMINATE, []),
            # the desktop's session manager is not running
            ('GNOME', BOTH, 'empty', 'logind', TERMINATE, []),
            ('KDE', ('busctl',), 'empty', 'logind', TERMINATE, []),
            ('XFCE', BOTH, 'empty', 'logind', TERMINATE, []),
            ('LXQt', ('gdbus',), 'empty', 'logind', TERMINATE, []),
            # names that must not be taken as commands or file patterns
            ('$(touch pwned):*:GNOME;touch pwned', ('busctl',), 'empty', 'logind', TERMINATE, []),
            # no session bus to reach, then no system bus either, and no desktop that names a
            # session manager
            (None, BOTH, 'none', 'logind', TERMINATE, []),
            ('sway', ('busctl',), 'none', 'logind', TERMINATE, []),
            (None, ('gdbus',), 'none', 'none', [], ['loginctl terminate-session auto']),
            # no bus tool, and no desktop that has a session manager
            (None, (), 'empty', 'logind', [], ['loginctl terminate-session auto']),
        ]
        for desktop, tools, session_bus, system_bus, calls, stubs in cases:
            with self.subTest(desktop=desktop, tools=tools, session_bus=session_bus,
                              system_bus=system_bus):
                self.reset()
                result = self.run_script(168, tools, desktop=desktop, session_bus=session_bus,
                                         system_bus=system_bus)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.calls(), calls)
                self.assertEqual(self.stubs_run(), stubs)
                self.assertFalse(os.path.exists(os.path.join(self.work, 'pwned')))

    def test_a_refused_log_off_never_ends_the_session(self):
        gnome = ('gnome', '', 'Logout', 'u', '')
        kde = ('kde', '', 'logout', '', '')
        cases = [
            # (desktop, tools, session bus, method made to refuse and its error, failing and
            #  missing stubs, calls, stubs run)
            ('GNOME', BOTH, 'desktop', gnome, 'org.freedesktop.DBus.Error.AccessDenied', (), (),
             [('gnome', 'Logout', [1])], []),
            ('MATE', ('gdbus',), 'desktop', gnome, 'org.gnome.SessionManager.NotInRunning', (), (),
             [('gnome', 'Logout', [1])], []),
            ('X-Cinnamon', ('busctl',), 'desktop', gnome, 'org.freedesktop.DBus.Error.NoReply', (),
             (), [('gnome', 'Logout', [1])], []),
            ('KDE', BOTH, 'desktop', kde, 'org.freedesktop.DBus.Error.Failed', (), (),
             [('kde', 'logout', [])], []),
            # the session tool fails: the log-out was cancelled or refused
            ('XFCE', BOTH, 'desktop', None, None, ('xfce4-session-logout',), (), [],
             ['xfce4-session-logout --logout']),
            ('LXQt', (), 'desktop', None, None, ('lxqt-leave',), (), [], ['lxqt-leave --logout']),
            # a session manager runs that cannot be asked or that the desktop does not name
            ('XFCE', BOTH, 'desktop', None, None, (), ('xfce4-session-logout',), [], []),
            ('sway', BOTH, 'desktop', None, None, (), (), [], []),
            (None, ('gdbus',), 'desktop', None, None, (), (), [], []),
            # no bus tool to ask the desktop's session manager or to see that none runs
            ('GNOME', (), 'empty', None, None, (), (), [], []),
            # logind itself refuses
            (None, BOTH, 'empty', ('session', SESSION, 'Terminate', '', ''),
             'org.freedesktop.DBus.Error.AccessDenied', (), (), TERMINATE, []),
            (None, ('gdbus',), 'empty', ('logind', MANAGER, 'GetSession', 's', 'o'),
             'org.freedesktop.login1.NoSuchSession', (), (), TERMINATE[:1], []),
        ]
        for desktop, tools, session_bus, method, error, failing, missing, calls, stubs in cases:
            with self.subTest(desktop=desktop, tools=tools, error=error, failing=failing,
                              missing=missing):
                self.reset()
                with contextlib.ExitStack() as stack:
                    if method:
                        restore = GET_SESSION if method[2] == 'GetSession' else ''
                        stack.enter_context(self.replaced(*method, raising(error), restore))
                    result = self.run_script(168, tools, desktop=desktop, session_bus=session_bus,
                                             failing=failing, missing=missing)
                self.assertNotEqual(result.returncode, 0)
                self.assertNotEqual(result.stderr, '')  # the reason is shown
                self.assertEqual(self.calls(), calls)
                self.assertEqual(self.stubs_run(), stubs)

    def test_log_off_never_ends_the_session_when_the_session_manager_is_out_of_reach(self):
        """The desktop names a session manager but no bus tool reaches the session bus: that
        manager may well run there, so the log-off fails rather than throw work away."""
        cases = [
            # (desktop, tools, system bus, missing stubs)
            ('GNOME', BOTH, 'logind', ()),
            ('ubuntu:GNOME', ('gdbus',), 'logind', ()),
            ('X-Cinnamon', ('busctl',), 'logind', ()),
            ('MATE', BOTH, 'logind', ()),
            ('KDE', ('gdbus',), 'logind', ()),
            ('XFCE', BOTH, 'logind', ()),
            ('XFCE', ('busctl',), 'logind', ('xfce4-session-logout',)),
            ('LXQt', BOTH, 'logind', ()),
            ('sway:LXQt', ('gdbus',), 'logind', ('lxqt-leave',)),
            # nor when logind could not be asked either: no loginctl
            ('GNOME', BOTH, 'none', ()),
            ('KDE', ('busctl',), 'none', ()),
        ]
        for desktop, tools, system_bus, missing in cases:
            with self.subTest(desktop=desktop, tools=tools, system_bus=system_bus,
                              missing=missing):
                self.reset()
                result = self.run_script(168, tools, desktop=desktop, session_bus='none',
                                         system_bus=system_bus, missing=missing)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn('session bus', result.stderr)
                self.assertEqual(self.calls(), [])
                self.assertEqual(self.stubs_run(), [])

    def test_a_bus_out_of_reach_is_told_alike_in_every_wording(self):
        """busctl from systemd 254 on and a translated gdbus word a bus they cannot connect to
        differently: the scripts still take it for out of reach, not for a refusal, and end as
        with the words of an English gdbus and an older busctl."""
        cases = [
            # (script, desktop, tools, session bus, system bus, status, logind calls, stubs run)
            *[case for number, method, verb in POWER for case in [
                (number, None, BOTH, 'empty', 'none', 0, [], [f'systemctl {verb}']),
                (number, None, ('busctl',), 'empty', 'none', 0, [], [f'systemctl {verb}']),
                (number, None, ('gdbus',), 'empty', 'none', 0, [], [f'systemctl {verb}']),
                # logind is missing: gdbus's error reply, in either language
                (number, None, ('gdbus',), 'empty', 'empty', 0, [], [f'systemctl {verb}']),
                (number, None, BOTH, 'empty', 'logind', 0, [('logind', method, [True])], []),
            ]],
            # no session bus to reach and no session manager named: logind ends the session
            (168, None, BOTH, 'none', 'logind', 0, TERMINATE, []),
            (168, None, ('busctl',), 'none', 'logind', 0, TERMINATE, []),
            (168, 'sway', ('gdbus',), 'none', 'logind', 0, TERMINATE, []),
            (168, None, ('gdbus',), None, 'logind', 0, TERMINATE, []),
            (168, None, BOTH, 'none', 'none', 0, [], ['loginctl terminate-session auto']),
            # a session manager named but out of reach: nothing is ended
            (168, 'GNOME', BOTH, 'none', 'logind', 1, [], []),
            (168, 'KDE', ('busctl',), 'none', 'logind', 1, [], []),
            (168, 'XFCE', ('gdbus',), 'none', 'logind', 1, [], []),
        ]
        wordings = [
            ('English, before systemd 254', False, {}),
            ('German, from systemd 254 on', True, {'LANG': 'de_DE.UTF-8'}),
            # the real gdbus, in German where glib's German messages are installed
            ('German by the real gdbus', False, {'LANG': 'C.UTF-8', 'LANGUAGE': 'de'}),
        ]
        for number, desktop, tools, session_bus, system_bus, status, calls, stubs in cases:
            for wording, reworded, env in wordings:
                with self.subTest(script=number, desktop=desktop, tools=tools,
                                  session_bus=session_bus, system_bus=system_bus, wording=wording):
                    self.reset()
                    result = self.run_script(number, tools, desktop=desktop,
                                             session_bus=session_bus, system_bus=system_bus,
                                             extra_env=env, reworded=reworded)
                    self.assertEqual(result.returncode, status, result.stderr)
                    if status:
                        self.assertIn('session bus', result.stderr)
                    self.assertEqual(self.calls(), calls)
                    self.assertEqual(self.stubs_run(), stubs)

    def x_server(self):
        """A private X server on a free display, stopped at the end of the test; its name."""
        read, write = os.pipe()
        server = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-nolisten', 'tcp'],
                                  pass_fds=[write], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(write)
        self.addCleanup(stop, server)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.assertTrue(number, 'Xvfb did not start')
        return f':{number}'

    def left_running(self):
        """The processes still running that a script of this test started (they have its
        HOME), as (pid, name); stopped at the end of the test."""
        marker = f'HOME={self.work}'.encode()
        left = []
        for pid in filter(str.isdigit, os.listdir('/proc')):
            try:
                with open(f'/proc/{pid}/environ', 'rb') as f:
                    if marker not in f.read().split(b'\0'):
                        continue
                with open(f'/proc/{pid}/comm') as f:
                    left.append((int(pid), f.read().strip()))
            except OSError:
                continue
        for pid, _ in left:
            self.addCleanup(terminate, pid)
        return left

    def test_log_off_never_starts_a_session_bus_of_its_own(self):
        """No session bus address and none in the runtime folder, but an X server and
        dbus-launch, through which a bus tool could start a bus of its own: on it no session
        manager would run. The session bus is out of reach instead, so a desktop that names a
        session manager is not logged off by force, and nothing is left running."""
        display = self.x_server()
        runtime = tempfile.mkdtemp(dir=self.work)
        cases = [
            # (desktop, tools, status, logind calls, stubs run)
            ('XFCE', BOTH, 1, [], []),
            ('XFCE', ('gdbus',), 1, [], []),
            ('GNOME', BOTH, 1, [], []),
            ('GNOME', ('gdbus',), 1, [], []),
            # no session manager named: logind ends the session as with any unreachable bus
            (None, ('gdbus',), 0, TERMINATE, []),
        ]
        for desktop, tools, status, calls, stubs in cases:
            with self.subTest(desktop=desktop, tools=tools):
                self.reset()
                result = self.run_script(168, tools, desktop=desktop, session_bus=None,
                                         programs=('dbus-launch',),
                                         extra_env={'DISPLAY': display,
                                                    'XDG_RUNTIME_DIR': runtime})
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(self.calls(), calls)
                self.assertEqual(self.stubs_run(), stubs)
                self.assertEqual(self.left_running(), [])

    def test_log_off_uses_the_session_bus_in_the_runtime_folder(self):
        """No session bus address: the bus whose socket is in the runtime folder is the session
        bus, also where the folder's name must be escaped in a bus address."""
        desktop_bus = self.buses['desktop'].split('unix:path=', 1)[1].split(',', 1)[0]
        cases = [
            ('XFCE', BOTH, [], ['xfce4-session-logout --logout']),
            ('GNOME', ('gdbus',), [('gnome', 'Logout', [1])], []),
            ('GNOME', ('busctl',), [('gnome', 'Logout', [1])], []),
        ]
        for folder in ['runtime', 'run time,a=b;c%41\u00e9']:
            runtime = os.path.join(self.work, folder)
            os.mkdir(runtime)
            os.symlink(desktop_bus, os.path.join(runtime, 'bus'))
            for desktop, tools, calls, stubs in cases:
                with self.subTest(folder=folder, desktop=desktop, tools=tools):
                    self.reset()
                    result = self.run_script(168, tools, desktop=desktop, session_bus=None,
                                             extra_env={'XDG_RUNTIME_DIR': runtime})
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.calls(), calls)
                    self.assertEqual(self.stubs_run(), stubs)

    def test_a_relative_runtime_folder_is_no_runtime_folder(self):
        """No session bus address, and a relative XDG_RUNTIME_DIR whose folder, taken from the
        working folder, holds the desktop's bus: the base directory rules ignore it, so the
        session bus is out of reach."""
        desktop_bus = self.buses['desktop'].split('unix:path=', 1)[1].split(',', 1)[0]
        os.mkdir(os.path.join(self.work, 'runtime'))
        os.symlink(desktop_bus, os.path.join(self.work, 'runtime', 'bus'))
        cases = [
            # (desktop, tools, status, logind calls, stubs run)
            ('GNOME', BOTH, 1, [], []),
            ('GNOME', ('gdbus',), 1, [], []),
            ('XFCE', ('busctl',), 1, [], []),
            (None, BOTH, 0, TERMINATE, []),
        ]
        for runtime in ['runtime', './runtime']:
            for desktop, tools, status, calls, stubs in cases:
                with self.subTest(runtime=runtime, desktop=desktop, tools=tools):
                    self.reset()
                    result = self.run_script(168, tools, desktop=desktop, session_bus=None,
                                             extra_env={'XDG_RUNTIME_DIR': runtime})
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(self.calls(), calls)
                    self.assertEqual(self.stubs_run(), stubs)

    def test_arguments_change_nothing(self):
        for number, expected in [(171, [('logind', 'PowerOff', [True])]), (168, TERMINATE)]:
            with self.subTest(script=number):
                self.reset()
                self.run_script(number, args=('--now', 'reboot', '; touch pwned'))
                self.assertEqual(self.calls(), expected)
                self.assertEqual(self.stubs_run(), [])
                self.assertFalse(os.path.exists(os.path.join(self.work, 'pwned')))


if __name__ == '__main__':
    SCRIPTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
