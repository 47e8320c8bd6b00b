#!/usr/bin/env bash
# The runtime and the toolkit installed from this build tree (nothing is
# rebuilt), then copies of hello2d and options_dialog that find them with
# find_package(Korvane), configured and built against the installed package
# alone; hello2d carries its picture packed by the package's
# korvane_pack_media(), and a new picture alone ships at the next build.
#   installed_package_test.sh <build> <checkout> <C++ compiler> [launcher] [linker flags]
set -euo pipefail
build=$1
checkout=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$folder/prefix" >"$folder/install.txt" 2>&1 ||
    { cat "$folder/install.txt"; fail "install"; }
[ -x "$folder/prefix/bin/korvane-pack" ] || fail "korvane-pack is not installed"
[ -f "$folder/prefix/include/korvane/runtime/system/project_hooks.h" ] || fail "the headers are not installed"
[ -f "$folder/prefix/include/korvane/app/gui_wrappers.h" ] || fail "the wrapper library's header is not installed"
[ -f "$folder/prefix/include/korvane/toolkit/backend/korvanegraphics.h" ] || fail "the toolkit's headers are not installed"

mkdir "$folder/game"
cp -r "$checkout/examples/hello2d" "$folder/game/hello2d"
cp -r "$checkout/examples/options_dialog" "$folder/game/options_dialog"
cat > "$folder/game/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(MyGame CXX)
find_package(Korvane REQUIRED)
if(NOT TARGET Korvane::pack)
  message(FATAL_ERROR "the package has no Korvane::pack")
endif()
if(NOT TARGET Korvane::toolkit)
  message(FATAL_ERROR "the package has no Korvane::toolkit")
endif()
add_subdirectory(hello2d)
add_subdirectory(options_dialog)
END
echo 'korvane_pack_media(hello2d ball.png)' >> "$folder/game/hello2d/CMakeLists.txt"
launcher=()
[ -n "${4:-}" ] && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$4")
cmake -S "$folder/game" -B "$folder/game/build" -G Ninja -DCMAKE_PREFIX_PATH="$folder/prefix" \
    -DCMAKE_CXX_COMPILER="$3" -DCMAKE_EXE_LINKER_FLAGS="${5:-}" "${launcher[@]}" \
    >"$folder/configure.txt" 2>&1 || { cat "$folder/configure.txt"; fail "configure"; }
grep -rq "$checkout" "$folder/game/build/build.ninja" && fail "the program's build names the checkout"
ninja -C "$folder/game/build" >"$folder/build.txt" 2>&1 || { cat "$folder/build.txt"; fail "build"; }
[ -x "$folder/game/build/hello2d/hello2d" ] || fail "no hello2d"
[ -f "$folder/game/build/hello2d/ball.png" ] || fail "the media are not beside the program"
[ -x "$folder/game/build/options_dialog/options_dialog" ] || fail "no options_dialog"

packedBall() { "$folder/prefix/bin/korvane-pack" list "$folder/game/build/hello2d/hello2d" | awk '$3 == "ball.png" { print $1 }'; }
[ "$(packedBall)" = "$(stat -c %s "$folder/game/hello2d/ball.png")" ] || fail "ball.png is not packed into hello2d"
printf 'more' >> "$folder/game/hello2d/ball.png"
ninja -C "$folder/game/build" >"$folder/build.txt" 2>&1 || { cat "$folder/build.txt"; fail "rebuild"; }
[ "$(packedBall)" = "$(stat -c %s "$folder/game/hello2d/ball.png")" ] || fail "the changed ball.png is not shipped"
echo "ok: hello2d and options_dialog build against the installed package"
