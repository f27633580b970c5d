#!/usr/bin/env bash
# Runs a program built for Windows under Wine, in the test prefix of a build:
#   tests/windows/wine.sh WINEDIR PROGRAM.exe [ARGUMENTS...]
# WINEDIR (build-windows/wine) holds the prefix, made on first use (half a minute), and the
# files com1.tty to com9.tty: the prefix's registry (HKLM\Software\Wine\Ports) makes COMn the
# file comN.tty, so a test wires a port by making that file a symbolic link to a terminal (the
# virtual board's pseudo-terminal, one end of a null-modem pair). With the ports named in the
# registry, Wine never hands COM1 to COM9 to this machine's own serial devices.
#
# As root, Wine runs without CAP_SYS_ADMIN. Wine does not apply CreateFile's share mode to
# serial devices, so a test holds a port at the kernel's level instead: a terminal in exclusive
# mode (TIOCEXCL) cannot be opened again by anyone without that capability.
set -euo pipefail
dir=$(realpath -m "$1")
shift
export WINEPREFIX=$dir/prefix WINEDEBUG=-all
# Wine turns the Unix side's names and arguments into UTF-16 by the locale's encoding.
export LC_ALL=C.UTF-8
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

without_sys_admin=()
[ "$(id -u)" -eq 0 ] && without_sys_admin=(setpriv --inh-caps=-sys_admin --bounding-set=-sys_admin)

make_prefix() {
  echo "Making the Wine prefix $WINEPREFIX (about half a minute)" >&2
  rm -rf "$WINEPREFIX"
  "${without_sys_admin[@]}" wineboot -i >/dev/null 2>&1
  local reg=$dir/ports.reg
  {
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
    for n in 1 2 3 4 5 6 7 8 9; do printf '"COM%s"="%s/com%s.tty"\n' "$n" "$dir" "$n"; done
  } >"$reg"
  "${without_sys_admin[@]}" wine regedit /S "$reg" >/dev/null 2>&1
  # The running session made its ports before the registry named them: set them as the next
  # session will.
  for n in 1 2 3 4 5 6 7 8 9; do ln -sfn "$dir/com$n.tty" "$WINEPREFIX/dosdevices/com$n"; done
  touch "$WINEPREFIX/.quillon-ready"
}

# Making the prefix and starting a session go one caller at a time, under a lock that the Wine
# processes started meanwhile must not inherit (it would stay held for as long as they live).
# A session serves a whole run of tests, which saves each program a second of start-up, and
# ends by itself a minute after the last program. Its server and service processes start here,
# away from this program's output: whoever reads that output (ctest) would otherwise wait for
# the session's end.
mkdir -p "$dir"
exec 9>"$dir/.session.lock"
flock 9
[ -e "$WINEPREFIX/.quillon-ready" ] || make_prefix 9>&-
if "${without_sys_admin[@]}" wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
  "${without_sys_admin[@]}" wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
fi
exec 9>&-
exec "${without_sys_admin[@]}" wine "$@"
