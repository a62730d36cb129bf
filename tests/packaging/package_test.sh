#!/bin/sh
# Builds the Debian package from the build directory and checks it as an
# operator would meet it. Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2

for tool in cpack dpkg-deb dpkg-shlibdeps lintian mandoc man file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (make deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelmor-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A package of its own, beside any `make deb` in the build directory.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.out" 2>&1 ||
  { cat "$work/cpack.out"; fail "cpack did not build the package"; }
set -- "$work"/pkg/zelmor_*.deb
[ -f "$1" ] || fail "no zelmor_*.deb in $work/pkg"
deb=$1
echo "package: $(basename "$deb")"

# Contents: the programs, the compressed manual pages and the documents;
# the real-time limit only as an example, never as a live file in /etc.
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for path in ./usr/bin/zelmor ./usr/bin/zelmorqsl ./usr/bin/packdb \
            ./usr/share/man/man1/zelmor.1.gz ./usr/share/man/man1/zelmorqsl.1.gz ./usr/share/man/man1/packdb.1.gz \
            ./usr/share/doc/zelmor/copyright ./usr/share/doc/zelmor/changelog.gz ./usr/share/doc/zelmor/README.md.gz \
            ./usr/share/doc/zelmor/examples/zelmor-rtprio.conf; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
! grep -q '^\./etc/' "$work/contents" || fail "the package installs files in /etc"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libasound2 libcups2; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib"
done
for pkg in libhamlib4 libnats3.4 libsndfile1 libcurl4 libhamlib-utils cups-daemon hamradio-files; do
  echo "$recommends" | grep -q "$pkg" || fail "Recommends lacks $pkg"
done
# Loaded only when a radio, a shared log or a scoreboard is set: never a
# dependency.
for lib in libhamlib libnats libcurl; do
  ! echo "$depends" | grep -q "$lib" || fail "Depends names $lib"
done

# lintian: an error or a warning fails; informational tags are printed.
lintian --fail-on error,warning --info --display-info "$deb" >"$work/lintian.out" 2>&1 || {
  grep -v '^N:' "$work/lintian.out"; fail "lintian found errors or warnings"; }
grep -E '^[EWI]:' "$work/lintian.out" || true

# Unpacked into a scratch root, each program runs from there.
dpkg -x "$deb" "$work/root"
for program in zelmor zelmorqsl packdb; do
  out=$("$work/root/usr/bin/$program" --version) || fail "$program --version failed"
  echo "$out" | grep -q "^$program [0-9]" || fail "$program --version said: $out"
  echo "$out"
done

# Each page renders without a warning from either formatter.
for page in zelmor zelmorqsl packdb; do
  file="$work/root/usr/share/man/man1/$page.1.gz"
  lint=$(mandoc -T lint -W warning "$file" 2>&1) || true
  [ -z "$lint" ] || { echo "$lint"; fail "mandoc warns on $page(1)"; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/$page.txt" 2>"$work/$page.err" ||
    fail "man -l $page failed"
  [ ! -s "$work/$page.err" ] || { cat "$work/$page.err"; fail "groff warns on $page(1)"; }
  grep -q "^NAME" "$work/$page.txt" || fail "$page(1) rendered without a NAME section"
done

# make install with DESTDIR lays out the same files, byte for byte.
env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$src" --no-print-directory install-built \
  BUILD_DIR="$build" PREFIX=/usr DESTDIR="$work/inst" >"$work/install.out" 2>&1 ||
  { cat "$work/install.out"; fail "make install failed"; }
tree() { (cd "$1" && find . -mindepth 1 -printf '%y %m %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k2); }
tree "$work/root" >"$work/root.list"
tree "$work/inst" >"$work/inst.list"
diff -u "$work/root.list" "$work/inst.list" || fail "make install and the package lay out different files"
echo "make install DESTDIR= lays out the package's $(grep -c '^f ' "$work/root.list") files"
