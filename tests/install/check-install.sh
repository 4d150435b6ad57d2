#!/usr/bin/env bash
# Checks what a user gets against expected-files.txt (paths below the prefix /usr), nothing missing and
# nothing more:
#   check-install.sh stage BUILD_DIR STAGE_DIR    `cmake --install` into STAGE_DIR/usr, then its tree
#   check-install.sh deb BUILD_DIR PACKAGE_DIR    the Debian package CPack makes in PACKAGE_DIR
#   check-install.sh uninstall BUILD_DIR STAGE_DIR   `make uninstall` after an install leaves no file behind
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=$1 build=$2 out=$3
app_id=org.example.zelvane

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Reads the actual list of files on stdin and compares it with the expected one.
compare_files() {
    local what=$1
    if ! diff -u <(sort "$here/expected-files.txt") <(sort) >"$out.diff"; then
        cat "$out.diff" >&2
        fail "$what differ from expected-files.txt (- missing, + not expected)"
    fi
}

# Each PNG of the icon theme is as large as the folder it is in says.
check_icon_sizes() {
    local png size width height
    for png in "$1"/share/icons/hicolor/*x*/apps/"$app_id.png"; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
        [[ "${width}x${height}" == "$size" ]] || fail "$png is ${width}x${height}"
    done
}

# The desktop entry starts the installed program and names the installed icon; the metainfo finds the entry.
check_desktop_links() {
    local usr=$1 desktop="$1/share/applications/$app_id.desktop"
    desktop-file-validate "$desktop" || fail "the installed desktop entry is not valid"
    local exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -x "$usr/bin/$exec" ]] || fail "Exec=$exec is not an installed program"
    [[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" && -f "$usr/share/icons/hicolor/48x48/apps/$icon.png" ]] ||
        fail "Icon=$icon is not installed in the hicolor theme"
    appstreamcli validate-tree --no-net "$usr/.." || fail "the installed metainfo does not validate"
}

# The sonames that the programs given link directly, once each.
linked_libraries() {
    local program
    for program in "$@"; do
        readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
    done | sort -u
}

# The installed package that holds the library with soname $1, without its architecture.
package_of() {
    local path owner
    path=$(ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ { print $NF; exit }')
    [[ -n $path ]] || return 1
    # Debian 12's packages still record the libraries below /lib; Debian 13's below /usr/lib.
    for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr${path#/usr}"; do
        if owner=$(dpkg -S "$candidate" 2>/dev/null); then
            echo "${owner%%:*}"
            return 0
        fi
    done
    return 1
}

case $mode in
stage)
    rm -rf "$out"
    cmake --install "$build" --prefix "$out/usr" >/dev/null
    (cd "$out/usr" && find . -type f -printf '%P\n') | compare_files "installed files"
    check_icon_sizes "$out/usr"
    check_desktop_links "$out/usr"
    # A library path into the build tree would make the installed program depend on it.
    ! readelf -d "$out/usr/bin/zelvane" | grep -E 'R(UN)?PATH' || fail "the installed program keeps a library path"
    ;;
deb)
    rm -rf "$out"
    cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
    packages=("$out"/zelvane_*.deb)
    [[ ${#packages[@]} -eq 1 && -f "${packages[0]}" ]] || fail "no single zelvane_*.deb in $out"
    deb=${packages[0]}
    dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | compare_files "packaged files"
    [[ $(dpkg-deb -f "$deb" Package) == zelvane ]] || fail "the package is not named zelvane"
    # Depends names the package of each library the packaged programs link, by what this distribution
    # calls it (libyaml-cpp0.7 on Debian 12, libyaml-cpp0.8 on 13; libqt6core6t64 on 13), as dpkg-shlibdeps
    # found them where the package was built.
    depends=$(dpkg-deb -f "$deb" Depends)
    depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
    dpkg-deb -x "$deb" "$out/root"
    mapfile -t needed < <(linked_libraries "$out/root/usr/bin/zelvane" \
        "$out/root/usr/libexec/zelvane/zelvane-archive-reader" "$out/root/usr/libexec/zelvane/zelvane-yaml.so")
    [[ ${#needed[@]} -gt 0 ]] || fail "the packaged programs link no library"
    for library in "${needed[@]}"; do
        package=$(package_of "$library") || fail "no installed package holds $library"
        grep -Fxq "$package" <<<"$depended" || fail "Depends lacks $package (for $library): $depends"
    done
    # Korean map names need a font with their glyphs: the package recommends one of Debian's.
    recommends=$(dpkg-deb -f "$deb" Recommends)
    [[ $recommends == "fonts-noto-cjk | fonts-nanum" ]] || fail "Recommends names no Korean font: $recommends"
    # What a distribution asks of a package: lintian finds no error and no warning in it.
    lintian --fail-on error,warning "$deb" || fail "lintian finds fault with $deb"
    ;;
uninstall)
    rm -rf "$out"
    cmake --install "$build" --prefix "$out/usr" >/dev/null
    "$here/../../scripts/uninstall.sh" "$build" "$out/usr" >/dev/null
    left=$(cd "$out" && find . -type f)
    [[ -z "$left" ]] || fail "uninstall left files behind: $left"
    [[ ! -e "$out/usr/share/doc/zelvane" ]] || fail "uninstall left the documentation folder"
    [[ ! -e "$out/usr/libexec/zelvane" ]] || fail "uninstall left the helper's folder"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
