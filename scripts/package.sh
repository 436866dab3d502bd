#!/usr/bin/env bash
# Builds the Debian package of KVL520 with CPack from the build folder (build/ unless
# given), installing what the build needs first as test.sh does.
#
#   scripts/package.sh [BUILD_DIR]           build, then make build/kvl520_<version>_<arch>.deb
#   scripts/package.sh --check [BUILD_DIR]   the same, then unpack the package into a scratch
#                                            root and run its programs from there
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"

check=0
build="$root/build"
for arg in "$@"; do
    case $arg in
        --check) check=1 ;;
        -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
        -*) echo "unknown option: $arg" >&2; exit 2 ;;
        *) build=$(realpath -m "$arg") ;;
    esac
done

kvl_install_deps
kvl_build "$root" "$build"
(cd "$build" && cpack -G DEB)
package=$(ls -t "$build"/kvl520_*.deb | head -n 1)
echo "Package: $package"
dpkg-deb --field "$package" Package Version Architecture Depends

if [ $check -eq 1 ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    dpkg -x "$package" "$scratch"
    for f in usr/bin/KVL520 usr/bin/kvl520cli usr/bin/loggersim \
             usr/share/applications/kvl520.desktop usr/share/icons/hicolor/scalable/apps/kvl520.svg \
             usr/share/man/man1/kvl520cli.1.gz usr/share/man/man1/loggersim.1.gz \
             usr/share/systemd/user/kvl520-monitor.service usr/share/systemd/user/kvl520-monitor.timer; do
        if [ ! -e "$scratch/$f" ]; then
            echo "The package lacks /$f" >&2
            exit 1
        fi
    done
    "$scratch/usr/bin/kvl520cli" --version
    "$scratch/usr/bin/loggersim" --help > /dev/null
    # The monitoring units as the user manager would load them, with the service's program
    # taken from the unpacked tree; a warning fails the check as an error does.
    units="$scratch/units"
    mkdir "$units"
    sed "s#^ExecStart=/usr/bin/#ExecStart=$scratch/usr/bin/#" \
        "$scratch/usr/share/systemd/user/kvl520-monitor.service" > "$units/kvl520-monitor.service"
    cp "$scratch/usr/share/systemd/user/kvl520-monitor.timer" "$units/"
    if ! verified=$(systemd-analyze verify --man=no "$units/kvl520-monitor.service" "$units/kvl520-monitor.timer" 2>&1) \
       || [ -n "$verified" ]; then
        echo "The monitoring units do not pass systemd-analyze verify:" >&2
        echo "$verified" >&2
        exit 1
    fi
    echo "The monitoring units pass systemd-analyze verify."
    echo "The unpacked package's programs run."
fi
