#!/usr/bin/env bash
# korvane_pack_media() in a program's build: its media are appended after the
# link, and a change of the media alone (a file's contents, a file added to a
# folder or taken from it) relinks the program and appends them anew, while a
# build with nothing changed does nothing.
#   pack_media_test.sh <korvane-pack> <checkout> <C compiler>
set -euo pipefail
pack=$1
checkout=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

game=$folder/game
mkdir -p "$game/media/gfx"
printf 'int main(void) { return 0; }\n' > "$game/main.c"
printf 'old' > "$game/media/gfx/hero.png"
printf 'music' > "$game/theme.ogg"
cat > "$game/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(Game C)
add_executable(Korvane::pack IMPORTED)
set_target_properties(Korvane::pack PROPERTIES IMPORTED_LOCATION "$pack")
include("$checkout/cmake/KorvanePackMedia.cmake")
add_executable(game main.c)
korvane_pack_media(game media theme.ogg)
END
cmake -S "$game" -B "$game/build" -G Ninja -DCMAKE_C_COMPILER="$3" >"$folder/configure.txt" 2>&1 ||
    { cat "$folder/configure.txt"; fail "configure"; }

build() { ninja -C "$game/build" >"$folder/build.txt" 2>&1 || { cat "$folder/build.txt"; fail "build: $1"; }; }
# "size name" of each entry the program carries, sorted by name.
entries() { "$pack" list "$game/build/game" | awk 'NR > 1 && NF == 3 { print $1 " " $3 }' | sort -k2 | paste -sd,; }
expect() {
    local got
    got=$(entries)
    [ "$got" = "$2" ] || fail "$1: the program carries \"$got\", not \"$2\""
    "$game/build/game" || fail "$1: the program does not run"
    echo "ok: $1"
}

build "first"
expect "the first build packs the media" "3 hero.png,5 theme.ogg"
build "again"
grep -q "no work to do" "$folder/build.txt" || fail "a build with nothing changed did: $(cat "$folder/build.txt")"
echo "ok: nothing changed, nothing done"

printf 'the new picture' > "$game/media/gfx/hero.png"
build "a picture changed"
expect "a changed picture ships" "15 hero.png,5 theme.ogg"

printf 'loud music' > "$game/theme.ogg"
build "a named file changed"
expect "a changed named file ships" "15 hero.png,10 theme.ogg"

printf 'wall' > "$game/media/gfx/wall.png"
build "a file added"
expect "a file added to a folder ships" "15 hero.png,10 theme.ogg,4 wall.png"

rm "$game/media/gfx/wall.png"
build "a file removed"
expect "a file taken from a folder is gone" "15 hero.png,10 theme.ogg"
