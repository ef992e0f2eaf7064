#!/usr/bin/env bash
# Packaging check: builds the Debian package from a fresh build directory with Debian's build
# flags, has lintian check it, installs it on this machine with dpkg, checks the installed command,
# manual page and documents, and removes the package again.
# Exits non-zero at the first check that fails.
#
#   SKRIB_PKG_BUILD_DIR  build directory, emptied first (default: build-deb in the work tree)
#   SKRIB_PKG_KEEP=1     leave the package installed at the end
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${SKRIB_PKG_BUILD_DIR:-$PWD/build-deb}
keep=${SKRIB_PKG_KEEP:-0}
manpage=/usr/share/man/man1/skrib.1.gz
docdir=/usr/share/doc/skrib

fail() { echo "package: FAILED: $*" >&2; exit 1; }

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "dpkg -i needs root, and there is no sudo"
    as_root=(sudo)
fi

# dpkg-dev gives dpkg-shlibdeps (the package's dependencies), dpkg-buildflags and
# dpkg-parsechangelog; man-db gives man and lexgrog and brings groff-base.
packages=(cmake g++ make gzip dpkg-dev man-db groff-base lintian)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi

echo "== manual page: groff and lexgrog"
groff_out=$(groff -man -Tutf8 -ww -z skrib.1 2>&1) || fail "groff could not format skrib.1"
[ -z "$groff_out" ] || fail "groff warns about skrib.1:"$'\n'"$groff_out"
lexgrog skrib.1 >/dev/null || fail "lexgrog finds no NAME section in skrib.1"

echo "== build and cpack in $build_dir"
rm -rf "$build_dir"
# The compiler and linker flags of a Debian build, hardening included; CMake reads CXXFLAGS and
# LDFLAGS from the environment of the first configure, and has no place of its own for CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DSKRIB_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j2
(cd "$build_dir" && cpack -G DEB)
shopt -s nullglob
debs=("$build_dir"/skrib_*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "expected one skrib_*.deb in $build_dir, found ${#debs[@]}"
deb=${debs[0]}
dpkg-deb --info "$deb"

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/skrib ".${manpage}" ".${docdir}/copyright" ".${docdir}/changelog.Debian.gz"; do
    grep -q " ${path}\$" <<<"$contents" || fail "$deb lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libstdc++6; do
    grep -q "\b${lib}\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# The changelog must speak of this very package: a version bump without a new entry fails here.
for field in Version Maintainer; do
    in_deb=$(dpkg-deb --field "$deb" "$field")
    in_changelog=$(dpkg-parsechangelog -l packaging/changelog -S "$field")
    [ "$in_deb" = "$in_changelog" ] \
        || fail "$field is '$in_deb' in the package but '$in_changelog' in packaging/changelog"
done

echo "== lintian $(basename "$deb")"
# Every tag down to the pedantic ones is printed for whoever reads the log; an error, or a lintian
# that could not check the package at all, fails here.
lintian --fail-on error --display-info --pedantic "$deb" \
    || fail "lintian reports errors above, or could not check $deb"

echo "== dpkg -i $deb"
# The path-include undoes a dpkg configuration that drops manual pages, as slim images have.
"${as_root[@]}" dpkg -i --path-include="${manpage}" --path-include="${docdir}/*" "$deb"
cleanup() {
    if [ "$keep" != 1 ]; then
        "${as_root[@]}" dpkg -r skrib >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

echo "== the installed command"
[ -x /usr/bin/skrib ] || fail "/usr/bin/skrib is not installed"
usage=$(/usr/bin/skrib -h) || fail "skrib -h exited with $?"
[ "$(head -n 1 <<<"$usage")" = "Конвертор текстов Win <--> БК v3.2" ] \
    || fail "skrib -h printed: $(head -n 1 <<<"$usage")"

# One real conversion: code page 1251 through the C library's iconv modules into UTF-8.
work=$(mktemp -d)
trap 'rm -rf "$work"; cleanup' EXIT
printf '\xcf\xf0\xe8\xe2\xe5\xf2\r\n' >"$work/hello.doc"       # "Привет" in code page 1251
(cd "$work" && /usr/bin/skrib -iw -o8 hello.doc >/dev/null)
printf '\xef\xbb\xbf\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\r\n' >"$work/expected"
cmp -s "$work/hello.txt" "$work/expected" || fail "skrib -iw -o8 wrote other bytes than expected"

echo "== the installed manual page"
found=$(man -w skrib) || fail "man -w skrib finds no page"
[ "$found" = "$manpage" ] || fail "man -w skrib gives $found, not $manpage"
lexgrog "$manpage" >/dev/null || fail "lexgrog cannot read $manpage"

echo "== the installed documents"
cmp -s "$docdir/copyright" packaging/copyright || fail "$docdir/copyright is not packaging/copyright"
zcat "$docdir/changelog.Debian.gz" | cmp -s - packaging/changelog \
    || fail "$docdir/changelog.Debian.gz is not packaging/changelog"

if [ "$keep" != 1 ]; then
    echo "== dpkg -r skrib"
    "${as_root[@]}" dpkg -r skrib
    trap 'rm -rf "$work"' EXIT
    [ ! -e /usr/bin/skrib ] || fail "/usr/bin/skrib is left after dpkg -r"
    [ ! -e "$manpage" ] || fail "$manpage is left after dpkg -r"
    [ ! -e "$docdir" ] || fail "$docdir is left after dpkg -r"
fi

echo "== package: all checks passed ($(basename "$deb"))"
