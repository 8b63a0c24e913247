#!/usr/bin/env bash
# Builds the Debian package from the build (uncompressed, for speed), unpacks it into a temporary root as
# dpkg would lay it out, starts each unpacked program with --version and checks that the desktop entry, the
# icons, the man pages, the service unit and the licence landed where the desktop, man and systemd look for
# them, and that the package names the libraries the programs link.
#   install_test.sh BUILD_DIR VERSION PROGRAM...
set -uo pipefail
build=$1 version=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=none -B "$work/package") >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 5 "$work/cpack.log")"
deb=$work/package/tessix-studio_${version}_$(dpkg --print-architecture).deb
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"
depends=$(dpkg-deb -f "$deb" Depends 2>/dev/null)
for library in libqt6widgets6 libqscintilla2-qt6 libcurl4 libodbc tdsodbc libsqlite3-0 libpugixml libmdb \
  libxlsxwriter zlib1g; do
  [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done

for program in "$@"; do
  printed=$("$root/usr/bin/$program" --version 2>&1)
  [ "$printed" = "$program $version" ] || fail "$program --version printed \"$printed\""
done

expected=(
  share/applications/tessix.desktop
  share/icons/hicolor/scalable/apps/tessix.svg
  share/man/man1/tessix.1.gz share/man/man1/tessix-agent.1.gz share/man/man1/tessix-cli.1.gz
  lib/systemd/system/tessix-agent@.service
  lib/sysusers.d/tessix-agent.conf
  share/doc/tessix-studio/copyright
  share/tessix/agent/Tessix.config share/tessix/agent/web.config
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tessix.png")
done
for file in "${expected[@]}"; do
  [ -s "$root/usr/$file" ] || fail "missing /usr/$file"
done

desktop=$root/usr/share/applications/tessix.desktop
for line in "Name=Tessix Studio" "Exec=tessix" "Icon=tessix" "Categories=Development;Database;"; do
  grep -qxF "$line" "$desktop" 2>/dev/null || fail "tessix.desktop lacks \"$line\""
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
# Each PNG is as large as its folder says (the width and height of the PNG header).
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/tessix.png
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "${width:-0}x${height:-0}" = "${size}x${size}" ] || fail "$png is ${width:-?}x${height:-?}"
done
# The man pages read without a roff warning.
if command -v groff >/dev/null; then
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
fi
unit=$root/usr/lib/systemd/system/tessix-agent@.service
for line in "User=tessix-agent" "NoNewPrivileges=yes" "PrivateTmp=yes" "ProtectSystem=strict" \
  "ProtectHome=yes" "ReadWritePaths=/var/lib/tessix-agent/%i" \
  "ExecStart=/usr/bin/tessix-agent --root /var/lib/tessix-agent/%i"; do
  grep -qxF "$line" "$unit" 2>/dev/null || fail "tessix-agent@.service lacks \"$line\""
done

# systemd knows every line of the unit (run with the unpacked program in the place of /usr/bin's).
if command -v systemd-analyze >/dev/null; then
  mkdir -p "$work/units"
  sed "s#/usr/bin/tessix-agent#$root/usr/bin/tessix-agent#" "$unit" >"$work/units/tessix-agent@main.service"
  complaints=$(systemd-analyze verify --man=no "$work/units/tessix-agent@main.service" 2>&1)
  [ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"
fi

[ "$failures" -eq 0 ] && echo "unpacked and started: $*"
exit $((failures > 0))
