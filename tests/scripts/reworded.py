#!/usr/bin/python3
"""Runs the real busctl or gdbus and words its errors as other builds of it do: busctl as from
systemd 254 on, which names the scope of a bus it cannot connect to; gdbus translated into
German, as gettext picks the language from the environment (the German locale taken to be
installed). Everything else passes through as the real tool gives it.

Usage: reworded.py <path of the real busctl or gdbus> [its arguments]
"""

import os
import re
import subprocess
import sys


def german():
    """Whether gettext would translate into German: the first of LC_ALL, LC_MESSAGES and LANG
    that is set names the locale; LANGUAGE, when set, chooses the language unless that locale
    is C itself (C.UTF-8 is not)."""
    locale = next((os.environ[name] for name in ('LC_ALL', 'LC_MESSAGES', 'LANG')
                   if os.environ.get(name)), 'C')
    if locale in ('C', 'POSIX'):
        return False
    return (os.environ.get('LANGUAGE') or locale).startswith('de')


def reworded(tool, args, text):
    if tool == 'busctl':
        scope = 'user' if '--user' in args else 'system'
        return re.sub(r'^Failed to connect to bus: ',
                      f'Failed to connect to {scope} scope bus via local transport: ', text,
                      flags=re.M)
    if tool == 'gdbus' and german():
        text = re.sub(r'^Error connecting: ', 'Fehler beim Verbinden: ', text, flags=re.M)
        return re.sub(r'^Error: ', 'Fehler: ', text, flags=re.M)
    return text


def main():
    real, args = sys.argv[1], sys.argv[2:]
    result = subprocess.run([real, *args], stderr=subprocess.PIPE)
    text = result.stderr.decode(errors='surrogateescape')
    sys.stderr.buffer.write(
        reworded(os.path.basename(real), args, text).encode(errors='surrogateescape'))
    sys.exit(result.returncode)


if __name__ == '__main__':
    main()
